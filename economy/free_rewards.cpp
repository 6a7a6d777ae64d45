// The wheel, the calendar and the plans of a roll and a login claim.
#include "economy/free_rewards.h"

#include <algorithm>
#include <cctype>
#include <mutex>
#include <nlohmann/json.hpp>
#include <utility>

#include "backend/command_wire.h"
#include "backend/firebase_manager.h"
#include "backend/user_change_command.h"
#include "content/delivery.h"
#include "economy/gacha_draw.h"
#include "engine/paths.h"

namespace {
using free_rewards::kCycleDays;

// Holds the tables for free rewards and plans the commands that give them out. The wheel and
// calendar come from a catalogue file, or from a built-in sample, and are shared behind one lock.
// A command's Plan reads the user's document and returns either a refusal or a set of changes with
// a result, writing nothing itself. On the server, the registered factories build the commands
// from the caller's id and a few checked parameters, and pick the random seeds there.
struct Tables {
    std::vector<FreeRewardEntry> wheel;
    std::vector<DailyRewardKind> calendar;
};

constexpr const char* kCatalogueReference = "catalogues/free_rewards.json";
// The order must match DailyRewardKind: Parse casts a position in this list to a kind, and
// KindName uses a kind as the position.
constexpr std::string_view kKindNames[] = {"Foo5", "Foo10", "Foo25", "RandomGold", "RandomScroll"};

// Used only when the catalogue file is missing: a wheel and a month that still make sense.
Tables Sample() {
    Tables t;
    t.wheel = {{"Token", 5}, {"Gold", 1500}, {"TP", 3}, {"scroll_fire", 0}, {"Token", 10}, {"Gold", 3000}, {"TP", 6}, {"scroll_water", 0}};
    for (int day = 1; day <= kCycleDays; ++day) {
        // The first match wins, so the larger divisors come first: day 10 gives Foo25, day 15
        // gives Foo10 although 3 divides it, day 6 gives a scroll, day 2 gold and day 7 Foo5.
        DailyRewardKind kind = day % 10 == 0 ? DailyRewardKind::Foo25
                               : day % 5 == 0 ? DailyRewardKind::Foo10
                               : day % 3 == 0 ? DailyRewardKind::RandomScroll
                               : day % 2 == 0 ? DailyRewardKind::RandomGold
                                              : DailyRewardKind::Foo5;
        t.calendar.push_back(kind);
    }
    return t;
}

// Accepts a catalogue whole or not at all: one bad entry rejects everything, so no half-read table
// gets into use.
std::optional<Tables> Parse(std::string_view text) {
    // With exceptions switched off, malformed text gives a discarded value, which fails the object
    // test below.
    const auto json = nlohmann::json::parse(text, nullptr, false);
    if (!json.is_object() || !json.contains("wheel") || !json.contains("calendar")) return std::nullopt;
    Tables t;
    for (const auto& entry : json["wheel"]) {
        if (!entry.is_object() || !entry.contains("name") || !entry["name"].is_string()) return std::nullopt;
        // A missing quantity, or one that isn't a whole number, becomes 0; a negative one rejects
        // the catalogue.
        const int qty = entry.contains("Qty") && entry["Qty"].is_number_integer() ? entry["Qty"].get<int>() : 0;
        if (qty < 0) return std::nullopt;
        t.wheel.push_back({entry["name"].get<std::string>(), qty});
    }
    for (const auto& day : json["calendar"]) {
        if (!day.is_string()) return std::nullopt;
        std::optional<DailyRewardKind> kind;
        for (std::size_t i = 0; i < std::size(kKindNames); ++i)
            if (kKindNames[i] == day.get<std::string>()) kind = static_cast<DailyRewardKind>(i);
        // A kind name must match exactly, including its capitals.
        if (!kind) return std::nullopt;
        t.calendar.push_back(*kind);
    }
    // Prizes are drawn from the wheel and days index the calendar, so the wheel needs at least one
    // entry and the calendar exactly one per day of the cycle.
    if (t.wheel.empty() || t.calendar.size() != static_cast<std::size_t>(kCycleDays)) return std::nullopt;
    return t;
}

// Guards the shared tables. It isn't recursive, and the first use reads the catalogue while
// holding it, so Authored must not call Wheel or Calendar.
std::mutex& Guard() {
    static std::mutex guard;
    return guard;
}

// Read once, on the first use, from the thread that uses it first (the server's decoders
// and the screens alike).
Tables Authored() {
    const auto path = content::Delivery::Resolve(kCatalogueReference);
    const auto text = path ? engine::ReadFile(*path) : std::nullopt;
    auto parsed = text ? Parse(*text) : std::nullopt;
    // A file that exists but doesn't parse leads to the sample as well.
    return parsed ? std::move(*parsed) : Sample();
}

Tables& Current() {
    // Callers hold Guard while they use this reference, because the loaders assign to the same
    // object.
    static Tables tables = Authored();
    return tables;
}

// Null when the user has no metadata or when the field isn't a map.
const docdb::Map* Metadata(const docdb::Document& user) { return docdb::FieldOrNull(user, "metadata").if_map(); }

// The server draws; a parameter beyond what a command takes (a prize, an amount) is refused
// rather than ignored, so a client that sends one learns it.
bool OnlyFields(const docdb::Document& params, std::initializer_list<const char*> allowed) {
    return std::all_of(params.begin(), params.end(), [&](const auto& field) {
        return std::any_of(allowed.begin(), allowed.end(), [&](const char* name) { return field.first == name; });
    });
}

}  // namespace

