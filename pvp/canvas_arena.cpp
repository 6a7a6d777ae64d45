// The offline PvP arena: its opponent, its battle, its record and the savings claim.
#include "pvp/canvas_arena.h"

#include <nlohmann/json.hpp>

#include "backend/cloud_functions.h"
#include "backend/firebase_manager.h"
#include "backend/offline_pvp_claim_command.h"
#include "backend/server_time.h"
#include "battle/battle_screen.h"
#include "battle/battle_system.h"
#include "battle/player.h"
#include "content/delivery.h"
#include "content/template.h"
#include "data/battle_data_codec.h"
#include "data/json_record.h"
#include "data/resource_manager.h"
#include "data/save_manager.h"
#include "data/text_format.h"
#include "data/wallet.h"
#include "engine/debug_log.h"
#include "engine/paths.h"
#include "engine/random.h"
#include "hub/hub_navigation.h"
#include "pvp/pvp_operations.h"
#include "shell/canvas_transition.h"
#include "shell/game_manager.h"
#include "shell/game_utility.h"
#include "shell/overlay_manager.h"
#include "ui/builder.h"
#include "ui/rect_transform.h"
#include "ui/text.h"
#include "ui/widgets.h"
#include "world/canvas_mission_complete.h"
#include "world/village_screen.h"

namespace {

// Runs the arena window from opening to paid savings. Enabling it draws an opponent, or searches
// for candidates first, then loads the record and places the player's figure. Fight covers the
// screen, starts the battle and hooks the static battle events, which lead back to OnArenaWin and
// OnArenaLoss. Wins, losses and claims go out through the backend, and RefreshRecord then reads
// the user document again for the labels. Most callbacks arrive later, so they hold a reference to
// the window and test it before use.
const ui::Color kTokenColor = ui::Color::FromSixHexDigits("39B7FF").value_or(ui::build::palette::kText);

void Loading(const std::string& text) {
    if (GameManager* manager = GameManager::Instance) manager->ShowLoading(text);
}

void StopLoading() {
    if (GameManager* manager = GameManager::Instance) manager->HideLoading();
}

// Prefers the funds bar the game manager holds and falls back to the static instance, so it can
// still return null when neither exists.
CanvasFunds* Funds() {
    GameManager* manager = GameManager::Instance;
    return manager && manager->canvasFunds ? manager->canvasFunds : CanvasFunds::Instance;
}

// Gives 0 when no character is loaded, which also keeps Claim below its required level.
int PlayedLevel() {
    const PlayerData* played = Played();
    return played ? played->level : 0;
}

// The counters live under one parent field: "wins" is looked up as "offline_pvp.wins". A missing
// document or field counts as 0, as for a character that has not fought yet.
int RecordCount(const std::optional<docdb::Document>& user, const char* field) {
    const docdb::Value* value = user ? docdb::FindPath(*user, std::string("offline_pvp.") + field) : nullptr;
    return value ? value->ToInt32() : 0;
}

// Returns the mission only when every check passes; otherwise it returns none with the reason in
// error, which ArenaMission logs.
std::optional<MissionData> ReadArenaMission(const std::string& text, std::string& error) {
    using Json = nlohmann::json;
    const Json doc = Json::parse(text, nullptr, false);
    if (doc.is_discarded() || !doc.is_object() || !doc.contains("missionData") || !doc["missionData"].is_object()) {
        error = "expected an object with a \"missionData\"";
        return std::nullopt;
    }
    const Json& m = doc["missionData"];
    MissionData mission;
    int gold = 0, xp = 0, tp = 0;
    // The last test matters for the battle read further down, since indexing a const JSON object
    // by an absent key is undefined.
    if (!JsonRecord::ReadMember(m, "name", mission.name) || mission.name.empty() ||
        !JsonRecord::ReadMember(m, "level", mission.level) || !JsonRecord::ReadMember(m, "gold", gold) ||
        !JsonRecord::ReadMember(m, "xp", xp) || !JsonRecord::ReadMember(m, "tp", tp) ||
        !JsonRecord::ReadMember(m, "description", mission.description) || !m.contains("battleData")) {
        error = "the mission needs a name, a level, its rewards, a description and a battle";
        return std::nullopt;
    }
    if (gold < 0 || xp < 0 || tp < 0) {
        error = "the mission's rewards must not be negative";
        return std::nullopt;
    }
    auto battle = BattleDataCodec::Read(m["battleData"], "missionData.battleData");
    if (!battle) {
        error = battle.message;
        return std::nullopt;
    }
    // Another kind of battle would fight a stored character without the arena's record.
    if (!battle.value.Is(BattleMode::OfflinePvp) || battle.value.stages.empty()) {
        error = "the arena's battle must be flagged offline PvP and have a stage";
        return std::nullopt;
    }
    mission.battleData = std::move(battle.value);
    mission.battleType = BattleType::Misc;
    mission.SetGoldReward(gold);
    mission.SetXpReward(xp);
    mission.SetTpReward(tp);
    return mission;
}

}  // namespace

