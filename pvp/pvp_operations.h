// PvP's reads and writes of the store: opponents, rooms, seasonal rewards and the battle record.
#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "backend/command_path.h"
#include "backend/firebase_manager.h"

// Adds to integer counters of a user document ("online_pvp.wins", "metadata.pvp_coin") in one
// write; the maps holding them are made when missing, the document is not. The result's
// UserChangeCommand::kCount is the first counter's new value.
class PvpRecord : public Command {
public:
    using Counts = std::vector<std::pair<std::string, int>>;
    PvpRecord(const std::string& userId, Counts counts);
    CommandKind Kind() const override { return CommandKind::PvpRecord; }
    std::vector<std::string> Reads() const override { return {path_}; }
    CommandPlan Plan(const std::vector<docdb::Snapshot>& read) const override;

private:
    std::string path_;
    Counts counts_;
};

// Removes a PvP room; removing one that is gone already succeeds. The result's
// kPvpRoomDeletedField says whether the room was there.
class PvpRoomDelete : public Command {
public:
    static constexpr const char* kNotASide = "Only a player of this room can remove it.";

    // `actor` must be the room's "host" or "guest" (a room naming neither is anyone's to remove).
    explicit PvpRoomDelete(const std::string& roomId, std::string actor = FirebaseManager::OwnUserId());
    CommandKind Kind() const override { return CommandKind::PvpRoomDelete; }
    std::vector<std::string> Reads() const override { return {path_}; }
    CommandPlan Plan(const std::vector<docdb::Snapshot>& read) const override;
    std::optional<docdb::Document> Params() const override;

private:
    std::string path_;
    std::string actor_;
};

inline constexpr const char* kPvpRoomDeletedField = "deleted";

// A live match's result on the own user document: +1 to "online_pvp.wins" or
// "online_pvp.losses" and the coins to "metadata.pvp_coin", counted once per room. The room
// last booked is kept beside the counts ("online_pvp.last_room"), so a second end of the
// match, a replayed signal, the panel opened twice or the app left after the panel books
// nothing more and answers kPvpBookedField false. The room is the other player's outside
// input only by its id, which must be one path segment.
class PvpMatchResult : public Command {
public:
    static constexpr int kMaxCoins = 60;
    static constexpr const char* kLastRoomField = "online_pvp.last_room";
    static constexpr const char* kCoinsOutOfRange = "the PvP coins of a match are out of range";
    static constexpr const char* kNoRoom = "a match result names no room";

    PvpMatchResult(const std::string& userId, std::string roomId, bool win, int coins);
    CommandKind Kind() const override { return CommandKind::PvpMatchResult; }
    std::vector<std::string> Reads() const override { return {path_}; }
    CommandPlan Plan(const std::vector<docdb::Snapshot>& read) const override;
    std::optional<docdb::Document> Params() const override;

private:
    std::string path_;
    std::string roomId_;
    bool win_;
    int coins_;
};

inline constexpr const char* kPvpBookedField = "booked";

// An arena win on the own user document. Counted, it raises "offline_pvp.wins" and
// "offline_pvp.savings" by 1 together; at most kDailyCap wins are counted a server day,
// whatever the device believes, kept in the map kTodayField ("day", "wins") beside
// "offline_pvp". A character whose stored "level" is below kMinLevel counts none. Either
// limit is a refusal; the result's kCountedField says the win counted and kTodayWinsField
// how many have that day.
class OfflinePvpWin : public Command {
public:
    static constexpr int kDailyCap = 24;
    static constexpr int kMinLevel = 20;
    static constexpr const char* kTodayField = "offline_pvp_today";
    static constexpr const char* kTodayWinsField = "wins";
    static constexpr const char* kCountedField = "counted";
    static constexpr const char* kCapReached = "the day's counted arena wins are used up";
    static constexpr const char* kBelowLevel = "arena wins count from level 20";

    OfflinePvpWin(const std::string& userId, int day);
    CommandKind Kind() const override { return CommandKind::OfflinePvpWin; }
    std::vector<std::string> Reads() const override { return {path_}; }
    CommandPlan Plan(const std::vector<docdb::Snapshot>& read) const override;
    std::optional<docdb::Document> Params() const override;
    // The wins counted on `day` by the stored map; another day's count is 0.
    static int CountedOn(const docdb::Document& user, int day);

private:
    std::string path_;
    int day_;
};

// Main thread only; every answer comes on the main thread. The battle record's writes are
// only logged when they fail, and their actions run only after success.
class PvpOperations {
public:
    explicit PvpOperations(FirebaseManager& access) : access_(access) {}
    using Action = FirebaseManager::Action;

    void GetPvpPlayers(FirebaseManager::QueryResultCallback callback);
    // A room id must be one path segment; any other fails through the error path unsent.
    // `player`: the side of the room this game plays (empty: the played character).
    void DeletePvpDocument(const std::string& documentId, Action onDone = {}, const std::string& player = {});
    void LoadPvpSeasonalRewards(FirebaseManager::DocumentCallback callback);
    // Offline opponents: ids of complete, unbanned players of that level (at most 20 read),
    // without the player and the whitelisted ids; onFail (may be empty) when none remain.
    void FindUsersByLevel(int level, FirebaseManager::TextListCallback onSuccess, Action onFail = {});

    // The own battle record.
    void IncrementOnlinePvpWins(Action onDone = {});
    void AddOnlinePvpLoss(Action onDone = {});
    void AddOfflinePvpLoss(Action onDone = {});
    // One write raising "offline_pvp.savings" and "offline_pvp.wins" by 1 together, when the
    // win counts on server day `day` (OfflinePvpWin); onDone only after a counted win.
    void RecordOfflinePvpWin(int day, Action onDone = {});
    // After the device binding check, with a read of its own whose failure is only logged.
    void AddPvpCoin(int amount, Action onDone = {});
    // The live match's result for `roomId`, once (PvpMatchResult); `onDone` gets whether this
    // call booked it, and runs on failure too (false), so a screen waiting on it goes on.
    void BookLiveMatch(const std::string& roomId, bool win, int coins, std::function<void(bool booked)> onDone = {});

private:
    FirebaseManager& access_;
};
