// The room's commands, and the match controller's create, join, listen, write and delete.
#include "pvp/live_pvp_room.h"

#include <array>
#include <memory>
#include <optional>

#include "backend/collection_names.h"
#include "backend/firebase_manager.h"
#include "backend/server_time.h"
#include "data/resource_manager.h"
#include "engine/debug_log.h"
#include "engine/time.h"
#include "pvp/live_pvp_system.h"
#include "pvp/pvp_operations.h"
#include "shell/game_manager.h"

namespace {

// Brings two players into one room document, making it when it is missing, and carries their
// signals through it. Three commands read the room and decide in Plan whether to refuse it, leave
// it as it is or write. The match controller tries a join first, creates the room only when the
// join finds none, and starts listening once either is done. Listening installs writeSignal, whose
// calls queue in outgoing_ and are posted one at a time, while snapshots of the room go on to
// OnRoomSnapshot. Disconnect and DeleteRoom both stop the listener and empty that queue.
constexpr std::array<std::string_view, 4> kFixedDocuments = {"test", "seasonal_rewards", "lobby_chat", "config"};
// Set at creation and by the lobby's reservation only.
constexpr std::array<std::string_view, 5> kRoomFields = {"host", "guest", "date_created", "is_full", "battleback_id"};
// EncodeLivePvpSignal sends these same four as 0 with "turn_clear". A flag of the other side that
// is sent there but not listed here makes PvpRoomSignal::Plan refuse the whole signal.
constexpr std::array<std::string_view, 4> kClearedFlags = {"turn_change_host", "turn_change_guest",
                                                           "jutsu_load_finish_host", "jutsu_load_finish_guest"};
constexpr const char* kJoinRoom = "join_room";

template <std::size_t N>
bool OneOf(const std::array<std::string_view, N>& names, std::string_view name) {
    for (std::string_view n : names) {
        if (n == name) return true;
    }
    return false;
}

std::string RoomPath(const std::string& roomId) { return FirebaseManager::DocumentPath(CollectionNames::Pvp, roomId); }

// A missing field and one that is not text both come back empty, so a caller that must tell them
// apart looks the field up as well, as PvpRoomJoin::Plan does for "guest".
std::string TextOf(const docdb::Document& doc, const char* field) {
    const docdb::Value* value = docdb::FindField(doc, field);
    const std::string* text = value ? value->if_text() : nullptr;
    return text ? *text : std::string();
}

// The side a field names ("host", "guest"), or empty for a field of neither.
std::string_view SideOf(std::string_view field) {
    for (std::string_view side : {std::string_view("host"), std::string_view("guest")}) {
        // The size tests ask for more than the mark itself: "turn_change_guest" gives "guest" and
        // "host_total_damage_done" gives "host", while a bare "_host" names no side. The returned
        // views point at literals, so they stay valid after the call.
        const std::string suffix = "_" + std::string(side);
        const std::string prefix = std::string(side) + "_";
        if (field.size() > suffix.size() && field.ends_with(suffix)) return side;
        if (field.size() > prefix.size() && field.starts_with(prefix)) return side;
    }
    return {};
}

bool IsZero(const docdb::Value& value) { return value.if_int() && *value.if_int() == 0; }

// Whether `value` stands in the room already: a map field by field (a merge keeps the
// stored map's other fields), anything else whole.
bool Stored(const docdb::Document& room, const std::string& field, const docdb::Value& value) {
    const docdb::Value* stored = docdb::FindField(room, field);
    if (!stored) return false;
    const docdb::Map* map = value.if_map();
    const docdb::Map* storedMap = stored->if_map();
    // {a: 1} stands in a stored {a: 1, b: 2}, but {a: 1, b: 2} does not stand in a stored {a: 1}.
    if (!map || !storedMap) return *stored == value;
    for (const auto& [key, inner] : *map) {
        auto it = storedMap->find(key);
        if (it == storedMap->end() || !(it->second == inner)) return false;
    }
    return true;
}

// A payload that cannot stand twice by chance: a map with its random key, or a list of
// entries that each hold one.
bool Keyed(const docdb::Value& value) {
    if (const docdb::Map* map = value.if_map()) return map->count("random_key") != 0;
    return value.if_list() != nullptr;
}

}  // namespace

