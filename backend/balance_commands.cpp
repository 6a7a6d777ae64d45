// The typed balances and counters of the own user document.
#include "backend/balance_commands.h"

#include <algorithm>
#include <limits>

#include "backend/firebase_manager.h"

namespace {

// The sum comes in as 64 bits so that it is bounded before it is narrowed. Both limits must lie
// within the int range, with low not above high, or the cast and std::clamp lose their meaning.
int Clamped(std::int64_t value, std::int64_t low, std::int64_t high) {
    return static_cast<int>(std::clamp(value, low, high));
}

// "metadata".{member}, looked up by name (an event's currency id may hold any character).
const docdb::Value& MetadataMember(const docdb::Document& document, std::string_view member) {
    // Static because the function returns a reference: the fallback has to outlive the call. A
    // "metadata" that is absent or is no map ends here too, so callers convert the result without
    // a check of their own.
    static const docdb::Value kNull;
    const docdb::Map* metadata = docdb::FieldOrNull(document, "metadata").if_map();
    return metadata ? docdb::FieldOrNull(*metadata, member) : kNull;
}

// Pairs the fields to merge with the count reported to the caller. Each Decide passes the same
// number it puts into the merge, so the answer and the stored value agree.
UserChangeCommand::Change Counted(docdb::Document merge, int count) {
    UserChangeCommand::Change change;
    change.merge = std::move(merge);
    change.result = {{UserChangeCommand::kCount, count}};
    return change;
}

// A gain is never believed from its parameters: it needs the command of what earned it.
constexpr const char* kGainRefused = "a gain is granted only by what earned it";

}  // namespace

OwnBalanceChange::OwnBalanceChange(std::string userId, std::string field, int amount)
    : OwnUserCommand(CommandKind::Counter, std::move(userId)), field_(std::move(field)), amount_(amount) {}

UserChangeCommand::Decision OwnBalanceChange::Decide(const docdb::Document& stored) const {
    // Added in 64 bits, as a full balance plus a gain would overflow an int.
    const std::int64_t sum = docdb::FieldOrNull(stored, field_).ToInt64() + amount_;
    // Only a spend can be refused: 100 stored with an amount of -150 gives -50 and is uncovered,
    // while -100 gives 0 and passes.
    if (amount_ < 0 && sum < 0) return std::string(UserChangeCommand::kUncovered);
    // Just the top needs a cap here, since a spend reaching this line has a sum of 0 or more.
    // 2147483600 plus 100 is stored as 2147483647.
    const int balance = static_cast<int>(std::min<std::int64_t>(sum, std::numeric_limits<int>::max()));
    return Counted({{field_, balance}}, balance);
}

OwnCurrencyChange::OwnCurrencyChange(std::string userId, std::string currency, int amount)
    : OwnUserCommand(CommandKind::Counter, std::move(userId)), currency_(std::move(currency)), amount_(amount) {}

UserChangeCommand::Decision OwnCurrencyChange::Decide(const docdb::Document& stored) const {
    // The stored number is widened before the addition, so the clamp sees the true sum. With 30
    // stored, an amount of -50 gives 0 and an amount of 20 gives 50.
    const int balance = Clamped(std::int64_t{MetadataMember(stored, currency_).ToInt32()} + amount_, 0,
                                FirebaseManager::kMaxCurrency);
    // Built as a nested map, not as a dotted path, so a currency id that contains a dot stays one
    // key.
    return Counted({{"metadata", docdb::Map{{currency_, balance}}}}, balance);
}

EventCoinChange::EventCoinChange(std::string userId, std::string eventName, int amount)
    : OwnUserCommand(CommandKind::Counter, std::move(userId)), event_(std::move(eventName)), amount_(amount) {}

// Without a coin map the answer is an empty name and 0, the same shape as a stored entry, so
// Decide needs no separate case for a user who has no coins yet.
std::pair<std::string, int> EventCoinChange::StoredCoins(const docdb::Document& stored) {
    const docdb::Map* coin = MetadataMember(stored, "limited_event_coin").if_map();
    if (!coin) return {std::string(), 0};
    return {docdb::FieldOrNull(*coin, "event_name").ToText(), docdb::FieldOrNull(*coin, "amount").ToInt32()};
}

