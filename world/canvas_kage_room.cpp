// The Kage room's mission board.
#include "world/canvas_kage_room.h"

#include "battle/battle_screen.h"
#include "battle/battle_system.h"
#include "data/save_manager.h"
#include "data/wallet.h"
#include "shell/canvas_transition.h"
#include "shell/game_manager.h"
#include "shell/game_utility.h"
#include "shell/overlay_manager.h"
#include "ui/builder.h"
#include "world/canvas_dialogue.h"
#include "world/mission_catalogue.h"
#include "world/mission_details.h"
#include "world/missions_group.h"

void CanvasKageRoom::Start() {
    auto self = RefAs(this);
    Mission::onClick = [self](const MissionData& mission) {
        if (self) self->OnMissionClicked(mission);
    };
    MissionDetails::onAcceptMission = [self](const MissionData& mission) {
        if (self) self->OnAcceptMission(mission);
    };
    ShowGradeSelect();
}

void CanvasKageRoom::OnEnable() {
    // Gold and tokens show above the open room.
    if (CanvasFunds::Instance) CanvasFunds::Instance->ChangeSortOrder(3);
    _OnEnable();
}

void CanvasKageRoom::_OnEnable() {
    if (scroll) scroll->SetActive(true);
}

void CanvasKageRoom::OnDisable() {
    if (scroll) scroll->SetActive(false);
    if (missionDetails) missionDetails->gameObject()->SetActive(false);
    ShowGradeSelect();
    if (CanvasFunds::Instance) CanvasFunds::Instance->ChangeSortOrder(1);
}

void CanvasKageRoom::Toggle() { gameObject()->SetActive(!gameObject()->activeSelf()); }

void CanvasKageRoom::SetBack(std::function<void()> action) {
    if (!btnBack) return;
    btnBack->onClick.RemoveAllListeners();
    btnBack->onClick.AddListener(std::move(action));
}

void CanvasKageRoom::HideMissionGroups() {
    for (MissionsGroup* group : missions) group->gameObject()->SetActive(false);
}

void CanvasKageRoom::ShowGradeSelect() {
    if (title) title->text = kTitle;
    if (btnBack) btnBack->gameObject()->SetActive(false);
    if (gradeSelect) gradeSelect->SetActive(true);
    HideMissionGroups();
    auto self = RefAs(this);
    SetBack([self] {
        if (self) self->ShowGradeSelect();
    });
}

void CanvasKageRoom::ShowMissionsList(const std::string& grade) {
    const PlayerData* data = Played();
    const NinjaRank rank = GameUtility::ParseRank(data ? data->rank : std::string()).value_or(NinjaRank::Genin);
    for (MissionsGroup* group : missions) {
        if (group->grade != grade) continue;
        if (rank < group->rank) {
            if (OverlayManager::Instance) OverlayManager::Instance->ShowConfirmation(kRankRefused, {}, {}, true);
            return;
        }
        group->starsPanel = starsPanel;
        group->starsLabel = starsLabel;
        group->missionStarReward = missionStarReward;
        group->gameObject()->SetActive(true);
        if (title) title->text = kGradeTitle + grade;
        break;
    }
    curGrade = grade;
    if (btnBack) btnBack->gameObject()->SetActive(true);
    if (gradeSelect) gradeSelect->SetActive(false);
}

void CanvasKageRoom::OnMissionClicked(const MissionData& mission) {
    HideMissionGroups();
    if (missionDetails) {
        missionDetails->SetData(mission);
        missionDetails->Toggle();
    }
    auto self = RefAs(this);
    SetBack([self] {
        if (self) self->BackToMissionList();
    });
}

void CanvasKageRoom::BackToMissionList() {
    ShowMissionsList(curGrade);
    if (missionDetails) missionDetails->Toggle();
    auto self = RefAs(this);
    SetBack([self] {
        if (self) self->ShowGradeSelect();
    });
}

void CanvasKageRoom::OnAcceptMission(const MissionData& mission) {
    auto self = RefAs(this);
    auto go = [self, mission] {
        if (self) self->StartMissionTransition(mission);
    };
    if (mission.dialogue && CanvasDialogue::Instance) {
        CanvasDialogue::Instance->Show(*mission.dialogue, true, go);
    } else {
        go();
    }
}

