// The plan of a purchase or a reward on the own user document.
#include "backend/user_change_command.h"

#include <algorithm>
#include <limits>

UserChangeCommand::UserChangeCommand(CommandKind kind, std::string userId, Planner planner)
    : kind_(kind), path_("users/" + userId), planner_(std::move(planner)) {}

// Builds a planner that leaves the balance arithmetic and the int limit to Planned; it only
// collects what to add and merge.
std::shared_ptr<const UserChangeCommand> UserChangeCommand::Reward(std::string userId, Balances add,
                                                                  docdb::Document set, RewardAdjust adjust) {
    auto planner = [add = std::move(add), set = std::move(set), adjust = std::move(adjust)](
                       const docdb::Document& stored) -> Decision {
        // `add` and `set` are captured once but the planner may run again, so each run works on
        // copies. Otherwise what `adjust` changed in one attempt would carry over into the next.
        Balances adding = add;
        Change change;
        change.merge = set;
        if (adjust) adjust(stored, adding, change.merge);
        for (const auto& [field, amount] : adding) change.add.emplace_back(field, amount);
        return change;
    };
    return std::make_shared<const UserChangeCommand>(CommandKind::Reward, std::move(userId), std::move(planner));
}

// The change leaves `add` empty, so the answer's balances map is empty and its token change is 0,
// even if `plan` merges a new token value. Callers read kCount instead.
std::shared_ptr<const UserChangeCommand> UserChangeCommand::Counter(std::string userId, CounterPlan plan) {
    auto planner = [plan = std::move(plan)](const docdb::Document& stored) -> Decision {
        auto counted = plan(stored);
        if (!counted) return std::string(kUncovered);
        Change change;
        change.merge = std::move(counted->first);
        change.result = {{kCount, counted->second}};
        return change;
    };
    return std::make_shared<const UserChangeCommand>(CommandKind::Counter, std::move(userId), std::move(planner));
}

std::shared_ptr<const UserChangeCommand> UserChangeCommand::Balance(std::string userId, std::string field, int amount) {
    return Counter(std::move(userId),
                   [field = std::move(field), amount](const docdb::Document& stored)
                       -> std::optional<std::pair<docdb::Document, int>> {
                       // Summed in 64 bits so that the int limit can be applied afterwards:
                       // 2147483640 plus 100 is kept at 2147483647 instead of overflowing.
                       const std::int64_t sum = docdb::FieldOrNull(stored, field).ToInt64() + amount;
                       // Only a spend can be refused: 5 stored and -8 gives -3, which is not
                       // covered, while a positive amount passes whatever is stored.
                       if (amount < 0 && sum < 0) return std::nullopt;
                       const int balance = static_cast<int>(std::min<std::int64_t>(sum, std::numeric_limits<int>::max()));
                       return std::pair{docdb::Document{{field, balance}}, balance};
                   });
}

std::int64_t UserChangeCommand::StoredBalance(const docdb::Document& stored, const std::string& field) {
    const docdb::Value* value = docdb::FindPath(stored, field);
    return value ? value->ToInt64() : 0;
}

docdb::Document UserChangeCommand::WrittenBalances(const docdb::Document& result) {
    const docdb::Map* balances = docdb::FieldOrNull(result, kBalances).if_map();
    return balances ? *balances : docdb::Document{};
}

std::vector<std::string> UserChangeCommand::Reads() const { return {path_}; }

CommandPlan UserChangeCommand::Plan(const std::vector<docdb::Snapshot>& read) const {
    const docdb::Document* user = OwnUserRead(read);
    if (!user) return MissingOwnUser();
    // Without a planner the decision is an empty change, which still passes through Planned and
    // gives an answer with no balances.
    return Planned(path_, *user, planner_ ? planner_(*user) : Decision{Change{}});
}

CommandPlan UserChangeCommand::Planned(const std::string& path, const docdb::Document& stored, Decision decision) {
    if (auto* refusal = std::get_if<std::string>(&decision)) return CommandRefusal{*refusal};
    Change& change = std::get<Change>(decision);
    docdb::Document write = std::move(change.merge);
    docdb::Map balances;
    std::int64_t tokenChange = 0;
    for (const auto& [field, amount] : change.add) {
        // Every sum starts from the stored document, not from `write`, so a field belongs in `add`
        // once; a second entry would replace the first sum, not build on it.
        std::int64_t sum = StoredBalance(stored, field) + amount;
        if (amount < 0 && sum < 0) {
            // Leaving here drops `write` with the sums already put into it, so one uncovered price
            // stops the whole change.
            return CommandRefusal{change.shortMessage.empty() ? "the " + field + " balance does not cover the price"
                                                              : change.shortMessage};
        }
        sum = std::min<std::int64_t>(sum, std::numeric_limits<int>::max());
        // Put in after the merge fields were taken over, so for a field named in both, the
        // computed balance wins.
        PutPath(write, field, static_cast<int>(sum));
        // This is the amount asked for, not the difference stored: adding 100 to 2147483640
        // reports 100 although the balance rises by 7.
        if (field == "token") tokenChange = amount;
        balances[field] = static_cast<int>(sum);
    }
    CommandChange planned;
    planned.Merge(path, std::move(write));
    planned.result = std::move(change.result);
    // Set after the change's own result, so a caller's entry under either of these two names is
    // replaced.
    planned.result[kBalances] = std::move(balances);
    planned.result[kTokenChange] = tokenChange;
    return planned;
}