// Returns a view of the shared table, not a copy. RewardRoll copies the entries into itself, so a
// catalogue loaded later doesn't alter a roll already made.
std::span<const FreeRewardEntry> free_rewards::Wheel() {
    std::lock_guard lock(Guard());
    return Current().wheel;
}

std::span<const DailyRewardKind> free_rewards::Calendar() {
    std::lock_guard lock(Guard());
    return Current().calendar;
}

// Parses before taking the lock, so a rejected text returns false and leaves the tables in use as
// they were.
bool free_rewards::LoadCatalogue(std::string_view json) {
    auto parsed = Parse(json);
    if (!parsed) return false;
    std::lock_guard lock(Guard());
    Current() = std::move(*parsed);
    return true;
}

void free_rewards::LoadAuthoredCatalogue() {
    // The file is read outside the lock, so other threads wait only for the assignment.
    Tables authored = Authored();
    std::lock_guard lock(Guard());
    Current() = std::move(authored);
}

std::string_view free_rewards::KindName(DailyRewardKind kind) { return kKindNames[static_cast<int>(kind)]; }

// Reads the amount out of the kind's name, so the names are data and not just labels: Foo25 gives
// 2, then 2 * 10 + 5 = 25. Names without "Foo" give 0, which DailyLoginClaim takes as "not
// tokens".
int free_rewards::TokenAmount(DailyRewardKind kind) {
    const std::string_view name = KindName(kind);
    if (name.find("Foo") == std::string_view::npos) return 0;
    int amount = 0;
    bool inDigits = false;
    for (char c : name) {
        if (std::isdigit(static_cast<unsigned char>(c))) {
            amount = amount * 10 + (c - '0');
            inDigits = true;
        } else if (inDigits) {
            // Stops after the first run of digits.
            break;
        }
    }
    return amount;
}

// Ignores case and position, so "scroll_fire" and "FireScroll" both match.
bool free_rewards::IsScroll(const std::string& entryName) {
    std::string lower;
    for (char c : entryName) lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return lower.find("scroll") != std::string::npos;
}

// Gives each entry the same weight and lets the gacha draw pick one, so quantities don't affect
// the odds. Returns the entry's index, or -1 when nothing was drawn.
int free_rewards::DrawPrize(std::span<const FreeRewardEntry> wheel, engine::Random& rng) {
    SOGachaReward entry;
    entry.probability = 1;
    const std::vector<SOGachaReward> even(wheel.size(), entry);
    const std::optional<std::size_t> drawn = GachaDraw::Pick(even, rng);
    return drawn ? static_cast<int>(*drawn) : -1;
}

