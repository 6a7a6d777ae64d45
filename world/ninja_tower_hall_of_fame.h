// The hall of fame: a season picker on the tower screen that opens a season's leaderboard.
#pragma once

#include <functional>

#include "engine/game_object.h"
#include "ui/text.h"

// A window of the tower screen. Seasons run from 1 to the configuration's current one, read
// each time the window opens. Main thread only.
class NinjaTowerHallOfFame : public engine::Behaviour {
public:
    static constexpr const char* kTemplate = "NinjaTowerHallOfFame";

    // Gets the chosen season; set by the tower screen.
    std::function<void(int)> OnShowLeaderboard;
    ui::Text* season = nullptr;
    engine::GameObject* btnPrev = nullptr;
    engine::GameObject* btnNext = nullptr;

    int LatestSeason() const { return latest_; }
    int SelectedSeason() const { return selected_; }
    // Bound to the previous and next buttons with -1 and +1.
    void SelectSeason(int step);
    void ShowLeaderboard();
    void Close() { gameObject()->SetActive(false); }

    // Builds the window (hidden) under the parent.
    static NinjaTowerHallOfFame* Create(engine::GameObject* parent);

protected:
    void OnEnable() override;

private:
    int latest_ = 1;
    int selected_ = 1;
};