const MissionData& CanvasArena::ArenaMission() {
    // The lambda runs on the first call only. A failed read is kept too, as a default mission, so
    // later calls return that same mission without reading the file again.
    static const MissionData mission = [] {
        const auto path = content::Delivery::Resolve(kMissionReference);
        const auto text = path ? engine::ReadFile(*path) : std::nullopt;
        // This text is logged when the reference does not resolve or the file cannot be read;
        // ReadArenaMission replaces it with its own reason when the content is at fault.
        std::string error = "content not found";
        std::optional<MissionData> read = text ? ReadArenaMission(*text, error) : std::nullopt;
        if (!read) {
            engine::DebugLog::Error(std::string("failed to load the arena mission ") + kMissionReference + ": " + error);
            return MissionData{};
        }
        return *read;
    }();
    return mission;
}

// ---- Layout --------------------------------------------------------------------------------

CanvasArena* CanvasArena::Build(engine::GameObject* parent) {
    return BuildOn(*ui::build::Fill(parent, kTemplate));
}

void CanvasArena::RegisterTemplate() {
    content::Templates::Register(kTemplate, [](engine::GameObject& root) { BuildOn(root); });
}

// Shared by Build and the registered template, so both routes give the same window. It adds
// everything to the given root and leaves that root hidden.
CanvasArena* CanvasArena::BuildOn(engine::GameObject& window) {
    using namespace ui;
    namespace pal = build::palette;
    engine::GameObject* root = &window;
    // A root that already has a transform keeps its own placement; only a bare one is stretched
    // over its parent.
    if (!root->GetComponent<RectTransform>()) root->AddComponent<RectTransform>()->Stretch();
    root->AddComponent<Image>()->color = pal::kInk;
    auto* arena = root->AddComponent<CanvasArena>();
    arena->msnOfflinePvp = ArenaMission();
    // The button listeners capture this reference rather than the raw pointer, and do nothing once
    // the window is gone.
    engine::Ref<CanvasArena> self = arena->RefAs(arena);
    build::Label(root, "Title", {0, 75, 1000, 110}, "Arena", 64, TextAlign::MiddleCenter, {0.5f, 0})->color = pal::kGold;
    // The figure stands on the left of the village, so the record and the controls keep right.
    arena->figureSpot = build::Node(root, "FigureSpot", {-640, 90, 360, 540});
    auto* record = build::Panel(root, "Record", {420, -120, 900, 380}, pal::kPanel);
    record->GetComponent<Image>()->cornerRadius = 16;
    build::Label(record, "WinsLabel", {-290, -100, 280, 70}, "Wins", 40)->color = pal::kMuted;
    build::Label(record, "LossesLabel", {0, -100, 280, 70}, "Losses", 40)->color = pal::kMuted;
    build::Label(record, "SavingsLabel", {290, -100, 280, 70}, "Savings", 40)->color = pal::kMuted;
    arena->wins = build::Label(record, "Wins", {-290, 0, 280, 100}, "0", 64);
    arena->losses = build::Label(record, "Losses", {0, 0, 280, 100}, "0", 64);
    arena->tokenSavings = build::Label(record, "TokenSavings", {290, 0, 280, 100}, "0", 64);
    arena->wins->color = arena->losses->color = pal::kText;
    arena->tokenSavings->color = kTokenColor;
    Text* warning = build::Label(record, "LimitWarning", {0, 130, 860, 80}, kLimitWarning, 30);
    warning->color = pal::kGold;
    arena->limitWarning = warning->gameObject();
    // Stays hidden until ShowLimitWarning finds the day's count above the cap.
    arena->limitWarning->SetActive(false);

    arena->btnFight = build::TextButton(root, "BtnFight", {200, 230, 420, 130}, "Fight", pal::kAccent, 56);
    arena->btnFight->onClick.AddListener([self] {
        if (CanvasArena* open = self.get()) open->Fight();
    });
    // There is nobody to fight yet; PickOpponent enables the button once it has drawn someone.
    arena->btnFight->interactable = false;
    arena->btnClaim = build::TextButton(root, "BtnClaim", {660, 230, 420, 130}, "Claim Savings", pal::kButton, 44);
    arena->btnClaim->onClick.AddListener([self] {
        if (CanvasArena* open = self.get()) open->Claim();
    });
    arena->btnClose = build::TextButton(root, "BtnClose", {-170, -90, 280, 90}, "Close", pal::kButton, 36, {1, 1});
    arena->btnClose->onClick.AddListener([self] {
        if (CanvasArena* open = self.get()) open->Close();
    });
    // Hidden until its opener activates it, which is what starts the search, the record load and
    // the figure.
    root->SetActive(false);
    return arena;
}

