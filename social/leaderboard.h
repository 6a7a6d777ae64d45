// The leaderboard popup: ranked (name, score) rows in the order the caller gives them.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/game_object.h"
#include "ui/text.h"

// One ranked line: the name shown as typed, the score, and the colour its owner chose, if any.
struct LeaderboardLine {
    std::string name;
    int score = 0;
    std::optional<ui::Color> nameColor;
};

// One row: its rank, the player's name and the score.
class LeaderboardEntry : public engine::Behaviour {
public:
    static constexpr const char* kTemplate = "LeaderboardEntry";

    ui::Text* rank = nullptr;
    ui::Text* playerName = nullptr;
    ui::Text* score = nullptr;

    // The position and the score in decimal, the name unchanged (in its colour when given).
    void SetData(int position, const std::string& name, int score, std::optional<ui::Color> nameColor = {});

    static void RegisterTemplate();
};

// A reusable popup; the screens that use it fetch and sort the scores themselves. Rows are
// numbered from 1 in the given order, ties included. Main thread only.
class Leaderboard : public engine::Behaviour {
public:
    static constexpr const char* kTemplate = "Leaderboard";
    static constexpr float kRowHeight = 84;
    static constexpr float kRowGap = 10;

    // Runs after the rows are cleared when the widget is hidden; may be empty.
    std::function<void()> onDisable;
    // The row template's name and the rows' parent.
    const char* leaderboardEntry = nullptr;
    engine::GameObject* content = nullptr;
    engine::GameObject* window = nullptr;

    void Show(const std::vector<std::pair<std::string, int>>& entries);
    void ShowLines(const std::vector<LeaderboardLine>& lines);
    void ClearEntries();
    void Close() { gameObject()->SetActive(false); }

    // Rows that are not being destroyed, in order.
    std::vector<LeaderboardEntry*> Rows() const;

    static void RegisterTemplate();

protected:
    void OnDisable() override;
};
