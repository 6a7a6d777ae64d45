// The row of three hearts the exams' minigames share: its state lives in the pictures' names.
#pragma once

#include <string>

#include "engine/game_object.h"

namespace minigame_hearts {

inline constexpr const char* kFull = "pictures/exams/minigames/heart_full.png";
inline constexpr const char* kEmpty = "pictures/exams/minigames/heart_empty.png";

// Whether a heart's picture counts as full: its name holds "full", in any case.
bool IsFull(const std::string& picture);
// The full hearts among the row's images (the container's children, in order).
int CountFull(const engine::GameObject* row);
// Empties the first full heart in row order; the full hearts left. An empty heart's object is
// named "EmptyN" and a full one's "HeartN" (N from 1), so a player's robot sees what is lost.
int LoseOne(engine::GameObject* row, const std::string& emptyPicture = kEmpty);
// Every heart full again, for a new run.
void Refill(engine::GameObject* row);
// Three full hearts under `parent`, side by side from `left` (canvas units).
engine::GameObject* Build(engine::GameObject* parent, float left, float top);

}  // namespace minigame_hearts