void CanvasKageRoom::StartMissionTransition(const MissionData& mission) {
    GameManager* manager = GameManager::Instance;
    auto self = RefAs(this);
    auto covered = [self, mission] {
        if (self) self->StartMissionBattle(mission);
    };
    auto opened = [] {
        if (GameManager::Instance && GameManager::Instance->battleScreen) GameManager::Instance->battleScreen->ShowCanvasVs();
    };
    if (manager && manager->canvasTransition) {
        manager->canvasTransition->ShowAndWaitForEvent(covered, {}, opened, 0.75, 2);
    } else {
        covered();
        opened();
    }
}

void CanvasKageRoom::StartMissionBattle(const MissionData& mission) {
    GameManager* manager = GameManager::Instance;
    // The village (and this room inside it) goes at the end of the frame.
    if (manager) manager->ToggleVillageScreen();
    if (btnBack) btnBack->gameObject()->SetActive(false);
    if (missionDetails) missionDetails->gameObject()->SetActive(false);
    ShowGradeSelect();
    gameObject()->SetActive(false);
    if (manager) manager->StartBattle(mission.battleData);
    BattleSystem::missionData = mission;
}

CanvasKageRoom* CanvasKageRoom::Create(engine::GameObject* parent) {
    using namespace ui;
    namespace pal = build::palette;
    auto* root = build::Panel(parent, "CanvasKageRoom", {0, 0, 1600, 940}, pal::kPanel);
    auto* room = root->AddComponent<CanvasKageRoom>();
    room->scroll = build::Node(root, "Scroll", {0, 0, 1600, 940});
    room->title = build::Label(room->scroll, "Title", {0, 60, 1200, 80}, kTitle, 56, TextAlign::MiddleCenter, {0.5f, 0});
    room->title->color = pal::kGold;

    const MissionCatalogue::Data* catalogue = MissionCatalogue::Get();
    room->gradeSelect = build::Node(room->scroll, "GradeSelect", {0, 40, 1400, 560});
    const std::size_t grades = catalogue ? catalogue->grades.size() : 0;
    for (std::size_t i = 0; i < grades; ++i) {
        const MissionGrade& grade = catalogue->grades[i];
        const float x = (static_cast<float>(i) - (static_cast<float>(grades) - 1) / 2) * 260.0f;
        auto* button = build::TextButton(room->gradeSelect, "BtnGrade" + grade.grade, {x, 0, 220, 220},
                                         grade.grade, pal::kButton, 96);
        const std::string name = grade.grade;
        button->onClick.AddListener([room, name] { room->ShowMissionsList(name); });
        build::Label(button->gameObject(), "Rank", {0, -30, 220, 40}, std::string(ToString(grade.rank)), 24,
                     TextAlign::MiddleCenter, {0.5f, 1})
            ->color = pal::kMuted;

        auto* group = build::Node(room->scroll, "Group" + grade.grade, {0, 0, 1600, 940})->AddComponent<MissionsGroup>();
        group->grade = grade.grade;
        group->rank = grade.rank;
        group->missionDatas = grade.missions;
        group->starRewards = grade.starRewards;
        group->missionsContainer = build::Node(group->gameObject(), "Missions", {0, 120, 1300, 600}, {0.5f, 0});
        group->gameObject()->SetActive(false);
        room->missions.push_back(group);
    }
    room->starsPanel = build::Panel(room->scroll, "StarsPanel", {-160, 60, 220, 70}, pal::kPanelLight, {1, 0});
    room->starsLabel = build::Label(room->starsPanel, "Stars", {0, 0, 200, 60}, "0/0", 34);
    room->starsLabel->color = pal::kGold;
    room->starsPanel->SetActive(false);
    room->missionDetails = MissionDetails::Create(room->scroll);
    room->btnBack = build::TextButton(root, "BtnBack", {150, 60, 200, 76}, "Back", pal::kButton, 32, {0, 0});
    room->btnBack->gameObject()->SetActive(false);
    build::TextButton(root, "BtnClose", {0, -60, 260, 80}, "Close", pal::kButton, 34, {0.5f, 1})
        ->onClick.AddListener([room] { room->Toggle(); });
    root->SetActive(false);
    return room;
}
