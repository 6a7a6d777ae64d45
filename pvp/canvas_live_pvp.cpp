// The live PvP lobby: its record, figure and matchmaking.
#include "pvp/canvas_live_pvp.h"

#include <algorithm>
#include <memory>
#include <optional>

#include "backend/collection_names.h"
#include "backend/firebase_manager.h"
#include "backend/server_time.h"
#include "data/jutsu_manager.h"
#include "data/save_manager.h"
#include "data/text_format.h"
#include "engine/application.h"
#include "engine/debug_log.h"
#include "engine/time.h"
#include "progression/player_still.h"
#include "pvp/canvas_matching_wait.h"
#include "pvp/live_pvp_room.h"
#include "pvp/live_pvp_signal.h"
#include "pvp/live_pvp_system.h"
#include "pvp/pvp_lobby_chat.h"
#include "pvp/pvp_lobby_commands.h"
#include "pvp/pvp_operations.h"
#include "pvp/pvp_seasonal_rewards.h"
#include "shell/game_manager.h"
#include "shell/overlay_manager.h"
#include "ui/builder.h"
#include "ui/text.h"
#include "ui/widgets.h"
#include "world/village_screen.h"

namespace {

// Takes the player from opening the lobby to a joined or hosted match. Enabling it loads the
// record and then dresses the figure; Fight starts a chain of callbacks: connection check, loadout
// checks, server time and clean-up, room query, then a reservation or an own room. The steps share
// the search flags and the candidate list, which EndSearch resets, while Update and the battle
// callback finish what a join began. Callbacks hold a Ref and look the lobby up again, since it
// may be gone when an answer arrives. Server time must be known before rooms are searched, because
// they are judged by it.
int RecordCount(const std::optional<docdb::Document>& user, const char* field) {
    // Asking for wins reads the path online_pvp.wins; a user without a document or without that
    // field counts 0, so a new player's record shows 0.
    const docdb::Value* value = user ? docdb::FindPath(*user, std::string("online_pvp.") + field) : nullptr;
    return value ? value->ToInt32() : 0;
}

// Looks up the equipped ids until one is of the trigger kind. An id the manager does not know is
// no match, and without a manager the answer is false, so the check then refuses nobody.
bool HoldsTriggerSusanoo(const PlayerData& played) {
    const JutsuManager* jutsus = JutsuManager::Instance;
    if (!jutsus) return false;
    return std::any_of(played.equippedJutsus.begin(), played.equippedJutsus.end(), [jutsus](const std::string& id) {
        const std::optional<SOJutsu> jutsu = jutsus->GetJutsuById(id);
        return jutsu && jutsu->susanooType == SusanooType::Trigger;
    });
}

void Loading(const std::string& text) {
    if (GameManager* manager = GameManager::Instance) manager->ShowLoading(text);
}

// Needs no lobby, so a callback whose lobby is gone can still take the loading screen down;
// otherwise it would stay over whatever is shown next.
void StopLoading() {
    if (GameManager* manager = GameManager::Instance) manager->HideLoading();
}

}  // namespace