// SendJoinRoomSignal asks this before it touches the collection and DeleteRoom before it deletes,
// so "config" or "lobby_chat" is neither joined nor removed as a room.
bool IsPvpRoomId(std::string_view id) { return FirebaseManager::IsDocumentId(id) && !OneOf(kFixedDocuments, id); }

PvpRoomCreate::PvpRoomCreate(const std::string& roomId, const std::string& hostId, int battleBackId,
                             std::optional<docdb::Timestamp> created)
    : path_(RoomPath(roomId)) {
    // There is no "guest" field on purpose of the join: PvpRoomJoin takes the mere presence of
    // one, even an empty text, as a taken place. "host" and "signal" must both be filled, because
    // the listener drops a room that lacks either.
    room_ = {{"host", hostId},
             {"signal", kJoinRoom},
             {"turn_change_host", 0},
             {"turn_change_guest", 0},
             {"is_full", false},
             {"battleback_id", battleBackId}};
    // Without a date these three fields are left out of the document altogether rather than stored
    // empty.
    if (created) {
        room_["date_created"] = *created;
        room_["jutsu_load_finish_host"] = 0;
        room_["jutsu_load_finish_guest"] = 0;
    }
}

// Refuses when the id is taken, which Create answers by joining that room instead. The single
// snapshot matches the single path of Reads.
CommandPlan PvpRoomCreate::Plan(const std::vector<docdb::Snapshot>& read) const {
    if (read.size() != 1) return docdb::Outcome{docdb::Status::InvalidArgument, "room read missing"};
    if (read.front().exists()) return CommandRefusal{kRoomTaken};
    CommandChange change;
    change.Set(path_, room_);
    change.result = {{kPvpRoomCreatedField, true}};
    return change;
}

PvpRoomJoin::PvpRoomJoin(const std::string& roomId, const std::string& guestId)
    : path_(RoomPath(roomId)), guestId_(guestId) {}

// The order of the tests matters: a missing room comes first because it alone lets the controller
// create one, and the same guest is recognised before the test for a full room, which would
// otherwise turn a repeated join away.
CommandPlan PvpRoomJoin::Plan(const std::vector<docdb::Snapshot>& read) const {
    if (read.size() != 1) return docdb::Outcome{docdb::Status::InvalidArgument, "room read missing"};
    if (!read.front().exists()) return CommandRefusal{kRoomGone};
    const docdb::Document& room = *read.front().data;
    if (TextOf(room, "host") == guestId_) return CommandRefusal{kOwnRoom};
    const std::string guest = TextOf(room, "guest");
    if (guest == guestId_) {
        // The change holds no write, only the answer, so the other device gets no second
        // "join_room".
        CommandChange none;
        none.result = {{kPvpRoomJoinedField, false}};
        return none;
    }
    // TextOf gives empty for a "guest" that is not text, so the field's presence is tested too:
    // any stored "guest" counts as a taken place.
    if (!guest.empty() || docdb::FindField(room, "guest")) return CommandRefusal{kRoomFull};
    CommandChange change;
    // A merge leaves the host, the flags and the battle back as the creator wrote them.
    change.Merge(path_, {{"guest", guestId_}, {"signal", kJoinRoom}});
    change.result = {{kPvpRoomJoinedField, true}};
    return change;
}

PvpRoomSignal::PvpRoomSignal(const std::string& roomId, const std::string& writerId, const std::string& signal,
                             docdb::Map fields)
    : path_(RoomPath(roomId)), writerId_(writerId), signal_(signal), fields_(std::move(fields)) {}

