// The ninja tower's and the raids' leaderboards: the own entry's floors and the reads.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "backend/command_path.h"
#include "backend/firebase_manager.h"

// Adds `floors` to the own entry of tower `tower`'s leaderboard, with the name it shows. The
// result's kTowerEntryNamedField says whether the entry was made by this write.
class TowerFloorGain : public Command {
public:
    TowerFloorGain(int tower, const std::string& userId, std::string name, int floors);
    // The server's: the name is the stored character's, read with the entry.
    TowerFloorGain(int tower, const std::string& userId, int floors);
    CommandKind Kind() const override { return CommandKind::TowerFloor; }
    std::vector<std::string> Reads() const override;
    CommandPlan Plan(const std::vector<docdb::Snapshot>& read) const override;
    std::optional<docdb::Document> Params() const override;

private:
    std::string path_;
    std::string userId_;
    std::optional<std::string> name_;
    int floors_;
};

inline constexpr const char* kTowerEntryNamedField = "named";

// Main thread only; every answer comes on the main thread. Ids that name a document (raid,
// user) must be one path segment; any other fails through the operation's error path unsent.
class LeaderboardOperations {
public:
    explicit LeaderboardOperations(FirebaseManager& access) : access_(access) {}
    using Action = FirebaseManager::Action;
    // The action runs after a successful write; a failure shows FBFS_CantUpdateUser.
    void AddNinjaTowerFloor(int floors, int tower, Action onDone = {});
    // Highest floor first; each element maps the user id to (name, floor).
    void GetNinjaTowerLeaderboard(int tower, FirebaseManager::NamedNumbersCallback callback, int limit);
    // 0 for a player without an entry.
    void LoadNinjaTowerScore(const std::string& userId, int tower, FirebaseManager::IntCallback callback);
    void LoadRaidScore(const std::string& raidId, FirebaseManager::IntCallback callback);

private:
    FirebaseManager& access_;
};
