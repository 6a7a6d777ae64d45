// The challenge board and its rows: the level gate, the claim of a start and the battle.
#include "world/canvas_daily_challenge.h"

#include <algorithm>

#include "backend/firebase_manager.h"
#include "battle/battle_screen.h"
#include "battle/battle_system.h"
#include "battle/to_battle.h"
#include "data/content_catalogue.h"
#include "data/save_manager.h"
#include "data/text_format.h"
#include "docdb/value.h"
#include "engine/debug_log.h"
#include "hub/hub_navigation.h"
#include "progression/user_charge.h"
#include "shell/canvas_transition.h"
#include "shell/game_manager.h"
#include "shell/game_utility.h"
#include "shell/overlay_manager.h"
#include "ui/builder.h"
#include "world/mission_details.h"
#include "world/world_commands.h"

namespace {

// Runs the daily challenge board, from the list of rows to the opening of a battle. Show rebuilds
// the rows from the challenge list, and a press on a row passes the level gate and a confirmation
// before the start is claimed through user_charge. A claim that succeeds adds the id to the
// player's completed list, saves, and then calls back into the board's StartChallenge, which turns
// the challenge into a mission and opens the battle behind a transition. Rows read their done
// state from the played character's data, so that list has to be updated before a row is
// refreshed.
constexpr float kRowWidth = 1500;
constexpr float kRowHeight = 110;
constexpr float kRowGap = 12;
const ui::Color kDoneTint{125 / 255.0f, 125 / 255.0f, 125 / 255.0f, 1};

}  // namespace

// ---- A row ----------------------------------------------------------------------------------

void ChallengeSlot::SetData(const SOChallenge& entry, std::function<void(const SOChallenge&)> start) {
    challenge = entry;
    onStart = std::move(start);
    if (enemySprite) enemySprite->sprite = challenge.enemySprite.reference;
    if (title) title->text = challenge.title;
    if (xp) xp->text = "XP " + std::to_string(challenge.Xp());
    if (tp) tp->text = "TP " + std::to_string(challenge.Tp());
    if (levelReq) levelReq->text = "Lv. " + std::to_string(challenge.enemyBaseLevel);
    // Comes last because done() looks up the id of the challenge stored above.
    RefreshDone();
}

// Searches the played character's list anew on each call, so the row holds no done flag that could
// go stale. With no character loaded the answer is false, which is why Click tests for the data
// separately.
bool ChallengeSlot::done() const {
    const PlayerData* data = Played();
    if (!data) return false;
    const auto& ids = data->completedChallengeIds;
    return std::find(ids.begin(), ids.end(), challenge.id) != ids.end();
}

// Sets both the done and the open look, so it may be called at any time and also turns a greyed
// row back to normal.
void ChallengeSlot::RefreshDone() {
    const bool isDone = done();
    if (checkmark) checkmark->SetActive(isDone);
    if (button) button->interactable = !isDone;
    if (enemySprite) enemySprite->color = isDone ? kDoneTint : ui::Color{1, 1, 1, 1};
}

void ChallengeSlot::Click() {
    const PlayerData* data = Played();
    if (!data || done() || starting_) return;
    OverlayManager* overlay = OverlayManager::Instance;
    // A level equal to the requirement passes: for a base level of 10, a level 9 player is refused
    // and a level 10 player is asked to confirm.
    if (data->level < challenge.enemyBaseLevel) {
        if (overlay) overlay->ShowConfirmation(TextFormat::Format(kLevelRequired, challenge.enemyBaseLevel), {}, {}, false, NoticeTone::Error);
        return;
    }
    // The confirmation can stay open while Show destroys the row, so its action holds a Ref and
    // tests it instead of keeping a bare pointer.
    auto self = RefAs(this);
    if (overlay) {
        overlay->ShowConfirmation("Begin " + challenge.title + " challenge?", [self] {
            if (self) self->MarkDoneAndStart();
        });
    }
}

// Reached after a successful claim and after a refused one. The id is added only when absent, so
// repeated calls leave a single entry.
void ChallengeSlot::MarkDoneLocally() {
    PlayerData* data = Played();
    if (!data) return;
    auto& ids = data->completedChallengeIds;
    if (std::find(ids.begin(), ids.end(), challenge.id) == ids.end()) ids.push_back(challenge.id);
    RefreshDone();
}