// Finds the writer's side from the stored room, checks each field against that side, then decides
// whether the signal has to be written at all. One field out of place refuses the whole signal, so
// the room never gets part of one.
CommandPlan PvpRoomSignal::Plan(const std::vector<docdb::Snapshot>& read) const {
    if (read.size() != 1) return docdb::Outcome{docdb::Status::InvalidArgument, "room read missing"};
    if (!read.front().exists()) return CommandRefusal{PvpRoomJoin::kRoomGone};
    const docdb::Document& room = *read.front().data;
    std::string_view side;
    // An empty id must not match: TextOf gives empty while the room has no guest, and an empty
    // writer would then pass as that guest.
    if (!writerId_.empty() && TextOf(room, "host") == writerId_) side = "host";
    else if (!writerId_.empty() && TextOf(room, "guest") == writerId_) side = "guest";
    else return CommandRefusal{kNotAPlayer};
    // "join_room" belongs to PvpRoomCreate and PvpRoomJoin, so it is refused here even from a
    // player of the room.
    if (!FirebaseManager::IsPlainFieldName(signal_) || signal_ == kJoinRoom) return CommandRefusal{kNotOwnField};

    bool keyed = false;
    // Starts from the signal's name and stays true only while each field is found stored with the
    // same value.
    bool stored = TextOf(room, "signal") == signal_;
    for (const auto& [field, value] : fields_) {
        // `fields` must not hold "signal" itself, though the map from EncodeLivePvpSignal does;
        // the name comes in separately and is put in below.
        if (field == "signal" || OneOf(kRoomFields, field) || !FirebaseManager::IsPlainFieldName(field))
            return CommandRefusal{kNotOwnField};
        const std::string_view named = SideOf(field);
        // The value must be the integer 0: a guest may send "turn_change_host" as 0 with
        // "turn_clear", but not as 1 and not with another signal.
        const bool cleared = signal_ == "turn_clear" && OneOf(kClearedFlags, field) && IsZero(value);
        if (!named.empty() && named != side && !cleared) return CommandRefusal{kNotOwnField};
        // A field of neither side has to be a map or a list. For a host's turn change,
        // "turn_change" passes as a map and "turn_change_host" = 1 passes as the host's own flag.
        if (named.empty() && !value.if_map() && !value.if_list()) return CommandRefusal{kNotOwnField};
        keyed = keyed || Keyed(value);
        stored = stored && Stored(room, field, value);
    }
    CommandChange change;
    change.result = {{kPvpRoomWrittenField, !(keyed && stored)}};
    // Both conditions are needed. A flag at 1 may stand from an earlier write, so without a keyed
    // payload a match proves nothing and the signal is written again; "turn_clear" therefore goes
    // out each time, with the same zeros.
    if (keyed && stored) return change;
    docdb::Document update = fields_;
    update["signal"] = signal_;
    change.Merge(path_, std::move(update));
    return change;
}

// ---- The match controller's room ------------------------------------------------------

void LivePvpSystem::SendJoinRoomSignal(const std::string& room, const std::string& ownId) {
    // The ids are stored before they are tested, because the commands, the listener and the log
    // messages read them from the object.
    roomId = room;
    myUserId = ownId;
    SetMyTotalDamageDealt(0);
    battleStarted_ = firstTurnPrepared_ = firstTurnStarted_ = ended_ = false;
    turnPairOpen_ = true;
    // A new room is a new connection: an earlier match's disconnect does not silence it.
    disconnected_ = false;
    // disconnected_ has to be false by now: Disconnect returns at once when it is set, and a bad
    // id would then go unreported.
    if (!IsPvpRoomId(room) || !FirebaseManager::IsDocumentId(ownId)) return Disconnect("not a room: " + room);
    JoinOrCreate(true, 0);
}

// `mayCreate` is false when a creation has just found the room taken, which keeps join and
// creation from calling each other without end. `attempt` allows one repeat: a failure at 0 posts
// again with 1, and a failure at 1 disconnects.
void LivePvpSystem::JoinOrCreate(bool mayCreate, int attempt) {
    FirebaseManager* access = FirebaseManager::Instance;
    if (!access) return Disconnect("no access layer");
    // The answer comes later, when the match may be gone. The callback goes through this handle
    // and does nothing if it yields null.
    auto self = RefAs(this);
    access->PostCommand(std::make_shared<const PvpRoomJoin>(roomId, myUserId), [self, mayCreate, attempt](const CommandResult& r) {
        LivePvpSystem* match = self.get();
        if (!match) return;
        if (r.status == CommandResult::Status::Done) return match->ListenToRoom();
        if (r.status == CommandResult::Status::Refused && r.reason == PvpRoomJoin::kRoomGone && mayCreate)
            return match->CreateRoom();
        if (r.status == CommandResult::Status::Failed && attempt == 0) return match->JoinOrCreate(mayCreate, 1);
        match->Disconnect("join of " + match->roomId + ": " + r.reason);
    });
}

