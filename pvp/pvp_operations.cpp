// PvP's reads through the access layer and its writes as commands.
#include "pvp/pvp_operations.h"

#include <algorithm>
#include <memory>

#include "backend/collection_names.h"
#include "backend/user_change_command.h"
#include "data/resource_manager.h"
#include "shell/game_utility.h"

namespace {

// A refusal or failure ends here without a call to `onDone`, so callers must not wait on it.
void PostRecord(FirebaseManager& access, PvpRecord::Counts counts, PvpOperations::Action onDone) {
    auto command = std::make_shared<const PvpRecord>(FirebaseManager::OwnUserId(), std::move(counts));
    access.PostCommand(command, [onDone = std::move(onDone)](const CommandResult& answer) {
        if (answer.status == CommandResult::Status::Done && onDone) onDone();
    });
}

}  // namespace

PvpRecord::PvpRecord(const std::string& userId, Counts counts)
    : path_(FirebaseManager::DocumentPath(FirebaseManager::kUsersCollection, userId)), counts_(std::move(counts)) {}

CommandPlan PvpRecord::Plan(const std::vector<docdb::Snapshot>& read) const {
    const docdb::Document* user = OwnUserRead(read);
    // Stops before any write, so the increments cannot bring a user document into being.
    if (!user) return MissingOwnUser();
    CommandChange change;
    // Increments leave the adding to the store; the sum below is worked out only for the answer.
    for (const auto& [field, amount] : counts_) change.Increment(path_, field, amount);
    // Guards front(), which is undefined on an empty list. Just the first counter is reported: 7
    // stored wins and an amount of 1 answer 8.
    if (!counts_.empty()) {
        const auto& [field, amount] = counts_.front();
        change.result = {{UserChangeCommand::kCount, UserChangeCommand::StoredBalance(*user, field) + amount}};
    }
    return change;
}

PvpRoomDelete::PvpRoomDelete(const std::string& roomId, std::string actor)
    : path_(FirebaseManager::DocumentPath(CollectionNames::Pvp, roomId)), actor_(std::move(actor)) {}

CommandPlan PvpRoomDelete::Plan(const std::vector<docdb::Snapshot>& read) const {
    // Sides are checked only when the room exists; with host "A" and guest "B", actor "C" is
    // refused.
    if (read.size() == 1 && read.front().exists()) {
        const std::string host = docdb::FieldOrNull(*read.front().data, "host").ToText();
        const std::string guest = docdb::FieldOrNull(*read.front().data, "guest").ToText();
        if ((!host.empty() || !guest.empty()) && actor_ != host && actor_ != guest) return CommandRefusal{kNotASide};
    }
    CommandChange change;
    // Planned for an absent room too, which lets a repeated removal succeed; the result then says
    // false.
    change.Delete(path_);
    change.result = {{kPvpRoomDeletedField, read.size() == 1 && read.front().exists()}};
    return change;
}

PvpMatchResult::PvpMatchResult(const std::string& userId, std::string roomId, bool win, int coins)
    : path_(FirebaseManager::DocumentPath(FirebaseManager::kUsersCollection, userId)),
      roomId_(std::move(roomId)),
      win_(win),
      coins_(coins) {}

