// Rewards that change several fields of the own user document together.
#include <algorithm>
#include <limits>
#include <memory>
#include <utility>

#include "backend/firebase_manager.h"
#include "engine/main_thread.h"
#include "shell/game_manager.h"

// Adds amounts to the player's balances and sets further fields of the same document in one
// transaction, so that all of it is written or none. The device check comes first, and the
// transaction starts only from its callback. The body leaves the new balances in a shared list,
// which the completion handler passes to onWritten. A refused id and a failed transaction meet in
// one handler that hides the loading screen, reports and calls onFailed.
void FirebaseManager::GrantUserReward(Balances add, docdb::Document set, std::function<void(Balances)> onWritten,
                                      Action onFailed, RewardAdjust adjust) {
    auto self = RefAs(this);
    auto fail = [onFailed](const docdb::Outcome& outcome, const std::string& what) {
        if (GameManager::Instance) GameManager::Instance->HideLoading();
        ReportFailure(ErrorCode::FBFS_CantUpdateUser, what, outcome);
        if (onFailed) onFailed();
    };
    std::string path = OwnUserPath();
    if (!firestoreDb || !IsDocumentId(OwnUserId())) {
        docdb::Outcome refused{docdb::Status::Unavailable, firestoreDb ? "no played character" : "no database handle"};
        engine::MainThread::Post([fail, refused, path] { fail(refused, "Reward write of " + path); });
        return;
    }
    // A device that no longer holds the account writes nothing; the check tells the player.
    VerifyDeviceId([self, path, add = std::move(add), set = std::move(set), onWritten = std::move(onWritten), fail,
                    adjust = std::move(adjust)] {
        if (!self || !self->firestoreDb) return;
        auto written = std::make_shared<Balances>();
        // The body runs on a store thread and touches only what it captured; it may run again.
        auto body = [path, add, set, written, adjust](docdb::Transaction& t) -> docdb::Outcome {
            // A repeated attempt would otherwise append its balances after those of the attempt
            // before.
            written->clear();
            docdb::Result<docdb::Snapshot> read = t.Get(path);
            if (!read.ok()) return read.outcome();
            if (!read.value.exists()) return {docdb::Status::NotFound, "the own user document is missing"};
            docdb::Document fields = set;
            // A copy, because adjust may change it and a repeated attempt must start from the
            // original amounts.
            Balances adding = add;
            if (adjust) adjust(*read.value.data, adding, fields);
            for (const auto& [field, amount] : adding) {
                const std::int64_t stored = docdb::FieldOrNull(*read.value.data, field).ToInt64();
                std::int64_t sum = stored + amount;
                // Negative amounts are costs: stored 30 with amount -50 gives -20, so the body
                // aborts before the merge and no field changes.
                if (sum < 0) {
                    return {docdb::Status::Aborted, "the balance " + field + " " + std::to_string(stored) +
                                                        " does not cover " + std::to_string(-std::int64_t{amount})};
                }
                // Caps the balance at the int maximum: 2147483000 plus 1000 is stored as
                // 2147483647.
                sum = std::min<std::int64_t>(sum, std::numeric_limits<int>::max());
                written->emplace_back(field, static_cast<int>(sum));
                // Replaces any value that set or adjust gave the same field.
                fields[field] = static_cast<int>(sum);
            }
            t.Merge(path, std::move(fields));
            return {};
        };
        auto done = [written, onWritten, fail, path](const docdb::Outcome& outcome) {
            if (!outcome.ok()) return fail(outcome, "Reward write of " + path);
            if (GameManager::Instance) GameManager::Instance->HideLoading();
            if (onWritten) onWritten(*written);
        };
        docdb::TransactionOptions options;
        options.max_attempts = 32;
        self->firestoreDb->RunTransactionAsync(std::move(body), std::move(done), options);
    });
}
