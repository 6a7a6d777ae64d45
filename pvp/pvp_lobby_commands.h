// The lobby's writes to the rooms: the reservation of an open room and the clean-up of rooms.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "backend/command_path.h"
#include "docdb/value.h"

// Takes a room for a joiner by setting "is_full" true, while it is still open: it exists,
// has a "host" that is not the joiner, no "guest", "is_full" not true, and was created less
// than 30 minutes before `now` (a host that left long ago would never answer). Two joiners
// racing for one room are decided here, inside the store's transaction; the loser is refused.
class PvpRoomReserve : public Command {
public:
    static constexpr int kOpenMinutes = 30;
    // A creation time this far after `now` is a clock that cannot be trusted: not open.
    static constexpr int kClockSlackMinutes = 1;

    PvpRoomReserve(const std::string& roomId, const std::string& joinerId, docdb::Timestamp now);
    CommandKind Kind() const override { return CommandKind::PvpRoomReserve; }
    std::vector<std::string> Reads() const override { return {path_}; }
    CommandPlan Plan(const std::vector<docdb::Snapshot>& read) const override;
    std::optional<docdb::Document> Params() const override;

    static constexpr const char* kNotOpen = "The room is no longer open.";
    static constexpr const char* kOwnRoom = "A host cannot reserve its own room.";

    // Whether a room's fields leave it open for `joinerId` at `now`.
    static bool IsOpen(const docdb::Document& room, const std::string& joinerId, docdb::Timestamp now);

private:
    std::string path_;
    std::string joinerId_;
    docdb::Timestamp now_;
};

// Deletes, among the named rooms, those whose host is `ownerId` and those created 30 minutes
// or more before `now`. A room with no creation time is not a lobby's: its match controller
// deletes it, so only its own host's clean-up does. Each room is judged again by what the
// transaction reads, so a room made afresh under the id, or another's since, stays. The
// result's kPvpRoomsDeletedField counts the rooms deleted.
class PvpRoomCleanUp : public Command {
public:
    static constexpr int kStaleMinutes = 30;
    // Rooms judged by one command at most; a lobby names the rest in the next search.
    static constexpr std::size_t kMaxRooms = 50;

    PvpRoomCleanUp(std::string ownerId, docdb::Timestamp now, const std::vector<std::string>& roomIds);
    CommandKind Kind() const override { return CommandKind::PvpRoomCleanUp; }
    std::vector<std::string> Reads() const override { return paths_; }
    CommandPlan Plan(const std::vector<docdb::Snapshot>& read) const override;
    std::optional<docdb::Document> Params() const override;

    // Whether the clean-up deletes a room of these fields.
    static bool IsStaleOrOwn(const docdb::Document& room, const std::string& ownerId, docdb::Timestamp now);

private:
    std::string ownerId_;
    docdb::Timestamp now_;
    std::vector<std::string> paths_;
};

inline constexpr const char* kPvpRoomReservedField = "reserved";
inline constexpr const char* kPvpRoomsDeletedField = "deleted";

// A line of the lobby chat's log, added by array union. A player's line is built here from
// the poster's own user document ("name", "name_color_active"), never from what the device
// sends, so nobody posts under another's name or colour; the message is cut at its first
// "|@|" and made plain (no tags, no line breaks, at most kMaxMessageLength code points), so
// the line has exactly one key separator and shows only the tags this plan writes.
class PvpLobbyChatPost : public Command {
public:
    static constexpr std::size_t kMaxMessageLength = 120;
    static constexpr const char* kEmpty = "The message is empty.";

    // `key`: the line's own four letters and digits, drawn by the caller (a plan draws nothing).
    static std::shared_ptr<const PvpLobbyChatPost> Player(const std::string& userId, const std::string& message,
                                                          const std::string& key);
    static std::shared_ptr<const PvpLobbyChatPost> System(const std::string& text, const std::string& key);

    CommandKind Kind() const override { return CommandKind::PvpLobbyChatLine; }
    std::vector<std::string> Reads() const override;
    CommandPlan Plan(const std::vector<docdb::Snapshot>& read) const override;
    std::optional<docdb::Document> Params() const override;

    // The message as the plan writes it into a line.
    static std::string PlainMessage(const std::string& message);

private:
    PvpLobbyChatPost(std::string userPath, std::string text, std::string key);

    std::string chatPath_;
    // Empty for a system line.
    std::string userPath_;
    std::string text_;
    std::string key_;
};

inline constexpr const char* kPvpLobbyChatAddedField = "added";
inline constexpr const char* kPvpLobbyChatId = "lobby_chat";
inline constexpr const char* kPvpLobbyChatLogField = "chat_log";
