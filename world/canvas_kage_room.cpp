// The Kage room's mission board.
#include "world/canvas_kage_room.h"

#include "battle/battle_screen.h"
#include "battle/battle_system.h"
#include "battle/to_battle.h"
#include "content/template.h"
#include "data/ninja_rank.h"
#include "data/save_manager.h"
#include "data/wallet.h"
#include "hub/hub_navigation.h"
#include "shell/canvas_transition.h"
#include "shell/game_manager.h"
#include "shell/overlay_manager.h"
#include "ui/builder.h"
#include "world/canvas_dialogue.h"
#include "world/mission_catalogue.h"
#include "world/mission_details.h"
#include "world/mission_star_reward.h"
#include "world/missions_group.h"

namespace {
// A locked grade's button: grey stone rather than the open grades' lacquer red.
const ui::Color kLockedColour{0.24f, 0.23f, 0.26f, 1};
}  // namespace

// The two hooks are static, so the room that ran Start last receives the mission clicks and
// acceptances. Each tests its Ref first, because the hooks can outlast the room.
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
    CanvasVillageInterior::OnEnable();
    _OnEnable();
}

// Undoes the switch-off in OnDisable; without it a reopened room would show no board.
void CanvasKageRoom::_OnEnable() {
    if (scroll) scroll->SetActive(true);
}

// Puts the room back to the grade choice on leaving, so the next visit does not open on old
// mission details.
void CanvasKageRoom::OnDisable() {
    if (scroll) scroll->SetActive(false);
    if (missionDetails) missionDetails->gameObject()->SetActive(false);
    ShowGradeSelect();
    CanvasFunds* funds = GameManager::Instance && GameManager::Instance->canvasFunds ? GameManager::Instance->canvasFunds
                                                                                      : CanvasFunds::Instance;
    if (funds) funds->ChangeSortOrder(1);
}

// The button holds one action at a time. Without the removal the actions of earlier views would
// pile up, and one press would run them all.
void CanvasKageRoom::SetBack(std::function<void()> action) {
    if (!btnBack) return;
    btnBack->onClick.RemoveAllListeners();
    btnBack->onClick.AddListener(std::move(action));
}

void CanvasKageRoom::HideMissionGroups() {
    for (MissionsGroup* group : missions) group->gameObject()->SetActive(false);
}

// A missing or unreadable rank counts as Genin. The comparison is strict, so a player whose rank
// equals the grade's finds it open. Only the look changes here: a locked button can still be
// pressed, and ShowMissionsList does the refusing.
void CanvasKageRoom::ShowGradeLocks() {
    const PlayerData* data = Played();
    const NinjaRank rank = ParseNinjaRank(data ? data->rank : std::string()).value_or(NinjaRank::Genin);
    // Button i belongs to group i, because RegisterTemplate adds to both lists in the same pass.
    // Adding to one of them alone would put locks on the wrong grades.
    for (std::size_t i = 0; i < gradeButtons.size() && i < missions.size(); ++i) {
        ui::Button* button = gradeButtons[i];
        if (!button) continue;
        const bool locked = rank < missions[i]->rank;
        if (auto* image = button->GetComponent<ui::Image>()) image->color = locked ? kLockedColour : ui::build::palette::kButton;
        // The lock is found by its object name, so the name given in RegisterTemplate must stay
        // the same.
        if (engine::GameObject* lock = button->gameObject()->FindChild("Lock")) lock->SetActive(locked);
        if (auto* label = button->gameObject()->FindChild("Text")) {
            if (auto* text = label->GetComponent<ui::Text>()) text->color = locked ? ui::build::palette::kMuted : ui::build::palette::kText;
        }
    }
}

void CanvasKageRoom::ShowGradeSelect() {
    ShowGradeLocks();
    if (title) title->text = kTitle;
    if (btnBack) btnBack->gameObject()->SetActive(false);
    if (gradeSelect) gradeSelect->SetActive(true);
    HideMissionGroups();
    auto self = RefAs(this);
    // The button is hidden in this view, but its action is set now: ShowMissionsList shows the
    // button without giving it one.
    SetBack([self] {
        if (self) self->ShowGradeSelect();
    });
}

void CanvasKageRoom::ShowMissionsList(const std::string& grade) {
    const PlayerData* data = Played();
    const NinjaRank rank = ParseNinjaRank(data ? data->rank : std::string()).value_or(NinjaRank::Genin);
    for (MissionsGroup* group : missions) {
        if (group->grade != grade) continue;
        // The refusal returns before any view or curGrade changes, so the player stays on the
        // grade choice.
        if (rank < group->rank) {
            if (OverlayManager::Instance) OverlayManager::Instance->ShowConfirmation(kRankRefused, {}, {}, true, NoticeTone::Error);
            return;
        }
        // The groups share one set of star widgets. The chosen group gets them before it is
        // switched on, so they are in place when it becomes active.
        group->starsPanel = starsPanel;
        group->starsLabel = starsLabel;
        group->missionStarReward = missionStarReward;
        group->gameObject()->SetActive(true);
        if (title) title->text = kGradeTitle + grade;
        break;
    }
    // Remembered so that BackToMissionList can open the same grade again after the details.
    curGrade = grade;
    if (btnBack) btnBack->gameObject()->SetActive(true);
    if (gradeSelect) gradeSelect->SetActive(false);
}

// Swaps the list for the details, which are filled before they are toggled into view. Back now
// leads to the list rather than to the grades.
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

// Reverses OnMissionClicked: the group of curGrade returns, and the second toggle closes the
// details that the first one opened. Back must then be set again, since it still points to this
// method.
void CanvasKageRoom::BackToMissionList() {
    ShowMissionsList(curGrade);
    if (missionDetails) missionDetails->Toggle();
    auto self = RefAs(this);
    SetBack([self] {
        if (self) self->ShowGradeSelect();
    });
}