CanvasLivePvp* CanvasLivePvp::Build(engine::GameObject* parent) {
    using namespace ui;
    namespace pal = build::palette;
    auto* root = build::Fill(parent, "CanvasLivePvp");
    root->AddComponent<Image>()->color = pal::kInk;
    auto* lobby = root->AddComponent<CanvasLivePvp>();
    // The listeners below capture this Ref rather than the raw pointer: get() is tested at each
    // press, and a destroyed lobby makes the press do nothing.
    engine::Ref<CanvasLivePvp> self = lobby->RefAs(lobby);
    build::Label(root, "Title", {0, 75, 1000, 110}, "Live PvP", 64, TextAlign::MiddleCenter, {0.5f, 0})->color = pal::kGold;
    // The figure stands on the left, where it stands in the village, the chat beside it, and
    // the record and the controls keep right. The figure is moved under this spot once dressed:
    // the village draws it beneath its interiors, so there it would stay hidden by this lobby.
    lobby->figureSpot = build::Node(root, "FigureSpot", {-640, 90, 360, 540});
    // Below the player's status bar, which stays over the lobby.
    lobby->chat = PvpLobbyChat::Build(root, "LobbyChat", -200, 120, 440, 640);
    auto* record = build::Panel(root, "Record", {420, -60, 760, 300}, pal::kPanel);
    record->GetComponent<Image>()->cornerRadius = 16;
    build::Label(record, "WinsLabel", {-200, -60, 300, 70}, "Wins", 40)->color = pal::kMuted;
    build::Label(record, "LossesLabel", {200, -60, 300, 70}, "Losses", 40)->color = pal::kMuted;
    lobby->wins = build::Label(record, "Wins", {-200, 40, 300, 100}, "0", 64);
    lobby->losses = build::Label(record, "Losses", {200, 40, 300, 100}, "0", 64);
    lobby->wins->color = lobby->losses->color = pal::kText;
    lobby->btnFight = build::TextButton(root, "BtnFight", {420, 230, 420, 130}, "Fight", pal::kAccent, 56);
    lobby->btnFight->onClick.AddListener([self] {
        if (CanvasLivePvp* open = self.get()) open->Fight();
    });
    lobby->btnClose = build::TextButton(root, "BtnClose", {-170, -90, 280, 90}, "Close", pal::kButton, 36, {1, 1});
    lobby->btnClose->onClick.AddListener([self] {
        if (CanvasLivePvp* open = self.get()) open->gameObject()->SetActive(false);
    });
    lobby->btnSeasonRewards =
        build::TextButton(root, "BtnSeasonRewards", {420, 370, 420, 96}, "Season Rewards", pal::kButton, 36);
    lobby->btnSeasonRewards->onClick.AddListener([self] {
        CanvasLivePvp* open = self.get();
        if (open && open->pvpSeasonalRewards) open->pvpSeasonalRewards->Show(open->onlineWins);
    });
    lobby->pvpSeasonalRewards = PvpSeasonalRewards::Build(root);
    lobby->canvasMatchingWait = CanvasMatchingWait::Build(root, [self] {
        if (CanvasLivePvp* open = self.get()) open->AbortWait();
    });
    root->SetActive(false);
    return lobby;
}

// ---- Life cycle ----------------------------------------------------------------------------

void CanvasLivePvp::Awake() {
    // Leaving the app while waiting in an own room gives the room up: nobody would answer it.
    engine::Ref<CanvasLivePvp> self = RefAs(this);
    // One check serves both listeners. It acts only with the lobby and its overlay visible and a
    // room id known, so leaving the app while rooms are still being searched cancels nothing here.
    auto cancelWhileWaiting = [self] {
        CanvasLivePvp* lobby = self.get();
        if (!lobby || !lobby->gameObject()->activeInHierarchy() || !lobby->canvasMatchingWait ||
            !lobby->canvasMatchingWait->IsShown())
            return;
        const LivePvpSystem* match = LivePvpSystem::Instance;
        if (match && !match->roomId.empty()) lobby->CancelMatchmaking();
    };
    pauseListener_ = engine::Application::AddPauseListener([cancelWhileWaiting](bool) { cancelWhileWaiting(); });
    quitListener_ = engine::Application::AddQuitListener(cancelWhileWaiting);
}

void CanvasLivePvp::Start() {
    announceTimer = kAnnounceEvery;
    if (LivePvpSystem* match = LivePvpSystem::Instance) {
        engine::Ref<CanvasLivePvp> self = RefAs(this);
        // Serves both sides: for the player who joined, EndSearch clears entering_ so Update stops
        // watching; for the one who waited, the overlay goes.
        match->onBattleStart = [self] {
            CanvasLivePvp* lobby = self.get();
            if (!lobby) return;
            lobby->EndSearch();
            if (lobby->canvasMatchingWait) lobby->canvasMatchingWait->Hide();
        };
    }
}

void CanvasLivePvp::OnEnable() {
    FirebaseManager* access = FirebaseManager::Instance;
    if (!access) return;
    Loading("");
    engine::Ref<CanvasLivePvp> self = RefAs(this);
    access->LoadUserDocument([self](std::optional<docdb::Document> user) {
        CanvasLivePvp* lobby = self.get();
        if (!lobby) return StopLoading();
        lobby->onlineWins = RecordCount(user, "wins");
        if (lobby->wins) lobby->wins->text = std::to_string(lobby->onlineWins);
        if (lobby->losses) lobby->losses->text = std::to_string(RecordCount(user, "losses"));
        // Taken down before ShowFigure, which puts up its own loading text and takes it down when
        // the figure is dressed.
        StopLoading();
        lobby->ShowFigure();
    });
}

// The village has one figure: the lobby's goes, and a village still shown stands its own again.
void CanvasLivePvp::OnDisable() {
    // Torn down with the scene: the figure goes with this lobby and the village with them.
    if (!gameObject()->inWorld()) return;
    if (VillageScreen* village = Village()) village->ReturnPlayerStill();
}