UserChangeCommand::Decision EventCoinChange::Decide(const docdb::Document& stored) const {
    auto [storedEvent, storedAmount] = StoredCoins(stored);
    // With 40 coins stored for "spring", an amount of 15 for "spring" gives 55, and an amount of
    // 15 for "summer" gives 15. The clamp spans the whole int range, so it only keeps the 64-bit
    // sum from wrapping when narrowed.
    const int coins = storedEvent == event_ ? Clamped(std::int64_t{storedAmount} + amount_, std::numeric_limits<int>::min(),
                                                      std::numeric_limits<int>::max())
                                            : amount_;
    // Name and amount are written together, because the next Decide trusts the amount only under a
    // matching name. The same write deletes the "event_coin" field.
    docdb::Map metadata{
        {"limited_event_coin", docdb::Map{{"event_name", event_}, {"amount", coins}}},
        {"event_coin", docdb::DeleteField()},
    };
    return Counted({{"metadata", std::move(metadata)}}, coins);
}

// Filed as a Purchase, unlike the Counter changes above, so the command table's entry for
// purchases sets its error and device check.
FixedSpend::FixedSpend(std::string userId, std::string name, Sale sale)
    : OwnUserCommand(CommandKind::Purchase, std::move(userId)), name_(std::move(name)), sale_(std::move(sale)) {}

// The stored document is not consulted: the price goes out as a negative addition, with the
// refusal text beside it for a balance that falls short. A price of 50 becomes an addition of -50.
UserChangeCommand::Decision FixedSpend::Decide(const docdb::Document&) const {
    UserChangeCommand::Change change;
    change.add = {{sale_.currency, -static_cast<std::int64_t>(sale_.price)}};
    change.shortMessage = sale_.shortMessage;
    change.merge = sale_.merge;
    return change;
}

// The decoder holds its own copies of the name and the sale, since it runs long after this call
// returns. It ignores the request's parameters and takes from the caller only the user id.
void FixedSpend::RegisterSale(const std::string& name, Sale sale) {
    own_user_wire::Register(CommandKind::Purchase, name,
                            [name, sale](const docdb::Document&, const CommandCaller& caller) -> CommandWire::Made {
                                return std::make_shared<const FixedSpend>(caller.userId, name, sale);
                            });
}

void RegisterBalanceCommands() {
    using own_user_wire::Int;
    using own_user_wire::Text;
    // The largest single spend a request may name; the upper bound of 0 passed beside it below is
    // what shuts out gains.
    constexpr int kLowest = -FirebaseManager::kMaxCurrency;
    // The integer balances of the document's top level a spend may take from.
    static const char* const kSpendable[] = {"gold", "token", "tp"};
    own_user_wire::Register(
        CommandKind::Counter, OwnBalanceChange::kSourceName,
        [kLowest](const docdb::Document& params, const CommandCaller& caller) -> CommandWire::Made {
            const std::optional<std::string> field = Text(params, OwnBalanceChange::kFieldField);
            // The field name comes from the request and becomes a key of the merge, so a name
            // outside the list must stop here, before a command exists.
            if (!field || std::none_of(std::begin(kSpendable), std::end(kSpendable),
                                       [&field](const char* name) { return *field == name; })) {
                return std::string("no such balance");
            }
            const std::optional<int> amount = Int(params, OwnBalanceChange::kAmountField, kLowest, 0);
            if (!amount) return std::string(kGainRefused);
            // The document to change is chosen by the caller's id, never by a parameter, so a
            // request cannot name another user.
            return std::make_shared<const OwnBalanceChange>(caller.userId, *field, *amount);
        });
    own_user_wire::Register(
        CommandKind::Counter, OwnCurrencyChange::kSourceName,
        [kLowest](const docdb::Document& params, const CommandCaller& caller) -> CommandWire::Made {
            const std::optional<std::string> currency = Text(params, OwnCurrencyChange::kCurrencyField, 100);
            if (!currency) return std::string("no such currency");
            const std::optional<int> amount = Int(params, OwnCurrencyChange::kAmountField, kLowest, 0);
            if (!amount) return std::string(kGainRefused);
            return std::make_shared<const OwnCurrencyChange>(caller.userId, *currency, *amount);
        });
    own_user_wire::Register(
        CommandKind::Counter, EventCoinChange::kSourceName,
        [kLowest](const docdb::Document& params, const CommandCaller& caller) -> CommandWire::Made {
            const std::optional<std::string> event = Text(params, EventCoinChange::kEventField, 100);
            if (!event) return std::string("no such event");
            const std::optional<int> amount = Int(params, EventCoinChange::kAmountField, kLowest, 0);
            if (!amount) return std::string(kGainRefused);
            return std::make_shared<const EventCoinChange>(caller.userId, *event, *amount);
        });
}
