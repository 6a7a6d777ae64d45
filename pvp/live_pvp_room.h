// A live match's room document: its creation, its guest's join and the signals of its two players.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "backend/command_path.h"
#include "docdb/value.h"

// The collection's fixed documents ("test", "seasonal_rewards", "lobby_chat", "config") and
// ids that are not one path segment are never rooms.
bool IsPvpRoomId(std::string_view id);

// Writes the whole room under an id nobody holds: a second creator would wipe the first one's
// guest and flags. "date_created" and the jutsu loading flags only for a lobby's room.
class PvpRoomCreate : public Command {
public:
    PvpRoomCreate(const std::string& roomId, const std::string& hostId, int battleBackId,
                  std::optional<docdb::Timestamp> created);
    CommandKind Kind() const override { return CommandKind::PvpRoomCreate; }
    std::vector<std::string> Reads() const override { return {path_}; }
    CommandPlan Plan(const std::vector<docdb::Snapshot>& read) const override;
    std::optional<docdb::Document> Params() const override;

    static constexpr const char* kRoomTaken = "The room exists already.";

private:
    std::string path_;
    docdb::Document room_;
};

// The guest's "guest" and "signal" = "join_room". Joining again as the same guest writes
// nothing (a retried join whose first commit landed) and answers kJoinedField false.
class PvpRoomJoin : public Command {
public:
    PvpRoomJoin(const std::string& roomId, const std::string& guestId);
    CommandKind Kind() const override { return CommandKind::PvpRoomJoin; }
    std::vector<std::string> Reads() const override { return {path_}; }
    CommandPlan Plan(const std::vector<docdb::Snapshot>& read) const override;
    std::optional<docdb::Document> Params() const override;

    static constexpr const char* kRoomGone = "The room is gone.";
    static constexpr const char* kOwnRoom = "A host cannot join its own room.";
    static constexpr const char* kRoomFull = "The room has another guest.";

private:
    std::string path_;
    std::string guestId_;
};

// One signal: "signal" and `fields`, merged into the room. The writer must be the room's host
// or guest, and writes only its own side: a field ending in "_host"/"_guest" or starting with
// "host_"/"guest_" names the writer's side (only "turn_clear" resets both sides' turn and
// jutsu loading flags to 0); the room's own fields are never written; every other field is a
// payload (a map or a list). A signal found stored already, random keys and all, is not
// written again (a retried write whose first commit landed) and answers kWrittenField false.
class PvpRoomSignal : public Command {
public:
    PvpRoomSignal(const std::string& roomId, const std::string& writerId, const std::string& signal,
                  docdb::Map fields);
    CommandKind Kind() const override { return CommandKind::PvpRoomSignal; }
    std::vector<std::string> Reads() const override { return {path_}; }
    CommandPlan Plan(const std::vector<docdb::Snapshot>& read) const override;
    std::optional<docdb::Document> Params() const override;

    static constexpr const char* kNotAPlayer = "Only the room's host and guest write signals.";
    static constexpr const char* kNotOwnField = "A side writes only its own signals and flags.";

private:
    std::string path_;
    std::string writerId_;
    std::string signal_;
    docdb::Map fields_;
};

inline constexpr const char* kPvpRoomCreatedField = "created";
inline constexpr const char* kPvpRoomJoinedField = "joined";
inline constexpr const char* kPvpRoomWrittenField = "written";
