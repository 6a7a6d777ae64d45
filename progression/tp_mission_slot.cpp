// A TP training entry and its way into the battle.
#include "progression/tp_mission_slot.h"

#include <algorithm>

#include "battle/battle_screen.h"
#include "battle/battle_system.h"
#include "battle/to_battle.h"
#include "data/text_format.h"
#include "hub/hub_navigation.h"
#include "shell/canvas_transition.h"
#include "shell/overlay_manager.h"
#include "ui/builder.h"
#include "world/canvas_mission_complete.h"
#include "world/mission_details.h"

// Offers a training whose TP is paid once per server day. The user document maps training ids to
// the day last paid, and that record is checked again when the reward is written, not only when
// the row is shown. A row stays locked until SetDay brings a day; Begin then asks for
// confirmation, and StartTraining hands the limited mission to the battle system before the
// transition starts the fight.
bool TpMissionSlot::CompletedOn(const docdb::Document& user, const std::string& id, const std::string& day) {
    const docdb::Map* done = docdb::FieldOrNull(user, kDoneField).if_map();
    if (!done || day.empty()) return false;
    const auto it = done->find(id);
    return it != done->end() && it->second.ToText() == day;
}

// Attaches the daily rule to a copy of the mission. The hook holds the id and day by value, so it
// still works at the end of the battle when the slot may be gone, and it keeps the day the
// training began on.
MissionData TpMissionSlot::Limited(MissionData mission, const std::string& id, const std::string& day) {
    mission.OnRewardWrite = [id, day](const docdb::Document& stored, std::vector<std::pair<std::string, int>>& add,
                                      docdb::Document& set) {
        if (CompletedOn(stored, id, day)) {
            // Paid already on this day: the win still counts, its TP does not.
            std::erase_if(add, [](const auto& balance) { return balance.first == "tp"; });
            return;
        }
        // Recorded in the same write as the reward, so a later win on this day finds it and drops
        // the TP.
        set[kDoneField] = docdb::Map{{id, day}};
    };
    mission.tpTraining = std::pair{id, day};
    return mission;
}

void TpMissionSlot::SetData(const MissionData& mission, const std::string& id) {
    msnData = mission;
    trainingId = id;
    if (msnName) msnName->text = mission.name;
    if (tpValue) tpValue->text = std::to_string(mission.GetTpReward());
}

void TpMissionSlot::SetDay(const std::string& day, bool completed) {
    day_ = day;
    if (checkMark) checkMark->SetActive(completed);
    // An empty day means the server day is not known yet, and the row cannot be pressed.
    if (button) button->interactable = !day.empty();
}

void TpMissionSlot::OnEnable() {
    if (msnName) msnName->text = msnData.name;
    if (tpValue) tpValue->text = std::to_string(msnData.GetTpReward());
}

void TpMissionSlot::Begin() {
    OverlayManager* overlay = OverlayManager::Instance;
    // The check mark doubles as the completed state: while it shows, a press only brings up the
    // notice.
    if (checkMark && checkMark->activeSelf()) {
        if (overlay) overlay->ShowConfirmation(kCompleted, {}, {}, false, NoticeTone::Success);
        return;
    }
    // Until the hall knows the server day, the once-a-day rule has nothing to hold to.
    if (!ready()) return;
    CanvasMissionComplete::OnTpMissionComplete = OnTpTrainingComplete;
    // The confirmation can stay open longer than the row exists, so the answer goes through a
    // checked reference.
    auto self = RefAs(this);
    auto yes = [self] {
        if (self) self->StartTraining();
    };
    if (overlay) {
        overlay->ShowConfirmation(TextFormat::Format(kBeginFormat, msnData.name), yes, {});
    } else {
        // With no overlay to ask on, the training starts at once.
        yes();
    }
}

void TpMissionSlot::StartTraining() {
    const MissionData mission = Limited(msnData, trainingId, day_);
    BattleSystem::SetMission(mission);
    // The result reads no chosen difficulty: a training has none.
    MissionDetails::missionDetailsValue.reset();
    // Takes its own copy of the battle data, because the local mission is gone by the time the
    // transition calls this.
    auto covered = [battle = mission.battleData] {
        HubNavigation* gm = HubNavigation::Instance;
        if (!gm) return;
        gm->ToggleVillageScreen();
        gm->StartBattle(battle);
    };
    ToBattle::BehindTransition(std::move(covered));
}

TpMissionSlot* TpMissionSlot::Create(engine::GameObject* parent, int index) {
    using namespace ui;
    namespace pal = build::palette;
    // Rows are 120 high and 140 apart, leaving a gap of 20: index 0 sits at 70, index 1 at 210.
    auto* row = build::Panel(parent, "Training" + std::to_string(index),
                             {0, 70.0f + 140.0f * static_cast<float>(index), 1200, 120}, pal::kPanelLight, {0.5f, 0});
    auto* slot = row->AddComponent<TpMissionSlot>();
    slot->button = row->AddComponent<Button>();
    slot->button->interactable = false;
    // The plain pointer is enough here, as button and slot sit on the same row object.
    slot->button->onClick.AddListener([slot] { slot->Begin(); });
    slot->msnName = build::Label(row, "Name", {390, 0, 700, 60}, "", 38, TextAlign::MiddleLeft, {0, 0.5f});
    build::Label(row, "TpCaption", {-310, 0, 120, 50}, "TP", 30, TextAlign::MiddleRight, {1, 0.5f})->color = pal::kMuted;
    slot->tpValue = build::Label(row, "TpValue", {-155, 0, 120, 60}, "", 40, TextAlign::MiddleLeft, {1, 0.5f});
    slot->tpValue->color = pal::kGold;
    slot->checkMark = build::Panel(row, "CheckMark", {-60, 0, 80, 80}, {0.25f, 0.62f, 0.33f, 1}, {1, 0.5f});
    slot->checkMark->GetComponent<Image>()->cornerRadius = 40;
    // Lets presses on the mark fall through to the row's button, which answers them with the
    // completed notice.
    slot->checkMark->GetComponent<Image>()->raycastTarget = false;
    build::Label(slot->checkMark, "Text", {0, 0, 80, 60}, "Done", 22);
    slot->checkMark->SetActive(false);
    return slot;
}
