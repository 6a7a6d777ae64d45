// One grade's mission list on the Kage room's board, and its rows.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "data/ninja_rank.h"
#include "engine/game_object.h"
#include "ui/text.h"
#include "ui/widgets.h"
#include "world/mission_data.h"

// One row: the mission's title, level, base gold and XP, its earned stars and the lock shown
// while the player's level is below the mission's. Main thread only.
class Mission : public engine::Behaviour {
public:
    // Runs with the row's mission when it is clicked (the Kage room sets it).
    static inline std::function<void(const MissionData&)> onClick;

    ui::Text* title = nullptr;
    ui::Text* goldValue = nullptr;
    ui::Text* xpValue = nullptr;
    ui::Text* lvl = nullptr;
    // The star images, in order.
    std::vector<ui::Image*> difficulty;
    engine::GameObject* locker = nullptr;
    ui::Color starInactive{0.3f, 0.28f, 0.3f, 1};
    ui::Color starActive{0.96f, 0.76f, 0.26f, 1};
    std::optional<MissionData> missionData;
    ui::Button* button = nullptr;

    void SetData(const MissionData& mission);
    void SetStars(int count);
    void OnClick();

    // A row under the parent at the index's place.
    static Mission* Create(engine::GameObject* parent, int index);

protected:
    void OnEnable() override;

private:
    engine::Routine ApplyLock();
};

// The board of one grade: shown by the Kage room, it builds its rows from the save's stars.
class MissionsGroup : public engine::Behaviour {
public:
    static constexpr const char* kStarsFormat = "{0}/{1}";
    // The star count of the group shown last (the star rewards read them).
    static inline int CurStars = 0;
    static inline int MaxStars = 0;

    std::string grade;
    NinjaRank rank = NinjaRank::Genin;
    std::vector<MissionData> missionDatas;
    engine::GameObject* missionsContainer = nullptr;
    std::vector<std::string> starRewards;
    // Handed over by the Kage room when the group opens.
    engine::GameObject* starsPanel = nullptr;
    ui::Text* starsLabel = nullptr;
    engine::GameObject* missionStarReward = nullptr;

    // The rows shown, in mission order.
    std::vector<Mission*> Rows() const;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    void BuildMissionRows();
    void DestroyRows();
};