void LivePvpSystem::CreateRoom() {
    ResourceManager* resources = ResourceManager::Instance;
    // Picked once and kept in the object, so a repeated creation sends the same battle back.
    battleBackId = resources ? resources->GetRandomBattleBackId() : 0;
    if (!useLobby) return Create(std::nullopt, true, 0);
    StartRoutine(CreateAtServerTime());
}

// Server time gives up without a word after its retries, so the wait has its own bound; an
// answer that comes after it is dropped.
engine::Routine LivePvpSystem::CreateAtServerTime() {
    // The callback shares ownership, so an answer after the time limit still writes into a live
    // optional, which nobody reads any more.
    auto answer = std::make_shared<std::optional<ServerTime::DateTime>>();
    ServerTime::Get([answer](ServerTime::DateTime now) { *answer = now; });
    // Unscaled time keeps the limit the same when the game is paused or slowed.
    const double until = engine::Time::unscaledTime() + kServerTimeWait;
    // The frame keeps `answer` alive across the wait; the predicate only looks at it.
    const std::optional<ServerTime::DateTime>* got = answer.get();
    co_await engine::Until{[got, until] { return got->has_value() || engine::Time::unscaledTime() >= until; }};
    // Tests the answer and not the clock, so one that arrives just as the time runs out still
    // counts.
    if (!answer->has_value()) {
        if (GameManager* manager = GameManager::Instance) manager->ShowError(ErrorCode::SYS_ConnectionTimedout, "", "");
        co_return Disconnect("no server time to date room " + roomId + " by");
    }
    Create(docdb::Timestamp::FromDateTime(**answer), true, 0);
}

// A refusal leads to a join when `mayJoin` allows it, a first failure to one repeat with the same
// date, and anything else to a disconnect.
void LivePvpSystem::Create(std::optional<docdb::Timestamp> created, bool mayJoin, int attempt) {
    FirebaseManager* access = FirebaseManager::Instance;
    if (!access) return Disconnect("no access layer");
    auto self = RefAs(this);
    access->PostCommand(std::make_shared<const PvpRoomCreate>(roomId, myUserId, battleBackId, created),
                        [self, created, mayJoin, attempt](const CommandResult& r) {
                            LivePvpSystem* match = self.get();
                            if (!match) return;
                            if (r.status == CommandResult::Status::Done) {
                                // Set before listening starts, so the first snapshot is handled
                                // with the right side.
                                match->isHost = true;
                                return match->ListenToRoom();
                            }
                            // Someone made it between the join's read and this one: join it.
                            if (r.status == CommandResult::Status::Refused && mayJoin) return match->JoinOrCreate(false, 0);
                            if (r.status == CommandResult::Status::Failed && attempt == 0)
                                return match->Create(created, mayJoin, 1);
                            match->Disconnect("creation of " + match->roomId + ": " + r.reason);
                        });
}