int free_rewards::DrawGold(engine::Random& rng) { return rng.Range(kGoldLow, kGoldHigh); }

// ---- A roll ------------------------------------------------------------------------------

RewardRoll::RewardRoll(std::string userPath, std::uint64_t seed)
    : userPath_(std::move(userPath)), wheel_(free_rewards::Wheel().begin(), free_rewards::Wheel().end()), seed_(seed) {}

// Takes one roll and credits the prize in a single change, so neither can be stored without the
// other.
CommandPlan RewardRoll::Plan(const std::vector<docdb::Snapshot>& read) const {
    const docdb::Document* user = OwnUserRead(read);
    if (!user) return MissingOwnUser();
    const std::string rollsPath = std::string("metadata.") + free_rewards::kRollsField;
    const std::int64_t rolls = UserChangeCommand::StoredBalance(*user, rollsPath);
    if (rolls < 1) return CommandRefusal{kNoRolls};
    // Seeded afresh on each call, so planning the same command again draws the same prize from its
    // wheel.
    engine::Random rng(seed_);
    const int prize = free_rewards::DrawPrize(wheel_, rng);
    if (prize < 0) return CommandRefusal{kEmptyWheel};
    const FreeRewardEntry& entry = wheel_[prize];
    CommandChange change;
    // A relative change, while the rolls left in the result are worked out from the document just
    // read.
    change.Increment(userPath_, rollsPath, -1);
    docdb::Document result{{kPrizeField, prize}, {kRollsLeftField, rolls - 1}};
    // Only these three names have a balance to credit. For other prizes, such as scrolls, the
    // change just takes the roll and the result reports the index.
    const char* balance = entry.name == "Token" ? "token" : entry.name == "Gold" ? "gold" : entry.name == "TP" ? "tp" : nullptr;
    if (balance && entry.Qty > 0) {
        change.Increment(userPath_, balance, entry.Qty);
        // With 100 gold stored and a prize of 1500, the total reported is 1600.
        result[kTotalField] = UserChangeCommand::StoredBalance(*user, balance) + entry.Qty;
    }
    change.result = std::move(result);
    return change;
}

// ---- A login day -------------------------------------------------------------------------

DailyLoginClaim::DailyLoginClaim(std::string userPath, int day, std::uint64_t seed)
    : userPath_(std::move(userPath)), day_(day), seed_(seed) {}

// Accepts exactly the day after the stored one, and only while the stored claim mark is unset. It
// sets that mark but leaves the stored day as it is.
CommandPlan DailyLoginClaim::Plan(const std::vector<docdb::Snapshot>& read) const {
    const docdb::Document* user = OwnUserRead(read);
    if (!user) return MissingOwnUser();
    const int done = daily_reset::StoredLoginDay(*user);
    // With day 4 stored, day 4 is refused here as claimed, day 6 is refused below as too early,
    // and day 5 goes through.
    if (daily_reset::StoredLoginClaimed(*user) || day_ <= done) return CommandRefusal{kAlreadyClaimed};
    const auto calendar = free_rewards::Calendar();
    if (day_ > done + 1 || day_ > static_cast<int>(calendar.size())) return CommandRefusal{kLater};
    // Days count from 1 and the calendar from 0, so day 5 reads element 4.
    const DailyRewardKind kind = calendar[day_ - 1];
    CommandChange change;
    change.Mark(userPath_, std::string("metadata.") + daily_reset::kLoginClaimedField, true);
    int amount = 0;
    if (const int tokens = free_rewards::TokenAmount(kind); tokens > 0) {
        amount = tokens;
        change.Increment(userPath_, "token", tokens);
    } else if (kind == DailyRewardKind::RandomGold) {
        // Uses the command's own seed, so the gold stays the same if the plan is made again.
        engine::Random rng(seed_);
        amount = free_rewards::DrawGold(rng);
        change.Increment(userPath_, "gold", amount);
    } else {
        // Scrolls appear only as an amount in the result; the change has no entry for them.
        amount = free_rewards::kScrollsPerLogin;
    }
    change.result = {{kDayField, day_}, {kAmountField, amount}};
    return change;
}