// ---- Opening and closing -------------------------------------------------------------------

void CanvasArena::OnEnable() {
    // The button may still be enabled from the last opening, so it is locked again before a new
    // opponent is drawn or searched for.
    if (btnFight) btnFight->interactable = false;
    // A list left empty by the last search has nobody to draw: that level is searched again.
    if (searchedLevel == PlayedLevel() && !opponentCandidates.empty()) PickOpponent(opponentCandidates);
    else SearchOpponents();
    // The record is read again on each opening, since battles and claims change the document while
    // the window is closed.
    RefreshRecord();
    ShowFigure();
}

// The village has one figure: the arena's goes, and a village still shown stands its own again.
void CanvasArena::OnDisable() {
    // Puts back the order that ShowFigure raised to 3. It stands before the early return so that
    // it happens during a teardown as well.
    if (CanvasFunds* funds = Funds()) funds->ChangeSortOrder(1);
    // Torn down with the scene: the figure goes with this window and the village with them.
    if (!gameObject()->inWorld()) return;
    if (VillageScreen* village = Village()) village->ReturnPlayerStill();
}

void CanvasArena::Close() { gameObject()->SetActive(false); }

// Asks the hub first, then climbs the parents for a window built under a village without one.
// Callers must handle null, for neither may exist.
VillageScreen* CanvasArena::Village() const {
    if (HubNavigation::Instance && HubNavigation::Instance->villageScreen) return HubNavigation::Instance->villageScreen;
    for (engine::GameObject* up = gameObject()->parent(); up; up = up->parent()) {
        if (auto* village = up->GetComponent<VillageScreen>()) return village;
    }
    return nullptr;
}

void CanvasArena::ShowFigure() {
    Loading(kLoadingPlayer);
    // Raised while the arena is shown; OnDisable sets it back to 1.
    if (CanvasFunds* funds = Funds()) funds->ChangeSortOrder(3);
    const PlayerData* played = Played();
    VillageScreen* village = Village();
    // The overlay was shown at the top of this method, so leaving early has to hide it here.
    if (!village || !played) return StopLoading();
    engine::Ref<CanvasArena> self = RefAs(this);
    village->ShowPlayerStill(played->weaponId, played->clothingId, played->backId, played->accId, played->hairId,
                             played->hairColor, [self] {
                                 // The figure can finish loading after the window was closed. It
                                 // is moved to the arena's spot only while the window is really
                                 // visible, otherwise the village would lose its own figure.
                                 if (CanvasArena* arena = self.get(); arena && arena->gameObject()->activeInHierarchy()) {
                                     if (VillageScreen* shown = arena->Village()) shown->StandPlayerStillAt(arena->figureSpot);
                                 }
                                 // Outside the test on purpose: the overlay must go even when the
                                 // window has closed or no longer exists.
                                 StopLoading();
                             });
}

// ---- The opponent --------------------------------------------------------------------------

void CanvasArena::SearchOpponents() {
    // Remembered with the list, so OnEnable can tell whether the candidates still fit the
    // character's level. After a rise from 20 to 21 the old list is not used again.
    searchedLevel = PlayedLevel();
    // Starts from a fresh copy of the authored battle; PickOpponent then changes the background in
    // this copy and leaves the mission's own record alone.
    arenaBattleData = msnOfflinePvp.battleData;
    // Emptied before the request goes out, so a search that fails leaves no list and the next
    // opening searches again.
    opponentCandidates.clear();
    FirebaseManager* access = FirebaseManager::Instance;
    if (!access) return;
    Loading("");
    engine::Ref<CanvasArena> self = RefAs(this);
    PvpOperations(*access).FindUsersByLevel(
        searchedLevel,
        [self](std::vector<std::string> ids) {
            // PickOpponent hides the overlay itself after a draw; without a window nobody else
            // would, so the callback does it.
            if (CanvasArena* arena = self.get()) arena->PickOpponent(std::move(ids));
            else StopLoading();
        },
        [] {
            Notice(kNoCandidates);
            StopLoading();
        });
}