// Input is checked first, then the mark of the last booked room, and only then are writes planned,
// so every early return leaves the document unchanged.
CommandPlan PvpMatchResult::Plan(const std::vector<docdb::Snapshot>& read) const {
    // Both limits are allowed: 0 and 60 pass, -1 and 61 are refused.
    if (coins_ < 0 || coins_ > kMaxCoins) return CommandRefusal{kCoinsOutOfRange};
    if (!FirebaseManager::IsDocumentId(roomId_)) return CommandRefusal{kNoRoom};
    const docdb::Document* user = OwnUserRead(read);
    if (!user) return MissingOwnUser();
    CommandChange change;
    const docdb::Value* last = docdb::FindPath(*user, kLastRoomField);
    // A missing mark, or one that is not text, counts as no earlier booking. A match answers with
    // an empty change, not a refusal, so the command still ends as Done.
    if (last && last->if_text() && *last->if_text() == roomId_) {
        change.result = {{kPvpBookedField, false}};
        return change;
    }
    change.Increment(path_, win_ ? "online_pvp.wins" : "online_pvp.losses", 1);
    // A match worth no coins leaves the coin field untouched.
    if (coins_ > 0) change.Increment(path_, "metadata.pvp_coin", coins_);
    docdb::Document mark;
    // The mark travels in the same change as the counts. Written apart, a failure between the two
    // could leave a counted match unmarked and let a retry count it again.
    PutPath(mark, kLastRoomField, roomId_);
    change.Merge(path_, std::move(mark));
    // The balance is the one read plus this match's coins: 100 stored and 30 won answer 130.
    change.result = {{kPvpBookedField, true},
                     {UserChangeCommand::kCount, UserChangeCommand::StoredBalance(*user, "metadata.pvp_coin") + coins_}};
    return change;
}

OfflinePvpWin::OfflinePvpWin(const std::string& userId, int day)
    : path_(FirebaseManager::DocumentPath(FirebaseManager::kUsersCollection, userId)), day_(day) {}

int OfflinePvpWin::CountedOn(const docdb::Document& user, int day) {
    const docdb::Value* stored = docdb::FindPath(user, std::string(kTodayField) + ".day");
    const docdb::Value* wins = docdb::FindPath(user, std::string(kTodayField) + "." + kTodayWinsField);
    if (!stored || !wins || stored->ToInt64() != day) return 0;
    // A negative stored count is taken as 0; otherwise -5 would leave room for 29 wins under a cap
    // of 24.
    return std::max(0, wins->ToInt32());
}

CommandPlan OfflinePvpWin::Plan(const std::vector<docdb::Snapshot>& read) const {
    const docdb::Document* user = OwnUserRead(read);
    if (!user) return MissingOwnUser();
    // Worked out before the limits because both refusals report it. With day 10 and 24 wins
    // stored, a win on day 11 finds 0 here and stores day 11 with 1 win.
    const int counted = CountedOn(*user, day_);
    if (docdb::FieldOrNull(*user, "level").ToInt32() < kMinLevel)
        return CommandRefusal{kBelowLevel, {{kCountedField, false}, {kTodayWinsField, counted}}};
    // At 23 the win still counts and stores 24; the next one that day is refused.
    if (counted >= kDailyCap) return CommandRefusal{kCapReached, {{kCountedField, false}, {kTodayWinsField, counted}}};
    CommandChange change;
    change.Increment(path_, "offline_pvp.savings", 1);
    change.Increment(path_, "offline_pvp.wins", 1);
    // The whole map is replaced, so a new day's count starts afresh.
    change.Update(path_, {{kTodayField, docdb::Map{{"day", std::int64_t{day_}}, {kTodayWinsField, counted + 1}}}});
    change.result = {{kCountedField, true}, {kTodayWinsField, counted + 1}};
    return change;
}

void PvpOperations::GetPvpPlayers(FirebaseManager::QueryResultCallback callback) {
    // The query has no filter or limit. The lobby chat and the seasonal rewards are documents of
    // this same collection, so a callback looking for rooms must tell them apart.
    access_.ReadQuery(docdb::Query(std::string(CollectionNames::Pvp)), FirebaseManager::NoFailureCheck,
                      std::move(callback));
}

void PvpOperations::DeletePvpDocument(const std::string& documentId, Action onDone, const std::string& player) {
    // Checked before a path is built from the id. This exit does not call `onDone`.
    if (!FirebaseManager::IsDocumentId(documentId))
        return FirebaseManager::FailUnsent(ErrorCode::FBFS_CantDeleteUser, "Delete of PvP room " + documentId);
    auto command = std::make_shared<const PvpRoomDelete>(documentId, player.empty() ? FirebaseManager::OwnUserId() : player);
    access_.PostCommand(std::move(command), [onDone = std::move(onDone)](const CommandResult& answer) {
        // Runs also when the room was already gone, as the plan treats that as success; a refusal
        // to someone who is not a side does not run it.
        if (answer.status == CommandResult::Status::Done && onDone) onDone();
    });
}

