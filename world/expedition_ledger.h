// The store side of an expedition: the start that spends the attempt and each stage's grants.
#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "backend/command_path.h"
#include "docdb/value.h"

// Every operation is one command on the own user document, so two presses, two ways back or
// two processes holding the account can never spend one attempt twice or grant one reward
// twice, and a failed write changes nothing (the reward stays claimable).
//
// The document keeps "metadata" -> "last_expedition" (server time of the last start) and the
// map "expedition_run": "started" (the same time, naming the run in progress) and "claims"
// (stage number as text -> grants taken for that stage). A stage grants its card once and,
// after an advertisement, a second time; never more. A run ends when the game is left: a
// later start replaces "expedition_run", so what an older run left unclaimed stays unclaimed.
class ExpeditionLedger {
public:
    using DateTime = docdb::Timestamp::DateTime;
    static constexpr const char* kLastField = "last_expedition";
    static constexpr const char* kRunField = "expedition_run";
    static constexpr int kCooldownHours = 18;
    // The card and the one doubled grant after an advertisement.
    static constexpr int kGrantsPerStage = 2;
    // The result field of a first visit and a start (a refused start's too): the start the
    // document holds afterwards.
    static constexpr const char* kStartedField = "started";
    // The result field of a first visit: whether it wrote the day-ago start.
    static constexpr const char* kWrittenField = "written";

    // The start a first visit or a start answered with; none on a failure.
    static std::optional<DateTime> Started(const CommandResult& answer);

    // The grants the stage of that run has taken, as the document holds them.
    static int ClaimsTaken(const docdb::Document& user, DateTime runStarted, int stage);
};

// A first visit counts as a start 24 hours before `now`; written only while the document
// holds no start, so a start another process has just written is never pushed back. Done
// either way, with the start the document holds afterwards.
class ExpeditionFirstVisit : public Command {
public:
    ExpeditionFirstVisit(std::string userPath, ExpeditionLedger::DateTime now);
    CommandKind Kind() const override { return CommandKind::ExpeditionFirstVisit; }
    std::vector<std::string> Reads() const override { return {userPath_}; }
    CommandPlan Plan(const std::vector<docdb::Snapshot>& read) const override;
    std::optional<docdb::Document> Params() const override;

private:
    std::string userPath_;
    ExpeditionLedger::DateTime now_;
};

// Starts a run at server time `now` unless the last start is less than 18 hours before it
// (refused, with that last start as the answer's start).
class ExpeditionStart : public Command {
public:
    ExpeditionStart(std::string userPath, ExpeditionLedger::DateTime now);
    CommandKind Kind() const override { return CommandKind::ExpeditionStart; }
    std::vector<std::string> Reads() const override { return {userPath_}; }
    CommandPlan Plan(const std::vector<docdb::Snapshot>& read) const override;
    std::optional<docdb::Document> Params() const override;

private:
    std::string userPath_;
    ExpeditionLedger::DateTime now_;
};

// Grant number `grant` (0 the card, 1 the doubled one) of stage `stage` of the run started at
// `runStarted`: adds each balance of `add` (never above the int range) when that run is still
// the document's and the stage has taken exactly `grant` grants so far. The answer's balances
// (UserChangeCommand::WrittenBalances) are the new values of the fields added to. Made again
// on the server (`bounded`), where the card's roll is the device's word, it grants one balance
// at most, no more than a card of the stored rank can roll (ExpeditionReward::MostOf).
class ExpeditionClaim : public Command {
public:
    using Balances = std::vector<std::pair<std::string, int>>;
    static constexpr const char* kAboveCard = "more than an expedition card grants";
    ExpeditionClaim(std::string userPath, ExpeditionLedger::DateTime runStarted, int stage, int grant, Balances add,
                    bool bounded = false);
    CommandKind Kind() const override { return CommandKind::ExpeditionClaim; }
    std::vector<std::string> Reads() const override { return {userPath_}; }
    CommandPlan Plan(const std::vector<docdb::Snapshot>& read) const override;
    std::optional<docdb::Document> Params() const override;

private:
    std::string userPath_;
    ExpeditionLedger::DateTime runStarted_;
    int stage_;
    int grant_;
    Balances add_;
    bool bounded_;
};
