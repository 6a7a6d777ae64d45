// The chosen mission with its difficulty, and the details panel of the mission board that sets it.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/game_object.h"
#include "ui/text.h"
#include "ui/widgets.h"
#include "world/mission_data.h"

// What the enemy scaling and the mission result read: the difficulty scales XP and gold, not TP.
struct MissionDetailsValue {
    MissionDetailsValue() = default;
    MissionDetailsValue(const MissionData& mission, int difficulty);

    // 1 is normal; from 2 on every enemy of the battle is that many times stronger.
    int difficulty = 1;

    int GetXpReward() const { return xpReward_; }
    void SetXpReward(int value) { xpReward_ = value; }
    int GetGoldReward() const { return goldReward_; }
    void SetGoldReward(int value) { goldReward_ = value; }

private:
    int xpReward_ = 0;
    int goldReward_ = 0;
};

// The details of one mission on the board: title, description, rewards at the chosen difficulty,
// the difficulty stars and choice, and the accept button. Main thread only.
class MissionDetails : public engine::Behaviour {
public:
    static constexpr const char* kDifficultyKey = "msn_difficulty";
    static constexpr const char* kDifficultyHelp =
        "Difficulty adjust enemies strength and toughness.\nIncreasing difficulty also increases gold and xp reward.";
    static constexpr int kDifficulties = 3;

    // The mission being played with its difficulty; none outside a mission. Set here and by
    // every feature that starts a battle with a mission record; the result screen and the
    // battle controller clear it.
    static inline std::optional<MissionDetailsValue> missionDetailsValue;
    // Runs with the panel's mission when the player accepts it (the Kage room sets it).
    static inline std::function<void(const MissionData&)> onAcceptMission;

    ui::Text* title = nullptr;
    ui::Text* desc = nullptr;
    ui::Text* goldReward = nullptr;
    ui::Text* xpReward = nullptr;
    // The difficulty stars, in order.
    std::vector<engine::GameObject*> stars;
    ui::Dropdown* dropdown = nullptr;
    // The backgrounds of the difficulty buttons; the chosen one is marked.
    std::vector<ui::Image*> choices;
    std::optional<MissionData> missionData;

    void SetData(const MissionData& mission);
    void Toggle();
    void OnDropDownChanged(int index);
    void DifficultyHelp();
    void AcceptMission();

    // The panel (hidden) under the parent.
    static MissionDetails* Create(engine::GameObject* parent);

protected:
    void OnEnable() override;
};
