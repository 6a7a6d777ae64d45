// The lobby's writes to the rooms: the reservation of an open room and the clean-up of rooms.
#pragma once

#include <string>
#include <vector>

#include "backend/command_path.h"
#include "docdb/value.h"

// Takes a room for a joiner by setting "is_full" true, while it is still open: it exists,
// has a "host" that is not the joiner, no "guest" and "is_full" not true. Two joiners racing
// for one room are decided here, inside the store's transaction; the loser is refused.
class PvpRoomReserve : public Command {
public:
    PvpRoomReserve(const std::string& roomId, const std::string& joinerId);
    CommandKind Kind() const override { return CommandKind::PvpRoomReserve; }
    std::vector<std::string> Reads() const override { return {path_}; }
    CommandPlan Plan(const std::vector<docdb::Snapshot>& read) const override;

    static constexpr const char* kNotOpen = "The room is no longer open.";
    static constexpr const char* kOwnRoom = "A host cannot reserve its own room.";

    // Whether a room's fields leave it open for `joinerId`.
    static bool IsOpen(const docdb::Document& room, const std::string& joinerId);

private:
    std::string path_;
    std::string joinerId_;
};

// Deletes, among the named rooms, those created 30 minutes or more before `now` (or with no
// creation time to age them by) and those whose host is `ownerId`. Each room is judged again
// by what the transaction reads, so a room made afresh under the id, or another's since,
// stays. The result's kPvpRoomsDeletedField counts the rooms deleted.
class PvpRoomCleanUp : public Command {
public:
    static constexpr int kStaleMinutes = 30;
    // Rooms judged by one command at most; a lobby names the rest in the next search.
    static constexpr std::size_t kMaxRooms = 50;

    PvpRoomCleanUp(std::string ownerId, docdb::Timestamp now, const std::vector<std::string>& roomIds);
    CommandKind Kind() const override { return CommandKind::PvpRoomCleanUp; }
    std::vector<std::string> Reads() const override { return paths_; }
    CommandPlan Plan(const std::vector<docdb::Snapshot>& read) const override;

    // Whether the clean-up deletes a room of these fields.
    static bool IsStaleOrOwn(const docdb::Document& room, const std::string& ownerId, docdb::Timestamp now);

private:
    std::string ownerId_;
    docdb::Timestamp now_;
    std::vector<std::string> paths_;
};

inline constexpr const char* kPvpRoomReservedField = "reserved";
inline constexpr const char* kPvpRoomsDeletedField = "deleted";
