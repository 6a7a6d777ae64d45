// The store side of an expedition: the start that spends the attempt and each stage's grants.
#pragma once

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "docdb/store.h"
#include "docdb/value.h"

// Every operation is one transaction of the own user document, so two presses, two ways back
// or two processes holding the account can never spend one attempt twice or grant one reward
// twice, and a failed write changes nothing (the reward stays claimable).
//
// The document keeps "metadata" -> "last_expedition" (server time of the last start) and the
// map "expedition_run": "started" (the same time, naming the run in progress) and "claims"
// (stage number as text -> grants taken for that stage). A stage grants its card once and,
// after an advertisement, a second time; never more. A run ends when the game is left: a
// later start replaces "expedition_run", so what an older run left unclaimed stays unclaimed.
//
// The bodies run on a store thread and touch only what they captured; callbacks arrive on the
// main thread.
class ExpeditionLedger {
public:
    using DateTime = docdb::Timestamp::DateTime;
    static constexpr const char* kLastField = "last_expedition";
    static constexpr const char* kRunField = "expedition_run";
    static constexpr int kCooldownHours = 18;
    // The card and the one doubled grant after an advertisement.
    static constexpr int kGrantsPerStage = 2;

    enum class Answer { Done, Refused, Failed };
    struct StartResult {
        Answer answer = Answer::Failed;
        // Done: the new run's start; Refused: the last start, which is less than 18 hours old.
        DateTime started{};
        std::string message;
    };
    struct ClaimResult {
        Answer answer = Answer::Failed;
        // Done: the balances written, in the order asked.
        std::vector<std::pair<std::string, int>> balances;
        std::string message;
    };
    using Balances = std::vector<std::pair<std::string, int>>;

    // A first visit counts as a start 24 hours before `now`; written only while the document
    // holds no start, so a start another process has just written is never pushed back. Hands
    // over the start the document holds afterwards (none on a failure).
    static void FirstVisit(docdb::Store& store, std::string userPath, DateTime now,
                           std::function<void(std::optional<DateTime>)> done);
    // Starts a run at server time `now` unless the last start is less than 18 hours before it.
    static void Start(docdb::Store& store, std::string userPath, DateTime now, std::function<void(StartResult)> done);
    // Grant number `grant` (0 the card, 1 the doubled one) of stage `stage` of the run started
    // at `runStarted`: adds each balance of `add` (never above the int range) when that run is
    // still the document's and the stage has taken exactly `grant` grants so far.
    static void Claim(docdb::Store& store, std::string userPath, DateTime runStarted, int stage, int grant,
                      Balances add, std::function<void(ClaimResult)> done);

    // The grants the stage of that run has taken, as the document holds them.
    static int ClaimsTaken(const docdb::Document& user, DateTime runStarted, int stage);
};
