// The lobby's reservation and clean-up commands.
#include "pvp/pvp_lobby_commands.h"

#include <chrono>

#include "backend/collection_names.h"
#include "backend/firebase_manager.h"
#include "pvp/live_pvp_room.h"

namespace {

std::string TextOf(const docdb::Document& doc, const char* field) {
    const docdb::Value* value = docdb::FindField(doc, field);
    const std::string* text = value ? value->if_text() : nullptr;
    return text ? *text : std::string();
}

}  // namespace

PvpRoomReserve::PvpRoomReserve(const std::string& roomId, const std::string& joinerId)
    : path_(FirebaseManager::DocumentPath(CollectionNames::Pvp, roomId)), joinerId_(joinerId) {}

bool PvpRoomReserve::IsOpen(const docdb::Document& room, const std::string& joinerId) {
    const std::string host = TextOf(room, "host");
    if (host.empty() || host == joinerId || docdb::FindField(room, "guest")) return false;
    const docdb::Value* full = docdb::FindField(room, "is_full");
    return !(full && full->if_bool() && *full->if_bool());
}

CommandPlan PvpRoomReserve::Plan(const std::vector<docdb::Snapshot>& read) const {
    if (read.size() != 1) return docdb::Outcome{docdb::Status::InvalidArgument, "room read missing"};
    if (!read.front().exists()) return CommandRefusal{kNotOpen};
    const docdb::Document& room = *read.front().data;
    if (!joinerId_.empty() && TextOf(room, "host") == joinerId_) return CommandRefusal{kOwnRoom};
    if (joinerId_.empty() || !IsOpen(room, joinerId_)) return CommandRefusal{kNotOpen};
    CommandChange change;
    change.Merge(path_, {{"is_full", true}});
    change.result = {{kPvpRoomReservedField, true}};
    return change;
}

PvpRoomCleanUp::PvpRoomCleanUp(std::string ownerId, docdb::Timestamp now, const std::vector<std::string>& roomIds)
    : ownerId_(std::move(ownerId)), now_(now) {
    for (const std::string& id : roomIds) {
        if (paths_.size() == kMaxRooms) break;
        if (IsPvpRoomId(id)) paths_.push_back(FirebaseManager::DocumentPath(CollectionNames::Pvp, id));
    }
}

bool PvpRoomCleanUp::IsStaleOrOwn(const docdb::Document& room, const std::string& ownerId, docdb::Timestamp now) {
    if (!ownerId.empty() && TextOf(room, "host") == ownerId) return true;
    const docdb::Value* created = docdb::FindField(room, "date_created");
    const docdb::Timestamp* at = created ? created->if_timestamp() : nullptr;
    if (!at || !at->IsValid()) return true;
    return now.ToDateTime() - at->ToDateTime() >= std::chrono::minutes(kStaleMinutes);
}

CommandPlan PvpRoomCleanUp::Plan(const std::vector<docdb::Snapshot>& read) const {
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
