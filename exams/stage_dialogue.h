// The dialogues an exam stage carries: looked up by id in the content, played on the shared box.
#pragma once

#include <functional>
#include <string_view>

#include "data/so_dialogue.h"

// Fills the dialogue from the content catalogue by id, unless it already has lines (the exam
// screen or a test set it). Logs and leaves it empty when the catalogue lacks the id.
void LoadStageDialogue(SODialogue& dialogue, std::string_view id);
// Plays a copy of the dialogue's opening lines on the registered box, then runs `onEnd`. A
// stage without the box or without lines goes on at once, so its result is never lost.
void PlayStageDialogue(const SODialogue& dialogue, std::function<void()> onEnd);