void ChallengeSlot::MarkDoneAndStart() {
    // Tested again because time passes between the press and the answer to the confirmation, and
    // the challenge may have been started or marked done in between.
    if (starting_ || done()) return;
    // Stays set after a successful claim. By then the id is in the completed list, so done()
    // blocks the row as well.
    starting_ = true;
    const int id = challenge.id;
    auto self = RefAs(this);
    // The battle starts from copies: the row goes with the village when the battle opens.
    const SOChallenge entry = challenge;
    auto start = onStart;
    user_charge::Run(
        std::make_shared<const DailyChallengeMark>(FirebaseManager::OwnUserId(), id),
        [self, entry, start](const docdb::Document&) {
            // The row may be gone when the claim returns. Only the marking depends on it; the
            // battle goes on from the copied entry and callback.
            if (ChallengeSlot* slot = self.get()) slot->MarkDoneLocally();
            auto begin = [entry, start] {
                if (GameManager::Instance) GameManager::Instance->HideLoading();
                if (start) start(entry);
            };
            if (SaveManager::Instance) {
                // The battle is started from the save's callback, so the completed list is handed
                // to the save before the row's data can be left behind. Calling begin directly
                // here would let the battle open ahead of the save.
                SaveManager::Instance->SaveGame(begin);
            } else {
                begin();
            }
        },
        [self](const std::string& message) {
            // Claimed elsewhere (another session): the row shows it as done.
            user_charge::Notice(message);
            if (ChallengeSlot* slot = self.get()) {
                slot->starting_ = false;
                slot->MarkDoneLocally();
            }
            if (SaveManager::Instance) SaveManager::Instance->SaveGame();
        },
        "",
        [self] {
            // This ending releases the row without marking it done, so the player can press Start
            // again.
            if (self) self->starting_ = false;
        });
}

ChallengeSlot* ChallengeSlot::Create(engine::GameObject* parent, int index) {
    using namespace ui;
    namespace pal = build::palette;
    // Gives the row's centre, measured from the top of the grid. Row 0 is at 110 / 2 = 55 and row
    // 4 at 55 + 4 * 122 = 543, so the fifth row ends at 598, inside the grid's height of 620.
    const float y = kRowHeight / 2 + index * (kRowHeight + kRowGap);
    auto* row = build::Panel(parent, "Challenge" + std::to_string(index), {0, y, kRowWidth, kRowHeight}, pal::kPanelLight,
                             {0.5f, 0});
    row->GetComponent<Image>()->cornerRadius = 14;
    auto* slot = row->AddComponent<ChallengeSlot>();
    slot->battleback = row->GetComponent<Image>();
    auto* enemy = build::Node(row, "EnemySprite", {90, 0, 96, 96}, {0, 0.5f});
    slot->enemySprite = enemy->AddComponent<Image>();
    slot->enemySprite->preserveAspect = true;
    slot->title = build::Label(row, "Title", {520, -18, 620, 46}, "", 36, TextAlign::MiddleLeft, {0, 0.5f});
    slot->levelReq = build::Label(row, "LevelReq", {520, 26, 620, 36}, "", 28, TextAlign::MiddleLeft, {0, 0.5f});
    slot->levelReq->color = pal::kMuted;
    slot->xp = build::Label(row, "Xp", {960, 0, 200, 50}, "", 32, TextAlign::MiddleCenter, {0, 0.5f});
    slot->xp->color = pal::kGold;
    slot->tp = build::Label(row, "Tp", {1130, 0, 140, 50}, "", 32, TextAlign::MiddleCenter, {0, 0.5f});
    slot->tp->color = pal::kGold;
    slot->button = build::TextButton(row, "BtnStart", {-130, 0, 200, 80}, "Start", pal::kAccent, 32, {1, 0.5f});
    // Shares the Start button's anchor and centre, so "Done" appears over the button, which
    // RefreshDone disables but does not hide.
    slot->checkmark = build::Label(row, "Checkmark", {-130, 0, 200, 90}, "Done", 34, TextAlign::MiddleCenter, {1, 0.5f})
                          ->gameObject();
    slot->checkmark->GetComponent<Text>()->color = pal::kGold;
    slot->checkmark->SetActive(false);
    engine::Ref<ChallengeSlot> self = slot->RefAs(slot);
    slot->button->onClick.AddListener([self] {
        if (self) self->Click();
    });
    return slot;
}

// ---- The board ------------------------------------------------------------------------------

