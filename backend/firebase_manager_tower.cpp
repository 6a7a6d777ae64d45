// Access layer: the ninja tower's daily energy and the once-only claim of a season's reward.
#include <chrono>
#include <memory>
#include <utility>

#include "backend/firebase_manager.h"
#include "engine/main_thread.h"

namespace {

constexpr std::chrono::hours kServerDayOffset{8};

// What one transaction found; reset by every attempt, as the body may run again.
struct TowerWrite {
    int energy = 0;
    bool done = false;
};

docdb::Outcome Unavailable(const FirebaseManager& access) {
    return {docdb::Status::Unavailable, access.firestoreDb ? "no played character" : "no database handle"};
}

}  // namespace

int FirebaseManager::NinjaTowerDay(docdb::Timestamp::DateTime serverTime) {
    const auto local = std::chrono::floor<std::chrono::days>(serverTime + kServerDayOffset);
    return static_cast<int>(local.time_since_epoch().count());
}

int FirebaseManager::NinjaTowerEnergyOf(const docdb::Document& user, int day) {
    const docdb::Value* energy = docdb::FindPath(user, std::string("metadata.") + kNinjaTowerEnergyField);
    const docdb::Value* stored = docdb::FindPath(user, std::string("metadata.") + kNinjaTowerEnergyDayField);
    if (!energy || !stored || stored->ToInt64() != day) return kNinjaTowerDailyEnergy;
    const std::int64_t left = energy->ToInt64();
    return left < 0 ? 0 : left > kNinjaTowerDailyEnergy ? kNinjaTowerDailyEnergy : static_cast<int>(left);
}

void FirebaseManager::SpendNinjaTowerEnergy(int day, IntCallback onSpent, Action onEmpty, Action onFailed) {
    const std::string path = OwnUserPath();
    auto written = std::make_shared<TowerWrite>();
    auto done = [path, written, onSpent = std::move(onSpent), onEmpty = std::move(onEmpty),
                 onFailed = std::move(onFailed)](const docdb::Outcome& outcome) {
        if (!outcome.ok()) {
            ReportFailure(ErrorCode::FBFS_CantUpdateUser, "Tower energy spend of " + path, outcome);
            if (onFailed) onFailed();
            return;
        }
        if (!written->done) {
            if (onEmpty) onEmpty();
            return;
        }
        if (onSpent) onSpent(written->energy);
    };
    if (!firestoreDb || !IsDocumentId(OwnUserId())) {
        engine::MainThread::Post([done = std::move(done), refused = Unavailable(*this)] { done(refused); });
        return;
    }
    // The body runs on a store thread and touches only what it captured.
    auto body = [path, day, written](docdb::Transaction& t) -> docdb::Outcome {
        *written = {};
        docdb::Result<docdb::Snapshot> read = t.Get(path);
        if (!read.ok()) return read.outcome();
        if (!read.value.exists()) return {docdb::Status::NotFound, "the own user document is missing"};
        const int energy = NinjaTowerEnergyOf(*read.value.data, day);
        if (energy < 1) return {};
        written->energy = energy - 1;
        written->done = true;
        t.Merge(path, {{"metadata", docdb::Map{{kNinjaTowerEnergyField, written->energy}, {kNinjaTowerEnergyDayField, day}}}});
        return {};
    };
    docdb::TransactionOptions options;
    options.max_attempts = 32;
    firestoreDb->RunTransactionAsync(std::move(body), std::move(done), options);
}

void FirebaseManager::ClaimNinjaTowerReward(int tower, const std::string& item, BoolCallback onClaimed,
                                            Action onFailed) {
    const std::string user = OwnUserId();
    const std::string path = "ninja_tower/" + std::to_string(tower) + "/claims/" + user;
    auto written = std::make_shared<TowerWrite>();
    auto done = [path, written, onClaimed = std::move(onClaimed), onFailed = std::move(onFailed)](const docdb::Outcome& outcome) {
        if (!outcome.ok()) {
            ReportFailure(ErrorCode::FBFS_CantUpdateUser, "Tower reward claim " + path, outcome);
            if (onFailed) onFailed();
            return;
        }
        if (onClaimed) onClaimed(written->done);
    };
    if (!firestoreDb || !IsDocumentId(user)) {
        engine::MainThread::Post([done = std::move(done), refused = Unavailable(*this)] { done(refused); });
        return;
    }
    auto body = [path, user, item, written](docdb::Transaction& t) -> docdb::Outcome {
        *written = {};
        docdb::Result<docdb::Snapshot> read = t.Get(path);
        if (!read.ok()) return read.outcome();
        if (read.value.exists()) return {};
        written->done = true;
        t.Set(path, {{"user_id", user}, {"item", item}});
        return {};
    };
    docdb::TransactionOptions options;
    options.max_attempts = 32;
    firestoreDb->RunTransactionAsync(std::move(body), std::move(done), options);
}