void CanvasLivePvp::Update() {
    announceTimer += engine::Time::deltaTime();
    if (!entering_) return;
    const LivePvpSystem* match = LivePvpSystem::Instance;
    if (!match || match->IsDisconnected()) return EndSearch();
    // The reserved room was gone when the join read it, so the controller made it anew and
    // this player hosts it: wait in it like in any own room.
    if (match->isHost) {
        // Clears entering_, so the overlay is shown once and not again every frame.
        EndSearch();
        if (canvasMatchingWait) canvasMatchingWait->Show(kRoomCreated);
    }
}

void CanvasLivePvp::OnDestroy() {
    engine::Application::Remove(pauseListener_);
    engine::Application::Remove(quitListener_);
}

// Climbs from the parent upward, as the lobby sits below the village through the hall; null when
// no ancestor carries the screen, which the callers check.
VillageScreen* CanvasLivePvp::Village() const {
    for (engine::GameObject* up = gameObject()->parent(); up; up = up->parent()) {
        if (auto* village = up->GetComponent<VillageScreen>()) return village;
    }
    return nullptr;
}

void CanvasLivePvp::ShowFigure() {
    Loading(kLoadingPlayer);
    const PlayerData* played = Played();
    // Set before the early return below, so the id is known even when no figure can be shown;
    // CancelMatchmaking hands it to the deletion of the room.
    if (LivePvpSystem* match = LivePvpSystem::Instance) match->myUserId = FirebaseManager::OwnUserId();
    VillageScreen* village = Village();
    if (!village || !played) return StopLoading();
    engine::Ref<CanvasLivePvp> self = RefAs(this);
    village->ShowPlayerStill(played->weaponId, played->clothingId, played->backId, played->accId, played->hairId,
                             played->hairColor, [self] {
                                 if (CanvasLivePvp* lobby = self.get()) lobby->StandFigureInLobby();
                                 StopLoading();
                             });
}

void CanvasLivePvp::StandFigureInLobby() {
    // Dressing may end after the lobby was closed; moving the figure then would take it from the
    // village to a hidden spot.
    if (VillageScreen* village = Village(); village && gameObject()->activeInHierarchy())
        village->StandPlayerStillAt(figureSpot);
}

// ---- Fight ---------------------------------------------------------------------------------

void CanvasLivePvp::Fight() {
    GameManager* manager = GameManager::Instance;
    // searching_ turns away a second press while the first is still waiting for an answer, so it
    // is set before the connection check is asked for.
    if (!manager || searching_) return;
    searching_ = true;
    Loading(kCheckingConnection);
    engine::Ref<CanvasLivePvp> self = RefAs(this);
    manager->EnsureInternetConnection([self] {
        if (CanvasLivePvp* lobby = self.get()) lobby->AfterConnection();
    });
    // Without a connection the manager's error screen ends the session; nothing waits here.
}

void CanvasLivePvp::AfterConnection() {
    // Takes down the text Fight put up. Each refusal below also runs EndSearch, for with
    // searching_ left true the Fight button would stay dead.
    StopLoading();
    const PlayerData* played = Played();
    if (!played) return EndSearch();
    if (!played->recruits.empty()) {
        EndSearch();
        return Notice(kTeammates);
    }
    if (HoldsTriggerSusanoo(*played)) {
        EndSearch();
        return Notice(kSusanoo);
    }
    Loading(kPreparing);
    // CreateRoom ends a search by dropping searching_ alone, so a count of lost races may be left
    // over from the last one.
    lostRaces_ = 0;
    CleanUpStaleRooms();
}

// Resets the search state only; the loading screen and the waiting overlay are left to the caller.
// Calling it twice does no more than calling it once.
void CanvasLivePvp::EndSearch() {
    searching_ = false;
    entering_ = false;
    lostRaces_ = 0;
    candidates_.clear();
}

bool CanvasLivePvp::Excluded(const std::string& id) const {
    // An id is out if it is listed or if IsPvpRoomId refuses it, so a document missing from the
    // list can still be kept out of both clean-up and search.
    return std::find(excludedRoomIds.begin(), excludedRoomIds.end(), id) != excludedRoomIds.end() || !IsPvpRoomId(id);
}

void CanvasLivePvp::CleanUpStaleRooms() { StartRoutine(CleanUpAtServerTime()); }

