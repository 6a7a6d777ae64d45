// The Kage room: the village building whose board lists the missions by grade.
#pragma once

#include <string>
#include <vector>

#include "engine/game_object.h"
#include "world/canvas_village_interior.h"
#include "ui/text.h"
#include "ui/widgets.h"
#include "world/mission_data.h"

class MissionDetails;
class MissionsGroup;

// Three views, the back button always one up: the grade buttons (title "Missions"), one
// grade's list (title "Grade " and the grade) and one mission's details. A grade below the
// player's rank is refused; a mission above the player's level is locked. Accepting plays the
// opening dialogue, then covers the screen and starts the battle. Closing the room returns it
// to the grade view. An interior of the village screen; the frame's title is the board's.
// Main thread only.
class CanvasKageRoom : public CanvasVillageInterior {
public:
    static constexpr const char* kTitle = "Missions";
    static constexpr const char* kGradeTitle = "Grade ";
    static constexpr const char* kRankRefused = "Your rank is not allowed to take missions in this grade.";

    static constexpr const char* kTemplate = "CanvasKageRoom";
    static constexpr const char* kLockPicture = "pictures/catalogue/misc/lock.png";
    static constexpr const char* kLockedCaption = "Locked";

    engine::GameObject* scroll = nullptr;
    engine::GameObject* gradeSelect = nullptr;
    ui::Button* btnBack = nullptr;
    MissionDetails* missionDetails = nullptr;
    engine::GameObject* starsPanel = nullptr;
    ui::Text* starsLabel = nullptr;
    engine::GameObject* missionStarReward = nullptr;
    std::vector<MissionsGroup*> missions;
    // One per grade, in the order of `missions`.
    std::vector<ui::Button*> gradeButtons;
    std::string curGrade;

    void ShowMissionsList(const std::string& grade);
    // The interior's hook: shows the board.
    void _OnEnable() override;
    void ShowGradeSelect();

    // The room's template (its grades from the mission catalogue), under kTemplate.
    static void RegisterTemplate();

protected:
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    void HideMissionGroups();
    // A grade above the player's rank shows as locked (its button stays pressable, to say why).
    void ShowGradeLocks();
    void OnMissionClicked(const MissionData& mission);
    void BackToMissionList();
    void OnAcceptMission(const MissionData& mission);
    void StartMissionTransition(const MissionData& mission);
    void StartMissionBattle(const MissionData& mission);
    void SetBack(std::function<void()> action);
};