void CanvasDailyChallenge::Show(bool shown) {
    // Old rows are dropped whether the board is being shown or hidden, so showing it twice does
    // not double the list.
    if (grid) {
        for (std::size_t i = 0; i < grid->childCount(); ++i) {
            engine::GameObject* row = grid->child(i);
            // Switched off at once, so a row of the old board never answers a press again.
            row->SetActive(false);
            engine::Destroy(row);
        }
    }
    gameObject()->SetActive(shown);
    if (!shown || !grid) return;
    auto self = RefAs(this);
    for (std::size_t i = 0; i < challenges.size(); ++i) {
        ChallengeSlot* slot = ChallengeSlot::Create(grid, static_cast<int>(i));
        // The row calls back through a Ref to the board, because a claim can finish after the
        // board has gone; in that case nothing is started.
        slot->SetData(challenges[i], [self](const SOChallenge& challenge) {
            if (self) self->StartChallenge(challenge);
        });
    }
}

std::vector<ChallengeSlot*> CanvasDailyChallenge::Rows() const {
    std::vector<ChallengeSlot*> rows;
    if (!grid) return rows;
    for (std::size_t i = 0; i < grid->childCount(); ++i) {
        engine::GameObject* row = grid->child(i);
        // A row that was passed to Destroy can still be among the grid's children, so it is
        // filtered out here and callers see the current rows.
        if (row->destroyPending()) continue;
        if (auto* slot = row->GetComponent<ChallengeSlot>()) rows.push_back(slot);
    }
    return rows;
}

MissionData CanvasDailyChallenge::MissionOf(const SOChallenge& challenge) {
    MissionData mission;
    mission.name = challenge.title;
    mission.level = challenge.enemyBaseLevel;
    mission.SetGoldReward(0);
    mission.grade = kGrade;
    mission.SetXpReward(challenge.Xp());
    mission.SetTpReward(challenge.Tp());
    mission.battleType = BattleType::Mission;
    mission.battleData = challenge.battleData;
    // Works on the mission's own copy of the battle data, so the challenge passed in is left
    // unchanged and can be started again without gaining a second player.
    for (BattleStage& stage : mission.battleData.stages) {
        const bool hasPlayer = std::any_of(stage.characters.begin(), stage.characters.end(), [](const Characters& c) {
            return c.assetRef.reference == kPlayerFighter;
        });
        // The player goes in front of the enemies: a stage listing two enemies becomes three
        // characters with the player first. A stage that already names the player keeps its own
        // placement.
        if (!hasPlayer) stage.characters.insert(stage.characters.begin(), Characters(AssetRef{kPlayerFighter}, WestMid));
    }
    mission.isDailyChallenge = true;
    mission.OnChallengeCompleted = [] { engine::DebugLog::Info("dummy"); };
    return mission;
}

void CanvasDailyChallenge::StartChallenge(const SOChallenge& challenge) {
    const MissionData mission = MissionOf(challenge);
    MissionDetails::missionDetailsValue = MissionDetailsValue(mission, 1);
    auto self = RefAs(this);
    // The mission is captured by value because this runs later, when the challenge reference
    // passed in may no longer be valid.
    auto covered = [self, mission] {
        HubNavigation* navigation = HubNavigation::Instance;
        if (navigation && navigation->villageScreen) navigation->ToggleVillageScreen();
        if (CanvasDailyChallenge* board = self.get()) board->Show(false);
        if (navigation) navigation->StartBattle(mission.battleData);
        BattleSystem::SetMission(mission);
    };
    ToBattle::BehindTransition(std::move(covered));
}

CanvasDailyChallenge* CanvasDailyChallenge::Create(engine::GameObject* parent) {
    using namespace ui;
    namespace pal = build::palette;
    auto* root = build::Node(parent, "ChallengeBoard", {0, 0, 1820, 850});
    auto* board = root->AddComponent<CanvasDailyChallenge>();
    // The player's status bar covers the board's top left corner: the hint stands right of it.
    build::Label(root, "Hint", {350, 85, 1100, 40}, "Each challenge can be started once a day.", 28,
                 TextAlign::MiddleCenter, {0.5f, 0})
        ->color = pal::kMuted;
    // Top-anchored nodes are placed by their centre: the grid's top edge is 120 below the
    // board's, under the status bar, and five rows end above the Back and Close controls.
    board->grid = build::Node(root, "Grid", {0, 120 + 620 / 2.0f, kRowWidth, 620}, {0.5f, 0});
    // Copied once, at creation. Without a catalogue the list stays empty and Show builds no rows.
    if (ContentCatalogue::Instance) board->challenges = ContentCatalogue::Instance->challenges;
    root->SetActive(false);
    return board;
}