// Rooms are aged by server time; one that never answers fails the search on the error screen.
// The clean-up asks only for the player's own rooms: another's room is judged by the
// search, which skips it, and by the clean-up command's plan, which alone may prove it stale.
engine::Routine CanvasLivePvp::CleanUpAtServerTime() {
    // Shared with the callback, because the answer may come after the wait has run out and this
    // routine has ended; a late write then lands in memory still held.
    auto answer = std::make_shared<std::optional<ServerTime::DateTime>>();
    ServerTime::Get([answer](ServerTime::DateTime now) { *answer = now; });
    const double until = engine::Time::unscaledTime() + LivePvpSystem::kServerTimeWait;
    const std::optional<ServerTime::DateTime>* got = answer.get();
    co_await engine::Until{[got, until] { return got->has_value() || engine::Time::unscaledTime() >= until; }};
    FirebaseManager* access = FirebaseManager::Instance;
    if (!answer->has_value() || !access) {
        EndSearch();
        StopLoading();
        if (GameManager* manager = GameManager::Instance) manager->ShowError(ErrorCode::SYS_ConnectionTimedout, "", "");
        co_return;
    }
    // Taken once per press of Fight: the retries after a lost race go on with this time, in the
    // room filters and in the reservation alike.
    now_ = docdb::Timestamp::FromDateTime(**answer);
    const std::string own = FirebaseManager::OwnUserId();
    engine::Ref<CanvasLivePvp> self = RefAs(this);
    access->ReadQuery(docdb::Query(std::string(CollectionNames::Pvp)).WhereEqual("host", own).Limit(kOwnRoomsPage),
                      ErrorCode::FBFS_CantGetPvpRoom, [self, own](const std::vector<docdb::Snapshot>& rooms) {
                          CanvasLivePvp* lobby = self.get();
                          FirebaseManager* access = FirebaseManager::Instance;
                          if (!lobby || !access) return;
                          std::vector<std::string> leftovers;
                          for (const docdb::Snapshot& room : rooms) {
                              if (room.exists() && !lobby->Excluded(room.id)) leftovers.push_back(room.id);
                          }
                          // The search goes on without waiting for the deletions.
                          if (!leftovers.empty()) {
                              access->PostCommand(std::make_shared<const PvpRoomCleanUp>(own, lobby->now_, leftovers),
                                                  [](const CommandResult&) {});
                          }
                          // The search may still read a room whose deletion is under way;
                          // OnRoomsLoaded sorts own rooms out, so the player is not paired with
                          // himself.
                          lobby->FindRoom();
                      });
}

void CanvasLivePvp::FindRoom() {
    FirebaseManager* access = FirebaseManager::Instance;
    if (!access) return EndSearch();
    engine::Ref<CanvasLivePvp> self = RefAs(this);
    docdb::Query open(std::string(CollectionNames::Pvp));
    open.WhereEqual("is_full", false).OrderBy("date_created", docdb::Direction::Descending).Limit(kSearchPage);
    access->ReadQuery(std::move(open), ErrorCode::FBFS_CantGetPvpRoom, [self](const std::vector<docdb::Snapshot>& rooms) {
        if (CanvasLivePvp* lobby = self.get()) lobby->OnRoomsLoaded(rooms);
    });
}

// Only a room the reservation would take is a candidate: one without a host, another's
// taken or stale one, or the player's own would be refused again on every search. The stale
// rooms of others met on the way go to the clean-up command, whose plan judges them again.
// A room lost to another joiner passes the search on to the next candidate of the same read.
void CanvasLivePvp::OnRoomsLoaded(const std::vector<docdb::Snapshot>& rooms) {
    const std::string own = FirebaseManager::OwnUserId();
    std::vector<std::string> stale;
    candidates_.clear();
    for (const docdb::Snapshot& room : rooms) {
        if (!room.exists() || Excluded(room.id)) continue;
        const docdb::Document& fields = *room.data;
        // Tested first, so a room lands in one list at most. With a read of own room A and open
        // rooms B and C, stale is {A} and candidates_ is {B, C}; a room that is neither stale, own
        // nor open is passed over.
        if (PvpRoomCleanUp::IsStaleOrOwn(fields, own, now_)) {
            stale.push_back(room.id);
            continue;
        }
        if (PvpRoomReserve::IsOpen(fields, own, now_)) candidates_.push_back(room.id);
    }
    FirebaseManager* access = FirebaseManager::Instance;
    if (access && !stale.empty()) {
        access->PostCommand(std::make_shared<const PvpRoomCleanUp>(own, now_, stale), [](const CommandResult&) {});
    }
    if (candidates_.empty()) return CreateRoom();
    TryNextCandidate();
}

void CanvasLivePvp::TryNextCandidate() {
    // Copied out before the erase, after which a reference to the front would no longer name this
    // room. The list must not be empty; both callers check that.
    const std::string roomId = candidates_.front();
    candidates_.erase(candidates_.begin());
    JoinHostRoom(roomId);
}