void PvpOperations::LoadPvpSeasonalRewards(FirebaseManager::DocumentCallback callback) {
    access_.ReadDocument(FirebaseManager::DocumentPath(CollectionNames::Pvp, "seasonal_rewards"),
                         ErrorCode::FBFS_CantGetPvpRoom, [callback = std::move(callback)](const docdb::Snapshot& s) {
                             // `callback` is called without a test, so it must not be empty.
                             callback(FirebaseManager::ToMap(s));
                         });
}

void PvpOperations::FindUsersByLevel(int level, FirebaseManager::TextListCallback onSuccess, Action onFail) {
    docdb::Query query(FirebaseManager::kUsersCollection);
    // The limit applies before the removals below: of 20 found, 3 incomplete, the player and 2
    // listed ids leave 14.
    query.WhereEqual("level", level).Limit(20);
    access_.ReadQuery(
        std::move(query), FirebaseManager::NoFailureCheck,
        [onSuccess = std::move(onSuccess), onFail = std::move(onFail)](const std::vector<docdb::Snapshot>& found) {
            std::vector<std::string> ids;
            for (const docdb::Snapshot& s : found) {
                if (s.exists() && GameUtility::IsCompleteUserDocument(*s.data)) ids.push_back(s.id);
            }
            std::erase(ids, FirebaseManager::OwnUserId());
            if (ResourceManager* resources = ResourceManager::Instance) {
                // Ids on this list are taken out, not let in. Without a ResourceManager the step
                // is skipped.
                for (const std::string& barred : resources->whiteListCharacterIds) std::erase(ids, barred);
            }
            // Tested after all removals, so `onSuccess` always gets at least one id.
            if (ids.empty()) {
                if (onFail) onFail();
                return;
            }
            onSuccess(std::move(ids));
        });
}

// Carries no room mark, so every successful call adds one; BookLiveMatch is the way that guards
// against a repeat.
void PvpOperations::IncrementOnlinePvpWins(Action onDone) { PostRecord(access_, {{"online_pvp.wins", 1}}, std::move(onDone)); }

void PvpOperations::AddOnlinePvpLoss(Action onDone) { PostRecord(access_, {{"online_pvp.losses", 1}}, std::move(onDone)); }

// Unlike a win, a loss has no level condition and no daily cap.
void PvpOperations::AddOfflinePvpLoss(Action onDone) { PostRecord(access_, {{"offline_pvp.losses", 1}}, std::move(onDone)); }

void PvpOperations::RecordOfflinePvpWin(int day, Action onDone) {
    auto command = std::make_shared<const OfflinePvpWin>(FirebaseManager::OwnUserId(), day);
    access_.PostCommand(command, [onDone = std::move(onDone)](const CommandResult& answer) {
        if (answer.status == CommandResult::Status::Done && onDone) onDone();
    });
}

void PvpOperations::AddPvpCoin(int amount, Action onDone) {
    // The read answers later, so the callback holds this reference and tests it before use instead
    // of relying on `this`.
    auto access = access_.RefAs(&access_);
    access_.ReadBoundUserDocument(FirebaseManager::NoFailureCheck, [access, amount, onDone = std::move(onDone)](const docdb::Document&) {
        // The document read is not used; its arrival is what lets the write go ahead.
        if (access) PostRecord(*access.get(), {{"metadata.pvp_coin", amount}}, onDone);
    });
}

void PvpOperations::BookLiveMatch(const std::string& roomId, bool win, int coins, std::function<void(bool)> onDone) {
    auto command = std::make_shared<const PvpMatchResult>(FirebaseManager::OwnUserId(), roomId, win, coins);
    access_.PostCommand(command, [onDone = std::move(onDone)](const CommandResult& answer) {
        // Done alone is not enough: a room already booked also ends as Done, with the field false.
        const bool booked = answer.status == CommandResult::Status::Done &&
                            docdb::FieldOrNull(answer.result, kPvpBookedField).ToBool();
        if (onDone) onDone(booked);
    });
}