// Taken by value because OnEnable passes the member list itself: the copy is moved back into the
// member, so source and target are never the same vector.
void CanvasArena::PickOpponent(std::vector<std::string> candidates) {
    opponentCandidates = std::move(candidates);
    if (opponentCandidates.empty()) return;
    // With 5 candidates the call below is Range(0, 4), from the first index to the last. The empty
    // list was turned away above, so last is never negative.
    const int last = static_cast<int>(opponentCandidates.size()) - 1;
    // This static id is how the battle's set-up learns whom to load, so it must be set before
    // Fight can run.
    assignedOpponentId = opponentCandidates[static_cast<std::size_t>(engine::Random::Shared().Range(0, last))];
    if (btnFight) btnFight->interactable = true;
    StopLoading();
    if (ResourceManager* resources = ResourceManager::Instance)
        arenaBattleData.battleBackId = resources->GetRandomBattleBackId();
}

// ---- The record ----------------------------------------------------------------------------

void CanvasArena::ShowLimitWarning() {
    const PlayerData* played = Played();
    // The test is strictly greater: at 24 wins the warning stays hidden, at 25 it shows. Without a
    // loaded character it is hidden.
    if (limitWarning) limitWarning->SetActive(played && played->tokenSavingsDailyLimit > kDailyCountedWins);
}

void CanvasArena::RefreshRecord() {
    ShowLimitWarning();
    FirebaseManager* access = FirebaseManager::Instance;
    if (!access) return;
    engine::Ref<CanvasArena> self = RefAs(this);
    // The document arrives later, and the window may have been destroyed by then; the labels may
    // be touched only after the test.
    access->LoadUserDocument([self](std::optional<docdb::Document> user) {
        CanvasArena* arena = self.get();
        if (!arena) return;
        // The document's numbers replace the ones OnArenaWin and OnArenaLoss counted up locally.
        arena->winCount = RecordCount(user, "wins");
        arena->lossCount = RecordCount(user, "losses");
        if (arena->wins) arena->wins->text = std::to_string(arena->winCount);
        if (arena->losses) arena->losses->text = std::to_string(arena->lossCount);
        if (arena->tokenSavings) arena->tokenSavings->text = std::to_string(RecordCount(user, "savings"));
    });
}

// ---- The battle ----------------------------------------------------------------------------

void CanvasArena::Fight() {
    // Checked before anything is covered or started, so a refused fight leaves the window just as
    // it was.
    if (GameUtility::GetTeamCount() > 0) return Notice(kTeammates);
    if (assignedOpponentId.empty()) return;
    engine::Ref<CanvasArena> self = RefAs(this);
    // Two steps in a fixed order: the first starts the battle under cover, the second hooks its
    // results and uses the battle screen, so it must not run before the battle exists.
    auto covered = [self] {
        if (CanvasArena* arena = self.get()) arena->StartArenaBattle();
    };
    auto ended = [self] {
        if (CanvasArena* arena = self.get()) arena->HookBattleResult();
    };
    CanvasTransition* curtain = GameManager::Instance ? GameManager::Instance->canvasTransition : nullptr;
    // Without a curtain both steps run at once, in the same order.
    if (!curtain) {
        covered();
        return ended();
    }
    curtain->ShowAndWaitForEvent(std::move(covered), {}, std::move(ended), 0.75, 2);
}

void CanvasArena::StartArenaBattle() {
    // Set before StartBattle, so the arena's rewards and description are in place when the battle
    // begins.
    BattleSystem::SetMission(msnOfflinePvp);
    // The battle gets this copy, which carries the background chosen with the opponent, and not
    // the plain battle inside the mission.
    const BattleData record = arenaBattleData;
    // Hiding the village closes the hall and this window with it; both stay as they were
    // for the way back.
    if (VillageScreen* village = Village()) village->gameObject()->SetActive(false);
    if (HubNavigation::Instance) HubNavigation::Instance->StartBattle(record);
}

