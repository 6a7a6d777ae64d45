// The lobby's reservation and clean-up commands.
#include "pvp/pvp_lobby_commands.h"

#include <algorithm>
#include <cctype>
#include <chrono>

#include "backend/collection_names.h"
#include "backend/firebase_manager.h"
#include "pvp/live_pvp_room.h"
#include "social/chat_text.h"

namespace {

std::string TextOf(const docdb::Document& doc, const char* field) {
    const docdb::Value* value = docdb::FindField(doc, field);
    const std::string* text = value ? value->if_text() : nullptr;
    return text ? *text : std::string();
}

// Null stands for three cases alike: no field, a field of another type and an invalid time. The
// pointer leads into `room`, so it must not outlive that document.
const docdb::Timestamp* CreatedAt(const docdb::Document& room) {
    const docdb::Value* created = docdb::FindField(room, "date_created");
    const docdb::Timestamp* at = created ? created->if_timestamp() : nullptr;
    return at && at->IsValid() ? at : nullptr;
}

}  // namespace

PvpRoomReserve::PvpRoomReserve(const std::string& roomId, const std::string& joinerId, docdb::Timestamp now)
    : path_(FirebaseManager::DocumentPath(CollectionNames::Pvp, roomId)), joinerId_(joinerId), now_(now) {}

// Shared by the caller's own filtering and by Plan, so both judge a room by the same rules.
bool PvpRoomReserve::IsOpen(const docdb::Document& room, const std::string& joinerId, docdb::Timestamp now) {
    const std::string host = TextOf(room, "host");
    // The presence of "guest" closes the room whatever its value. TextOf gives empty text for a
    // missing "host" and for one that is not text, so both count as no host.
    if (host.empty() || host == joinerId || docdb::FindField(room, "guest")) return false;
    const docdb::Value* full = docdb::FindField(room, "is_full");
    if (full && full->if_bool() && *full->if_bool()) return false;
    const docdb::Timestamp* created = CreatedAt(room);
    if (!created || !now.IsValid()) return false;
    const auto age = now.ToDateTime() - created->ToDateTime();
    // Both ends are exclusive: a room made 29 minutes 59 seconds ago is open and one made exactly
    // 30 minutes ago is not; a creation time 59 seconds ahead passes, a full minute ahead does
    // not.
    return age < std::chrono::minutes(kOpenMinutes) && age > -std::chrono::minutes(kClockSlackMinutes);
}

CommandPlan PvpRoomReserve::Plan(const std::vector<docdb::Snapshot>& read) const {
    if (read.size() != 1) return docdb::Outcome{docdb::Status::InvalidArgument, "room read missing"};
    if (!read.front().exists()) return CommandRefusal{kNotOpen};
    const docdb::Document& room = *read.front().data;
    // Tested before IsOpen, which also turns down the joiner's own room and would hide this reason
    // behind kNotOpen.
    if (!joinerId_.empty() && TextOf(room, "host") == joinerId_) return CommandRefusal{kOwnRoom};
    // IsOpen alone would accept an empty joiner, since that differs from every named host.
    if (joinerId_.empty() || !IsOpen(room, joinerId_, now_)) return CommandRefusal{kNotOpen};
    CommandChange change;
    change.Merge(path_, {{"is_full", true}});
    change.result = {{kPvpRoomReservedField, true}};
    return change;
}

PvpRoomCleanUp::PvpRoomCleanUp(std::string ownerId, docdb::Timestamp now, const std::vector<std::string>& roomIds)
    : ownerId_(std::move(ownerId)), now_(now) {
    for (const std::string& id : roomIds) {
        // The limit counts accepted paths, not names given: of 60 ids with 15 malformed, all 45
        // others are kept.
        if (paths_.size() == kMaxRooms) break;
        if (IsPvpRoomId(id)) paths_.push_back(FirebaseManager::DocumentPath(CollectionNames::Pvp, id));
    }
}

bool PvpRoomCleanUp::IsStaleOrOwn(const docdb::Document& room, const std::string& ownerId, docdb::Timestamp now) {
    // Without the empty test, an empty owner would match every room that has no host text.
    // Ownership comes before age, so an own room goes even without a creation time.
    if (!ownerId.empty() && TextOf(room, "host") == ownerId) return true;
    const docdb::Timestamp* at = CreatedAt(room);
    if (!at || !now.IsValid()) return false;
    // Meets IsOpen's limit without a gap: at exactly 30 minutes a room stops being open and
    // becomes stale.
    return now.ToDateTime() - at->ToDateTime() >= std::chrono::minutes(kStaleMinutes);
}

