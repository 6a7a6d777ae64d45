// The expedition's start and grant transactions.
#include "world/expedition_ledger.h"

#include <algorithm>
#include <limits>
#include <memory>

namespace {

using DateTime = ExpeditionLedger::DateTime;

const docdb::Timestamp* TimestampAt(const docdb::Document& document, std::string_view path) {
    const docdb::Value* value = docdb::FindPath(document, path);
    return value ? value->if_timestamp() : nullptr;
}

bool SameTime(const docdb::Timestamp* stored, DateTime when) {
    return stored && stored->ToDateTime() == docdb::Timestamp::FromDateTime(when).ToDateTime();
}

}  // namespace

int ExpeditionLedger::ClaimsTaken(const docdb::Document& user, DateTime runStarted, int stage) {
    if (!SameTime(TimestampAt(user, std::string(kRunField) + ".started"), runStarted)) return 0;
    const docdb::Value* taken = docdb::FindPath(user, std::string(kRunField) + ".claims." + std::to_string(stage));
    return taken && taken->if_int() ? static_cast<int>(std::clamp<std::int64_t>(*taken->if_int(), 0, kGrantsPerStage)) : 0;
}

void ExpeditionLedger::FirstVisit(docdb::Store& store, std::string userPath, DateTime now,
                                  std::function<void(std::optional<DateTime>)> done) {
    auto last = std::make_shared<std::optional<DateTime>>();
    auto body = [userPath, now, last](docdb::Transaction& t) -> docdb::Outcome {
        last->reset();
        docdb::Result<docdb::Snapshot> read = t.Get(userPath);
        if (!read.ok()) return read.outcome();
        if (!read.value.exists()) return {docdb::Status::NotFound, "the own user document is missing"};
        if (const docdb::Timestamp* stored = TimestampAt(*read.value.data, std::string("metadata.") + kLastField)) {
            *last = stored->ToDateTime();
            return {};
        }
        const docdb::Timestamp stamp = docdb::Timestamp::FromDateTime(now - std::chrono::hours(24));
        t.Update(userPath, {{std::string("metadata.") + kLastField, stamp}});
        *last = stamp.ToDateTime();
        return {};
    };
    store.RunTransactionAsync(std::move(body), [last, done = std::move(done)](const docdb::Outcome& outcome) {
        if (!outcome.ok()) last->reset();
        if (done) done(*last);
    });
}

void ExpeditionLedger::Start(docdb::Store& store, std::string userPath, DateTime now,
                             std::function<void(StartResult)> done) {
    auto result = std::make_shared<StartResult>();
    auto body = [userPath, now, result](docdb::Transaction& t) -> docdb::Outcome {
        *result = {};
        docdb::Result<docdb::Snapshot> read = t.Get(userPath);
        if (!read.ok()) return read.outcome();
        if (!read.value.exists()) return {docdb::Status::NotFound, "the own user document is missing"};
        const docdb::Timestamp* last = TimestampAt(*read.value.data, std::string("metadata.") + kLastField);
        if (last && now - last->ToDateTime() < std::chrono::hours(kCooldownHours)) {
            result->answer = Answer::Refused;
            result->started = last->ToDateTime();
            return {docdb::Status::Aborted, "the last expedition started less than 18 hours ago"};
        }
        const docdb::Timestamp stamp = docdb::Timestamp::FromDateTime(now);
        // A dotted update replaces the whole run, so an older run's claims go with it.
        t.Update(userPath, {{std::string("metadata.") + kLastField, stamp},
                            {kRunField, docdb::Map{{"started", stamp}, {"claims", docdb::Map{}}}}});
        result->answer = Answer::Done;
        result->started = stamp.ToDateTime();
        return {};
    };
    store.RunTransactionAsync(std::move(body), [result, done = std::move(done)](const docdb::Outcome& outcome) {
        if (result->answer != Answer::Refused && !outcome.ok()) {
            result->answer = Answer::Failed;
            result->message = outcome.message;
        }
        if (done) done(*result);
    });
}

void ExpeditionLedger::Claim(docdb::Store& store, std::string userPath, DateTime runStarted, int stage, int grant,
                             Balances add, std::function<void(ClaimResult)> done) {
    auto result = std::make_shared<ClaimResult>();
    auto body = [userPath, runStarted, stage, grant, add, result](docdb::Transaction& t) -> docdb::Outcome {
        *result = {};
        if (stage < 1 || grant < 0 || grant >= kGrantsPerStage) {
            result->answer = Answer::Refused;
            return {docdb::Status::InvalidArgument, "no such stage grant"};
        }
        docdb::Result<docdb::Snapshot> read = t.Get(userPath);
        if (!read.ok()) return read.outcome();
        if (!read.value.exists()) return {docdb::Status::NotFound, "the own user document is missing"};
        const docdb::Document& user = *read.value.data;
        if (!SameTime(TimestampAt(user, std::string(kRunField) + ".started"), runStarted)) {
            result->answer = Answer::Refused;
            return {docdb::Status::Aborted, "the expedition is no longer the one in progress"};
        }
        if (ClaimsTaken(user, runStarted, stage) != grant) {
            result->answer = Answer::Refused;
            return {docdb::Status::Aborted, "this reward was claimed already"};
        }
        docdb::Document fields{{std::string(kRunField) + ".claims." + std::to_string(stage), grant + 1}};
        for (const auto& [field, amount] : add) {
            const std::int64_t stored = docdb::FieldOrNull(user, field).ToInt64();
            const std::int64_t sum = std::clamp<std::int64_t>(stored + std::max(amount, 0), 0,
                                                              std::numeric_limits<int>::max());
            result->balances.emplace_back(field, static_cast<int>(sum));
            fields[field] = static_cast<int>(sum);
        }
        t.Update(userPath, std::move(fields));
        result->answer = Answer::Done;
        return {};
    };
    docdb::TransactionOptions options;
    options.max_attempts = 32;
    store.RunTransactionAsync(
        std::move(body),
        [result, done = std::move(done)](const docdb::Outcome& outcome) {
            if (result->answer != Answer::Refused && !outcome.ok()) {
                result->answer = Answer::Failed;
                result->balances.clear();
                result->message = outcome.message;
            }
            if (done) done(*result);
        },
        options);
}
