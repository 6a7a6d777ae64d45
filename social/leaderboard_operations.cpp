// The leaderboards' reads through the access layer and the tower entry's command.
#include "social/leaderboard_operations.h"

#include <algorithm>
#include <memory>
#include <utility>

#include "backend/collection_names.h"

namespace {

// Keeps tower entries at paths such as "ninja_tower/3/leaderboard/" plus the user id, and reads
// them and raid scores back. A floor gain is posted as a command whose Reads names the documents
// and whose Plan turns their snapshots into one merge. The leaderboard query and the single score
// reads go through the access layer directly and hand their callbacks plain names and numbers.
// Tower reads and writes share this path helper, so they agree on where an entry lives.
std::string TowerLeaderboard(int tower) { return "ninja_tower/" + std::to_string(tower) + "/leaderboard"; }

int ScoreOf(const docdb::Snapshot& snapshot, std::string_view field) {
    return snapshot.exists() ? docdb::FieldOrNull(*snapshot.data, field).ToInt32() : 0;
}

}  // namespace

TowerFloorGain::TowerFloorGain(int tower, const std::string& userId, std::string name, int floors)
    : path_(TowerLeaderboard(tower) + "/" + userId), userId_(userId), name_(std::move(name)), floors_(floors) {}

// Leaves name_ empty, which is what makes Reads ask for the user document and Plan take the name
// from it.
TowerFloorGain::TowerFloorGain(int tower, const std::string& userId, int floors)
    : path_(TowerLeaderboard(tower) + "/" + userId), userId_(userId), floors_(floors) {}

std::vector<std::string> TowerFloorGain::Reads() const {
    if (name_) return {path_};
    // The order is fixed: Plan takes the first snapshot as the entry and the second as the user.
    return {path_, FirebaseManager::DocumentPath(FirebaseManager::kUsersCollection, userId_)};
}

CommandPlan TowerFloorGain::Plan(const std::vector<docdb::Snapshot>& read) const {
    // Guards the indexing below: read[1] and read.front() are used only once the count matches
    // what Reads asked for.
    if (read.size() != Reads().size()) return docdb::Outcome{docdb::Status::InvalidArgument, "the gain's reads do not match"};
    std::string name;
    if (name_) {
        name = *name_;
    } else if (read[1].exists()) {
        name = docdb::FieldOrNull(*read[1].data, "name").ToText();
    } else {
        // Without a stored user there is no name to show, so the plan ends with no entry written.
        return MissingOwnUser();
    }
    CommandChange change;
    // The floors are added to the stored number, so a gain of 2 on an entry at 7 gives 9. The name
    // is written with every gain, so an entry takes up a changed name at the next one.
    change.Merge(path_, {{"floor", docdb::Increment(floors_)}, {"user_id", userId_}, {"name", std::move(name)}});
    change.result = {{kTowerEntryNamedField, !read.front().exists()}};
    return change;
}

void LeaderboardOperations::AddNinjaTowerFloor(int floors, int tower, Action onDone) {
    auto command = std::make_shared<const TowerFloorGain>(tower, FirebaseManager::OwnUserId(), FirebaseManager::OwnName(), floors);
    access_.PostCommand(command, [onDone = std::move(onDone)](const CommandResult& answer) {
        // Any status other than Done skips the action, and so does an empty one.
        if (answer.status == CommandResult::Status::Done && onDone) onDone();
    });
}

void LeaderboardOperations::GetNinjaTowerLeaderboard(int tower, FirebaseManager::NamedNumbersCallback callback, int limit) {
    docdb::Query query(TowerLeaderboard(tower));
    // A negative limit is raised to 0 before the cast; as an unsigned size, -1 would become a huge
    // limit.
    query.OrderBy("floor", docdb::Direction::Descending).Limit(static_cast<std::size_t>(std::max(limit, 0)));
    access_.ReadQuery(std::move(query), ErrorCode::FBFS_CantGetNinjaTowerData,
                      [callback = std::move(callback)](const std::vector<docdb::Snapshot>& found) {
                          FirebaseManager::NamedNumbers entries;
                          for (const docdb::Snapshot& s : found) {
                              if (!s.exists()) continue;
                              // Each entry becomes its own one-element map, so the list keeps the
                              // query's order, highest floor first.
                              entries.push_back({{s.id,
                                                  {docdb::FieldOrNull(*s.data, "name").ToText(),
                                                   docdb::FieldOrNull(*s.data, "floor").ToInt32()}}});
                          }
                          // Also runs with an empty list when nothing was found; unlike onDone
                          // above, the callback is not checked, so it must be set.
                          callback(std::move(entries));
                      });
}

void LeaderboardOperations::LoadNinjaTowerScore(const std::string& userId, int tower, FirebaseManager::IntCallback callback) {
    // Checked before the id is joined into the path, where a slash in it would point to a
    // different document.
    if (!FirebaseManager::IsDocumentId(userId))
        return FirebaseManager::FailUnsent(ErrorCode::FBFS_CantGetNinjaTowerData, "Read of tower score " + userId);
    access_.ReadDocument(TowerLeaderboard(tower) + "/" + userId, ErrorCode::FBFS_CantGetNinjaTowerData,
                         [callback = std::move(callback)](const docdb::Snapshot& s) { callback(ScoreOf(s, "floor")); });
}

void LeaderboardOperations::LoadRaidScore(const std::string& raidId, FirebaseManager::IntCallback callback) {
    if (!FirebaseManager::IsDocumentId(raidId)) {
        return FirebaseManager::FailUnsent(ErrorCode::FBFS_CantGetBossRaidDataLeaderboard, "Read of raid score " + raidId);
    }
    // Reads only the own player's entry, under the raid's "leaderboard"; its number is in "score",
    // where tower entries use "floor".
    access_.ReadDocument(FirebaseManager::DocumentPath(CollectionNames::Raids, raidId, "leaderboard",
                                                       FirebaseManager::OwnUserId()),
                         ErrorCode::FBFS_CantGetBossRaidDataLeaderboard,
                         [callback = std::move(callback)](const docdb::Snapshot& s) { callback(ScoreOf(s, "score")); });
}