// The battle waits for the mission's dialogue when there is one and a dialogue canvas to show it;
// otherwise it starts at once. The closure holds its own copy of the mission, because it may run
// after the caller's reference has ended.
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

// The change from room to battle is handed over as a callback, so that it takes place behind the
// transition. The mission is copied into it for the same reason as in OnAcceptMission.
void CanvasKageRoom::StartMissionTransition(const MissionData& mission) {
    auto self = RefAs(this);
    auto covered = [self, mission] {
        if (self) self->StartMissionBattle(mission);
    };
    ToBattle::BehindTransition(std::move(covered));
}

void CanvasKageRoom::StartMissionBattle(const MissionData& mission) {
    HubNavigation* navigation = HubNavigation::Instance;
    // The village (and this room inside it) goes at the end of the frame.
    if (navigation) navigation->ToggleVillageScreen();
    if (btnBack) btnBack->gameObject()->SetActive(false);
    if (missionDetails) missionDetails->gameObject()->SetActive(false);
    // Resets the views before the room is switched off, so it is back at the grade choice whenever
    // it is shown again.
    ShowGradeSelect();
    gameObject()->SetActive(false);
    if (navigation) navigation->StartBattle(mission.battleData);
    BattleSystem::SetMission(mission);
}

void CanvasKageRoom::RegisterTemplate() {
    content::Templates::Register(kTemplate, [](engine::GameObject& root) {
        using namespace ui;
        namespace pal = build::palette;
        auto* room = CanvasVillageInterior::Build<CanvasKageRoom>(root, kTitle);
        room->scroll = build::Node(room->body, "Scroll", {0, 0, 1820, 850});
        const MissionCatalogue::Data* catalogue = MissionCatalogue::Get();
        room->gradeSelect = build::Node(room->scroll, "GradeSelect", {0, -40, 1600, 400});
        build::Label(room->gradeSelect, "Hint", {0, 200, 1400, 50}, "Choose a grade. Each grade is open from its rank on.", 30)
            ->color = pal::kMuted;
        // Without a catalogue the count is zero, and the room is built with its hint but no
        // grades.
        const std::size_t grades = catalogue ? catalogue->grades.size() : 0;
        for (std::size_t i = 0; i < grades; ++i) {
            const MissionGrade& grade = catalogue->grades[i];
            // Centres the row for any number of grades, 280 apart. Four grades stand at -420,
            // -140, 140 and 420; with five, the third has (2 - 4 / 2) * 280 = 0.
            const float x = (static_cast<float>(i) - (static_cast<float>(grades) - 1) / 2) * 280.0f;
            auto* button = build::TextButton(room->gradeSelect, "BtnGrade" + grade.grade, {x, 0, 240, 240}, grade.grade,
                                             pal::kButton, 96);
            const std::string name = grade.grade;
            engine::Ref<CanvasKageRoom> self = room->RefAs(room);
            button->onClick.AddListener([self, name] {
                if (CanvasKageRoom* open = self.get()) open->ShowMissionsList(name);
            });
            build::Label(button->gameObject(), "Rank", {0, -30, 240, 40}, std::string(ToString(grade.rank)), 26,
                         TextAlign::MiddleCenter, {0.5f, 1})
                ->color = pal::kMuted;
            // Shown while the player's rank is below the grade's.
            auto* lock = build::Node(button->gameObject(), "Lock", {0, 40, 240, 60}, {0.5f, 0});
            auto* lockIcon = build::Node(lock, "Icon", {-50, 0, 48, 48})->AddComponent<Image>();
            lockIcon->sprite = kLockPicture;
            lockIcon->preserveAspect = true;
            // The icon lies over the button, so it must not catch the press meant for it.
            lockIcon->raycastTarget = false;
            build::Label(lock, "Caption", {26, 0, 140, 40}, kLockedCaption, 26, TextAlign::MiddleLeft)->color = pal::kText;
            lock->SetActive(false);
            room->gradeButtons.push_back(button);

            auto* group = build::Node(room->scroll, "Group" + grade.grade, {0, 0, 1820, 850})->AddComponent<MissionsGroup>();
            // ShowMissionsList finds the group by this text, which must equal the name its button
            // passes.
            group->grade = grade.grade;
            group->rank = grade.rank;
            group->missionDatas = grade.missions;
            group->starRewards = grade.starRewards;
            // Left of centre: the star rewards stand at the right of the list.
            group->missionsContainer = build::Node(group->gameObject(), "Missions", {-190, 480, 1300, 700}, {0.5f, 0});
            // Groups start hidden, and ShowMissionsList switches on the chosen one.
            group->gameObject()->SetActive(false);
            room->missions.push_back(group);
        }
        // One panel and one label serve all the grades; ShowMissionsList hands them to the group
        // it opens.
        room->starsPanel = build::Panel(&root, "StarsPanel", {0, -90, 240, 80}, pal::kPanelLight, {0.5f, 1});
        room->starsLabel = build::Label(room->starsPanel, "Stars", {0, 0, 200, 60}, "0/0", 36);
        room->starsLabel->color = pal::kGold;
        room->starsPanel->SetActive(false);
        room->missionStarReward = MissionStarReward::Create(room->scroll)->gameObject();
        room->missionDetails = MissionDetails::Create(room->scroll);
        room->btnBack = build::TextButton(&root, "BtnBack", {170, -90, 280, 90}, "Back", pal::kButton, 36, {0, 1});
        room->btnBack->gameObject()->SetActive(false);
        // The finished room stays switched off until it is opened.
        root.SetActive(false);
    });
}