void CanvasLivePvp::JoinHostRoom(const std::string& roomId) {
    FirebaseManager* access = FirebaseManager::Instance;
    if (!access) return EndSearch();
    engine::Ref<CanvasLivePvp> self = RefAs(this);
    // Having read the room as open does not hold it; the reservation settles that, and only its
    // Done lets the player enter.
    access->PostCommand(std::make_shared<const PvpRoomReserve>(roomId, FirebaseManager::OwnUserId(), now_),
                        [self, roomId](const CommandResult& r) {
                            CanvasLivePvp* lobby = self.get();
                            if (!lobby) return;
                            if (r.status == CommandResult::Status::Done) {
                                lobby->EnterRoom(roomId);
                                return StopLoading();
                            }
                            if (r.status == CommandResult::Status::Failed) {
                                // The kind's error screen has told the player.
                                lobby->EndSearch();
                                return StopLoading();
                            }
                            // Lost the race: try again, a bounded number of times.
                            if (++lobby->lostRaces_ < kMaxLostRaces) {
                                if (!lobby->candidates_.empty()) return lobby->TryNextCandidate();
                                return lobby->FindRoom();
                            }
                            lobby->EndSearch();
                            StopLoading();
                            Notice(kRoomsTaken);
                        });
}

void CanvasLivePvp::EnterRoom(const std::string& roomId) {
    LivePvpSystem* match = LivePvpSystem::Instance;
    if (!match) return EndSearch();
    entering_ = true;
    // Cleared before the signal, because Update takes a true isHost while entering_ is set to mean
    // that the room was made anew; a value left from an earlier hosted match would be misread.
    match->isHost = false;
    match->SendJoinRoomSignal(roomId, FirebaseManager::OwnUserId());
}

void CanvasLivePvp::CreateRoom() {
    LivePvpSystem* match = LivePvpSystem::Instance;
    const PlayerData* played = Played();
    if (!match || !played) {
        EndSearch();
        return StopLoading();
    }
    match->isHost = false;
    match->SendJoinRoomSignal(LivePvpRoomId(played->name), FirebaseManager::OwnUserId());
    if (canvasMatchingWait) canvasMatchingWait->Show(kRoomCreated);
    AnnounceRoom();
    searching_ = false;
    StopLoading();
}

void CanvasLivePvp::AnnounceRoom() {
    GameManager* manager = GameManager::Instance;
    const PlayerData* played = Played();
    // A lobby opened for testers alone is not announced. The timer starts full, so the first room
    // is announced at once; a second one 25 seconds later finds 25 < 60 and stays silent, without
    // resetting the timer.
    if (!isOpenForPublic || announceTimer < kAnnounceEvery || !manager || !played) return;
    announceTimer = 0;
    // The format puts the color after a #, so an empty name color needs a value in its place;
    // FFFFFF gives white.
    const std::string color = manager->nameColor.empty() ? "FFFFFF" : manager->nameColor;
    manager->PostSystemChatMessage(kAnnouncePrefix + TextFormat::Format(kAnnounceName, color, played->name) +
                                   kAnnounceSuffix);
}

// ---- Cancelling ----------------------------------------------------------------------------

void CanvasLivePvp::AbortWait() {
    OverlayManager* overlay = OverlayManager::Instance;
    if (!overlay) return;
    engine::Ref<CanvasLivePvp> self = RefAs(this);
    overlay->ShowConfirmation(kCancelQuestion, [self] {
        if (CanvasLivePvp* lobby = self.get()) lobby->CancelMatchmaking();
    });
}

void CanvasLivePvp::CancelMatchmaking() {
    // The overlay and the search state go first, so the lobby is usable again even when there is
    // no room to delete and the method returns early.
    if (canvasMatchingWait) canvasMatchingWait->Hide();
    EndSearch();
    LivePvpSystem* match = LivePvpSystem::Instance;
    FirebaseManager* access = FirebaseManager::Instance;
    if (!match || !access || match->roomId.empty()) return;
    const std::string roomId = match->roomId;
    // Stopped ahead of the deletion, so that the removal of the room does not come back through
    // this listener.
    access->StopDocumentListener(roomId);
    match->writeSignal = nullptr;
    PvpOperations(*access).DeletePvpDocument(
        roomId,
        [] {
            // Runs from the deletion's callback and captures no lobby, so it works after the lobby
            // has been closed or destroyed.
            Notice(kAborted);
            if (LivePvpSystem* live = LivePvpSystem::Instance) live->isHost = false;
        },
        match->myUserId);
}