// Connects the static battle events to this window. The death and completion handlers are single
// slots, so assigning them replaces whatever was set before, while running away is a list that is
// added to.
void CanvasArena::HookBattleResult() {
    engine::Ref<CanvasArena> self = RefAs(this);
    // The opponent's own fall calls this too, with no continuation: that is no defeat.
    Player::OnPlayerDeath = [self](std::function<void()> continuation) {
        if (!continuation) return;
        // The continuation carries the battle on after the death, so it has to run even when the
        // arena no longer exists.
        if (CanvasArena* arena = self.get()) arena->OnDefeated(std::move(continuation));
        else continuation();
    };
    if (HubNavigation::Instance && HubNavigation::Instance->battleScreen)
        HubNavigation::Instance->battleScreen->ShowCanvasVs();
    CanvasMissionComplete::OnShow = [self] {
        if (CanvasArena* arena = self.get()) arena->OnArenaWin();
    };
    // Running away goes straight to the loss count; unlike a defeat it brings no continuation to
    // call.
    Player::OnRun.push_back([self] {
        if (CanvasArena* arena = self.get()) arena->OnArenaLoss();
    });
}

void CanvasArena::OnDefeated(std::function<void()> continuation) {
    // The loss is counted before the continuation, which may go on to leave the battle.
    OnArenaLoss();
    if (continuation) continuation();
}

void CanvasArena::OnArenaLoss() {
    ++lossCount;
    // Without a backend the loss is counted on the device only.
    if (FirebaseManager* access = FirebaseManager::Instance) PvpOperations(*access).AddOfflinePvpLoss();
    RefreshRecord();
}

// Counts the win locally, then, if it may earn a saving, goes through three steps in turn: save
// the game, ask for the server's time, write the win for that day.
void CanvasArena::OnArenaWin() {
    ++winCount;
    PlayerData* played = Played();
    if (!played) return;
    // Counted for every win with a loaded character, even below the savings level, and before the
    // tests that read it.
    ++played->tokenSavingsDailyLimit;
    // A win past the day's cap refreshes nothing else, but the warning is due from it on.
    ShowLimitWarning();
    // At level 20 the 24th win has a count of 24, which is not above the cap, so it is still sent;
    // the 25th stops here. At level 19 no win is sent.
    if (played->level < kSavingsLevel || played->tokenSavingsDailyLimit > kDailyCountedWins) return;
    SaveManager* saves = SaveManager::Instance;
    if (!saves) return;
    engine::Ref<CanvasArena> self = RefAs(this);
    // The raised day count goes into the save first; the server time is asked for only from the
    // save's callback.
    saves->SaveGame([self] {
        StopLoading();
        // The win belongs to the server's day, which the write's own cap is kept by.
        ServerTime::Get([self](GameUtility::DateTime now) {
            // The day comes from the server's clock, so changing the device's clock does not move
            // a win to another day.
            if (CanvasArena* arena = self.get()) arena->WriteWin(OfflinePvpDay(now));
        });
    });
}

void CanvasArena::WriteWin(int day) {
    FirebaseManager* access = FirebaseManager::Instance;
    if (!access) return;
    engine::Ref<CanvasArena> self = RefAs(this);
    // A win the write does not count (a failure, or the day's cap met on another device)
    // leaves the record as shown.
    PvpOperations(*access).RecordOfflinePvpWin(day, [self] {
        // Reached when the write has counted the win, so the labels then show the new win and its
        // saving.
        if (CanvasArena* arena = self.get()) arena->RefreshRecord();
    });
}

// ---- The savings ---------------------------------------------------------------------------

void CanvasArena::Claim() {
    // Turned away on the device before the overlay is shown or the function is called.
    if (PlayedLevel() < kSavingsLevel) return Notice(kNotEligible);
    CloudFunctions* functions = CloudFunctions::Instance;
    if (!functions) return Notice(CloudFunctions::kClaimUnreachable);
    Loading("");
    engine::Ref<CanvasArena> self = RefAs(this);
    // The overlay is hidden on both paths: OnSavingsClaimed does it first thing, and the else
    // branch covers a window that is gone.
    functions->ClaimOfflinePvpSavings([self](bool success, const std::string& response, int savings, int token) {
        if (CanvasArena* arena = self.get()) arena->OnSavingsClaimed(success, response, savings, token);
        else StopLoading();
    });
}

void CanvasArena::OnSavingsClaimed(bool success, const std::string& response, int savings, int token) {
    StopLoading();
    // On failure the response is the text for the player; balance, log and record are left alone.
    if (!success) return Notice(response);
    if (CanvasFunds* funds = Funds()) funds->RefreshFunds();
    // The amount fills the placeholder: a claim of 12 reads "You have claimed 12 savings."
    Notice(TextFormat::Format(kClaimed, savings), NoticeTone::Success);
    if (FirebaseManager* access = FirebaseManager::Instance)
        access->AddUserLog(TextFormat::Format(kClaimLog, savings), kClaimLogType, savings, token);
    // Last, to bring the savings label in line with the document after the claim.
    RefreshRecord();
}