void LivePvpSystem::ListenToRoom() {
    FirebaseManager* access = FirebaseManager::Instance;
    if (!access) return Disconnect("no access layer");
    // Versions are compared within one room only; a number left from an earlier match could hide
    // the new room's first snapshots.
    lastVersion_ = 0;
    isBattleFinish = false;
    auto self = RefAs(this);
    // Signals can be sent through writeSignal only from here on, after the join or creation is
    // done, and until StopListening clears it.
    writeSignal = [self](const std::string& signal, docdb::Map fields) {
        if (LivePvpSystem* match = self.get()) match->WriteRoomSignal(signal, std::move(fields));
    };
    access->ListenToDocument(std::string(CollectionNames::Pvp), roomId, [self](const docdb::Snapshot& s) {
        LivePvpSystem* match = self.get();
        if (!match) return;
        // Noted before the version test, so a repeated snapshot also counts as a sign of life.
        match->lastSnapshotTime = engine::Time::time();
        // A version the listener handed over already is not a new write.
        if (s.version != 0 && s.version <= match->lastVersion_) return;
        // After version 7, another 7 or a 5 is dropped and 8 is taken. Version 0 passes the test
        // and sets the mark back to 0, so whatever number follows is accepted.
        match->lastVersion_ = s.version;
        if (!s.exists()) {
            if (match->onRoomGone) match->onRoomGone();
            return;
        }
        const docdb::Document& room = *s.data;
        if (TextOf(room, "host").empty() || TextOf(room, "signal").empty()) {
            engine::DebugLog::Warning("live pvp room " + match->roomId + " is not a room; version dropped");
            return;
        }
        // The observer sees the room before OnRoomSnapshot acts on it.
        if (match->roomObserver) match->roomObserver(room, s.version);
        match->OnRoomSnapshot(room);
    });
}

void LivePvpSystem::WriteRoomSignal(const std::string& signal, docdb::Map fields) {
    if (disconnected_) return;
    // The signal is queued even when nothing is being posted, because PostNextSignal always works
    // on the front of the queue.
    outgoing_.emplace_back(signal, std::move(fields));
    // One write is out at a time, so signals reach the room in the order they were sent; each one
    // overwrites the field "signal".
    if (!posting_) PostNextSignal(0);
}

void LivePvpSystem::PostNextSignal(int attempt) {
    FirebaseManager* access = FirebaseManager::Instance;
    if (outgoing_.empty() || disconnected_) {
        posting_ = false;
        return;
    }
    if (!access) return Disconnect("no access layer");
    posting_ = true;
    // The front stays queued until its answer, so a repeat can post it again. The command takes
    // its own copies, and clearing the queue meanwhile does not disturb it.
    const auto& [signal, fields] = outgoing_.front();
    auto self = RefAs(this);
    access->PostCommand(std::make_shared<const PvpRoomSignal>(roomId, myUserId, signal, fields),
                        [self, attempt](const CommandResult& r) {
                            LivePvpSystem* match = self.get();
                            // Gone, disconnected or the room left while this write was out.
                            if (!match || match->outgoing_.empty()) return;
                            if (r.status == CommandResult::Status::Failed && attempt == 0) return match->PostNextSignal(1);
                            if (r.status == CommandResult::Status::Failed) {
                                return match->Disconnect("signal " + match->outgoing_.front().first + ": " + r.reason);
                            }
                            // A refused signal is logged and skipped, and the match goes on with
                            // the next one; only a second failure ends it.
                            if (r.status == CommandResult::Status::Refused)
                                engine::DebugLog::Warning("live pvp signal " + match->outgoing_.front().first +
                                                          " not written: " + r.reason);
                            match->outgoing_.pop_front();
                            match->PostNextSignal(0);
                        });
}

void LivePvpSystem::Disconnect(const std::string& why) {
    if (disconnected_) return;
    // Set before anything else, so a further call made during the steps below returns at once and
    // onDisconnect runs once per connection.
    disconnected_ = true;
    outgoing_.clear();
    posting_ = false;
    engine::DebugLog::Warning("live pvp disconnect: " + why);
    StopListening();
    if (onDisconnect) onDisconnect(why);
}

void LivePvpSystem::StopListening() {
    writeSignal = nullptr;
    // roomId is empty before the first join, when there is no listener to stop.
    if (FirebaseManager* access = FirebaseManager::Instance; access && !roomId.empty())
        access->StopDocumentListener(roomId);
}

// Stops listening before the deletion, so the player's own delete does not come back through
// onRoomGone. Unlike Disconnect it leaves disconnected_ alone and does not call onDisconnect.
void LivePvpSystem::DeleteRoom() {
    StopListening();
    outgoing_.clear();
    posting_ = false;
    // SendJoinRoomSignal keeps even an id it turns down, so roomId may name a fixed document here.
    if (!IsPvpRoomId(roomId)) return;
    if (FirebaseManager* access = FirebaseManager::Instance) PvpOperations(*access).DeletePvpDocument(roomId, {}, myUserId);
}
