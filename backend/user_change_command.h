// A change of the own user document's balances and fields, planned from the document as the
// transaction reads it.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "backend/command.h"

// Purchases and rewards: the price (or the reward) and what it buys live in one user
// document, so they are one write; a failed write takes nothing, and a grant never lands
// without its price. A refund or a new total is never computed from a balance read earlier.
class UserChangeCommand : public Command {
public:
    struct Change {
        // Integer fields (or dotted paths, "guild_data.crystal") added to (negative: a spend).
        // A spend the stored balance does not cover refuses the whole change with
        // `shortMessage`. Sums are kept within the int range.
        std::vector<std::pair<std::string, std::int64_t>> add;
        // Fields merged in the same write (the field-deletion marker removes one).
        docdb::Document merge;
        std::string shortMessage;
        // Put into the answer beside the balances (a count kept where `add` cannot name it).
        docdb::Document result;
    };
    // A change, or a refusal text (nothing is written).
    using Decision = std::variant<Change, std::string>;
    // Runs on a store thread, possibly more than once: it touches only what it captured.
    using Planner = std::function<Decision(const docdb::Document& stored)>;

    // What the result document holds once written: the added fields' new values (a map), and
    // the token amount added (0 when the token balance was not touched).
    static constexpr const char* kBalances = "balances";
    static constexpr const char* kTokenChange = "token_change";
    // The balances map of a result; empty for any other answer.
    static docdb::Document WrittenBalances(const docdb::Document& result);

    UserChangeCommand(CommandKind kind, std::string userId, Planner planner);

    // A reward: `add` to integer balances and `set` merged beside them. `adjust` (may be
    // empty) sees the stored document first and may change what is added and merged (a
    // reward limited by what the document already records); it runs on fresh copies each time.
    using Balances = std::vector<std::pair<std::string, int>>;
    using RewardAdjust = std::function<void(const docdb::Document& stored, Balances& add, docdb::Document& set)>;
    static std::shared_ptr<const UserChangeCommand> Reward(std::string userId, Balances add, docdb::Document set,
                                                           RewardAdjust adjust = {});

    // A counter of the own document (a balance, a currency, an event's coins): `plan` sees the
    // stored document and answers what to merge and the number the caller is handed (the
    // result's kCount), or none to refuse with kUncovered.
    using CounterPlan = std::function<std::optional<std::pair<docdb::Document, int>>(const docdb::Document&)>;
    static constexpr const char* kCount = "count";
    static constexpr const char* kUncovered = "the stored balance does not cover the change";
    static std::shared_ptr<const UserChangeCommand> Counter(std::string userId, CounterPlan plan);
    // Adds `amount` to the integer field `field` (a sum above the int range is kept at its
    // top); a spend the stored balance does not cover is refused. The count is the balance.
    static std::shared_ptr<const UserChangeCommand> Balance(std::string userId, std::string field, int amount);

    // The balance at a field or dotted field path of the document; 0 when it is missing.
    static std::int64_t StoredBalance(const docdb::Document& stored, const std::string& field);

    // The writes and the answer of a decision on the document at `path` as stored: the one
    // planning every change of the own user document shares, lambda-built or typed.
    static CommandPlan Planned(const std::string& path, const docdb::Document& stored, Decision decision);

    CommandKind Kind() const override { return kind_; }
    std::vector<std::string> Reads() const override;
    CommandPlan Plan(const std::vector<docdb::Snapshot>& read) const override;

private:
    CommandKind kind_;
    std::string path_;
    Planner planner_;
};