CommandPlan PvpRoomCleanUp::Plan(const std::vector<docdb::Snapshot>& read) const {
    // Reads and paths are paired by index below, so their counts must agree.
    if (read.size() != paths_.size()) return docdb::Outcome{docdb::Status::InvalidArgument, "room reads missing"};
    CommandChange change;
    int deleted = 0;
    for (std::size_t i = 0; i < read.size(); ++i) {
        if (!read[i].exists() || !IsStaleOrOwn(*read[i].data, ownerId_, now_)) continue;
        change.Delete(paths_[i]);
        ++deleted;
    }
    change.result = {{kPvpRoomsDeletedField, deleted}};
    return change;
}

namespace {

bool IsKey(const std::string& key) {
    if (key.size() != static_cast<std::size_t>(ChatText::kKeyLength)) return false;
    // The unsigned char parameter matters: std::isalnum is undefined for negative char values,
    // which bytes outside ASCII can be.
    return std::all_of(key.begin(), key.end(), [](unsigned char c) { return std::isalnum(c) != 0; });
}

}  // namespace

PvpLobbyChatPost::PvpLobbyChatPost(std::string userPath, std::string text, std::string key)
    : chatPath_(FirebaseManager::DocumentPath(CollectionNames::Pvp, kPvpLobbyChatId)),
      userPath_(std::move(userPath)),
      text_(std::move(text)),
      key_(std::move(key)) {}

std::shared_ptr<const PvpLobbyChatPost> PvpLobbyChatPost::Player(const std::string& userId, const std::string& message,
                                                                 const std::string& key) {
    // The constructor is private, so std::make_shared could not call it.
    return std::shared_ptr<const PvpLobbyChatPost>(
        new PvpLobbyChatPost(FirebaseManager::DocumentPath(FirebaseManager::kUsersCollection, userId), message, key));
}

std::shared_ptr<const PvpLobbyChatPost> PvpLobbyChatPost::System(const std::string& text, const std::string& key) {
    return std::shared_ptr<const PvpLobbyChatPost>(new PvpLobbyChatPost({}, text, key));
}

// Plan depends on this order: the chat is read[0] and the poster, when there is one, read[1].
std::vector<std::string> PvpLobbyChatPost::Reads() const {
    if (userPath_.empty()) return {chatPath_};
    return {chatPath_, userPath_};
}

std::string PvpLobbyChatPost::PlainMessage(const std::string& message) {
    // Cut first, so text behind the separator uses up none of the length limit.
    const std::string_view shown = ChatText::ShownForm(message);
    return ChatText::SafeTypedText(shown, kMaxMessageLength);
}

CommandPlan PvpLobbyChatPost::Plan(const std::vector<docdb::Snapshot>& read) const {
    if (read.size() != Reads().size()) return docdb::Outcome{docdb::Status::InvalidArgument, "chat reads missing"};
    if (!IsKey(key_)) return docdb::Outcome{docdb::Status::InvalidArgument, "a chat line's key is four letters or digits"};
    const std::string message = PlainMessage(text_);
    // Tested on the cleaned text, so a message that begins with "|@|" is refused as well.
    if (message.empty()) return CommandRefusal{kEmpty};
    std::string line;
    if (userPath_.empty()) {
        line = ChatText::SystemLine(message, key_);
    } else {
        if (!read[1].exists()) return MissingOwnUser();
        const docdb::Document& user = *read[1].data;
        line = ChatText::PlayerLine(TextOf(user, "name_color_active"), TextOf(user, "name"), message, key_);
    }
    const docdb::List* log = read[0].data ? docdb::FieldOrNull(*read[0].data, kPvpLobbyChatLogField).if_list() : nullptr;
    // The whole line is compared, key included: "hi" sent again with a new key is a new line,
    // while a repeat of the same post is found and answered with added false.
    const bool known = log && std::find(log->begin(), log->end(), docdb::Value(line)) != log->end();
    CommandChange change;
    change.result[kPvpLobbyChatAddedField] = !known;
    if (!known) change.Union(chatPath_, kPvpLobbyChatLogField, {line});
    return change;
}