// Sends the day alone. The seed stays behind, and the server's factory picks its own.
std::optional<docdb::Document> DailyLoginClaim::Params() const { return docdb::Document{{kDayField, day_}}; }

// ---- A save's login day ------------------------------------------------------------------

DailyLoginAdopt::DailyLoginAdopt(std::string userPath, int day, bool claimed)
    : userPath_(std::move(userPath)), day_(day), claimed_(claimed) {}

// Copies a save's login day into a user document that has none. Stored values win, so repeating
// the command doesn't overwrite them.
CommandPlan DailyLoginAdopt::Plan(const std::vector<docdb::Snapshot>& read) const {
    const docdb::Document* user = OwnUserRead(read);
    if (!user) return MissingOwnUser();
    CommandChange change;
    const docdb::Map* metadata = Metadata(*user);
    // Either field is enough to count as present. The answer is then a success with no writes,
    // given before the range test, so even a day outside the cycle ends this way.
    if (metadata && (metadata->count(daily_reset::kLoginDayField) || metadata->count(daily_reset::kLoginClaimedField))) {
        change.result = {{kAdoptedField, false}};
        return change;
    }
    // This is the stored day, which starts at 0, whereas a claim names the next one and starts at
    // 1.
    if (day_ < 0 || day_ >= kCycleDays) return CommandRefusal{kOutOfCycle};
    // Both fields go in together, because a later claim reads the two of them.
    change.Merge(userPath_, {{"metadata", docdb::Map{{daily_reset::kLoginDayField, day_},
                                                     {daily_reset::kLoginClaimedField, claimed_}}}});
    change.result = {{kAdoptedField, true}};
    return change;
}

std::optional<docdb::Document> DailyLoginAdopt::Params() const {
    return docdb::Document{{DailyLoginClaim::kDayField, day_}, {kClaimedField, claimed_}};
}

// ---- On the server -----------------------------------------------------------------------

void RegisterFreeRewardCommandWire() {
    using Made = CommandWire::Made;
    // The path comes from the caller's id and never from the parameters, so a request can't name
    // another user's document.
    auto own = [](const CommandCaller& caller) {
        return FirebaseManager::DocumentPath(FirebaseManager::kUsersCollection, caller.userId);
    };
    CommandWire::Register(CommandKind::RewardRoll, [own](const docdb::Document& params, const CommandCaller& caller) -> Made {
        if (!params.empty()) return std::string("the server draws the roll: it takes no parameters");
        return std::make_shared<const RewardRoll>(own(caller), engine::Random().NextBits());
    });
    CommandWire::Register(CommandKind::DailyLoginClaim, [own](const docdb::Document& params, const CommandCaller& caller) -> Made {
        // Extra fields are refused before the day is read.
        if (!OnlyFields(params, {DailyLoginClaim::kDayField})) return std::string("the server draws the gold: only the day is taken");
        WireParams p(params);
        const auto day = p.Int(DailyLoginClaim::kDayField, 1, free_rewards::kCycleDays);
        return p.Make(std::make_shared<const DailyLoginClaim>(own(caller), static_cast<int>(day), engine::Random().NextBits()));
    });
    CommandWire::Register(CommandKind::DailyLoginAdopt, [own](const docdb::Document& params, const CommandCaller& caller) -> Made {
        if (!OnlyFields(params, {DailyLoginClaim::kDayField, DailyLoginAdopt::kClaimedField}))
            return std::string("a save's login day is its day and its claim only");
        WireParams p(params);
        // The same range as in the plan, one lower at both ends than the day of a claim.
        const auto day = p.Int(DailyLoginClaim::kDayField, 0, free_rewards::kCycleDays - 1);
        const bool claimed = p.Bool(DailyLoginAdopt::kClaimedField);
        return p.Make(std::make_shared<const DailyLoginAdopt>(own(caller), static_cast<int>(day), claimed));
    });
}
