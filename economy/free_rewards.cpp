// The wheel, the calendar and the plans of a roll and a login claim.
#include "economy/free_rewards.h"

#include <cctype>
#include <mutex>
#include <nlohmann/json.hpp>
#include <random>
#include <utility>

#include "backend/command_wire.h"
#include "backend/firebase_manager.h"
#include "backend/user_change_command.h"
#include "content/delivery.h"
#include "engine/paths.h"

namespace {
using free_rewards::kCycleDays;

struct Tables {
    std::vector<FreeRewardEntry> wheel;
    std::vector<DailyRewardKind> calendar;
};

constexpr const char* kCatalogueReference = "catalogues/free_rewards.json";
constexpr std::string_view kKindNames[] = {"Foo5", "Foo10", "Foo25", "RandomGold", "RandomScroll"};

// Used only when the catalogue file is missing: a wheel and a month that still make sense.
Tables Sample() {
    Tables t;
    t.wheel = {{"Token", 5}, {"Gold", 1500}, {"TP", 3}, {"scroll_fire", 0}, {"Token", 10}, {"Gold", 3000}, {"TP", 6}, {"scroll_water", 0}};
    for (int day = 1; day <= kCycleDays; ++day) {
        DailyRewardKind kind = day % 10 == 0 ? DailyRewardKind::Foo25
                               : day % 5 == 0 ? DailyRewardKind::Foo10
                               : day % 3 == 0 ? DailyRewardKind::RandomScroll
                               : day % 2 == 0 ? DailyRewardKind::RandomGold
                                              : DailyRewardKind::Foo5;
        t.calendar.push_back(kind);
    }
    return t;
}

std::optional<Tables> Parse(std::string_view text) {
    const auto json = nlohmann::json::parse(text, nullptr, false);
    if (!json.is_object() || !json.contains("wheel") || !json.contains("calendar")) return std::nullopt;
    Tables t;
    for (const auto& entry : json["wheel"]) {
        if (!entry.is_object() || !entry.contains("name") || !entry["name"].is_string()) return std::nullopt;
        const int qty = entry.contains("Qty") && entry["Qty"].is_number_integer() ? entry["Qty"].get<int>() : 0;
        if (qty < 0) return std::nullopt;
        t.wheel.push_back({entry["name"].get<std::string>(), qty});
    }
    for (const auto& day : json["calendar"]) {
        if (!day.is_string()) return std::nullopt;
        std::optional<DailyRewardKind> kind;
        for (std::size_t i = 0; i < std::size(kKindNames); ++i)
            if (kKindNames[i] == day.get<std::string>()) kind = static_cast<DailyRewardKind>(i);
        if (!kind) return std::nullopt;
        t.calendar.push_back(*kind);
    }
    if (t.wheel.empty() || t.calendar.size() != static_cast<std::size_t>(kCycleDays)) return std::nullopt;
    return t;
}

std::mutex& Guard() {
    static std::mutex guard;
    return guard;
}

// Read once, on the first use, from the thread that uses it first (the server's decoders
// and the screens alike).
Tables& Current() {
    static Tables tables = [] {
        const auto path = content::Delivery::Resolve(kCatalogueReference);
        const auto text = path ? engine::ReadFile(*path) : std::nullopt;
        auto parsed = text ? Parse(*text) : std::nullopt;
        return parsed ? std::move(*parsed) : Sample();
    }();
    return tables;
}

int Draw(int low, int high) {
    static std::mutex drawing;
    static std::mt19937 random{std::random_device{}()};
    std::lock_guard lock(drawing);
    return std::uniform_int_distribution<int>(low, high)(random);
}

}  // namespace

std::span<const FreeRewardEntry> free_rewards::Wheel() {
    std::lock_guard lock(Guard());
    return Current().wheel;
}

std::span<const DailyRewardKind> free_rewards::Calendar() {
    std::lock_guard lock(Guard());
    return Current().calendar;
}

bool free_rewards::LoadCatalogue(std::string_view json) {
    auto parsed = Parse(json);
    if (!parsed) return false;
    std::lock_guard lock(Guard());
    Current() = std::move(*parsed);
    return true;
}

std::string_view free_rewards::KindName(DailyRewardKind kind) { return kKindNames[static_cast<int>(kind)]; }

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
            break;
        }
    }
    return amount;
}

bool free_rewards::IsScroll(const std::string& entryName) {
    std::string lower;
    for (char c : entryName) lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return lower.find("scroll") != std::string::npos;
}

int free_rewards::DrawPrize() { return Draw(0, static_cast<int>(Wheel().size()) - 1); }

int free_rewards::DrawGold() { return Draw(kGoldLow, kGoldHigh); }

// ---- A roll ------------------------------------------------------------------------------

RewardRoll::RewardRoll(std::string userPath, int prize) : userPath_(std::move(userPath)), prize_(prize) {}

CommandPlan RewardRoll::Plan(const std::vector<docdb::Snapshot>& read) const {
    const docdb::Document* user = OwnUserRead(read);
    if (!user) return MissingOwnUser();
    const std::string rollsPath = std::string("metadata.") + free_rewards::kRollsField;
    const std::int64_t rolls = UserChangeCommand::StoredBalance(*user, rollsPath);
    if (rolls < 1) return CommandRefusal{kNoRolls};
    const auto wheel = free_rewards::Wheel();
    if (prize_ < 0 || prize_ >= static_cast<int>(wheel.size())) return CommandRefusal{kNotOnWheel};
    const FreeRewardEntry& entry = wheel[prize_];
    CommandChange change;
    change.Increment(userPath_, rollsPath, -1);
    docdb::Document result{{kPrizeField, prize_}, {kRollsLeftField, rolls - 1}};
    const char* balance = entry.name == "Token" ? "token" : entry.name == "Gold" ? "gold" : entry.name == "TP" ? "tp" : nullptr;
    if (balance && entry.Qty > 0) {
        change.Increment(userPath_, balance, entry.Qty);
        result[kTotalField] = UserChangeCommand::StoredBalance(*user, balance) + entry.Qty;
    }
    change.result = std::move(result);
    return change;
}

std::optional<docdb::Document> RewardRoll::Params() const { return docdb::Document{{kPrizeField, prize_}}; }

// ---- A login day -------------------------------------------------------------------------

DailyLoginClaim::DailyLoginClaim(std::string userPath, int day, int gold)
    : userPath_(std::move(userPath)), day_(day), gold_(gold) {}

CommandPlan DailyLoginClaim::Plan(const std::vector<docdb::Snapshot>& read) const {
    const docdb::Document* user = OwnUserRead(read);
    if (!user) return MissingOwnUser();
    const int done = daily_reset::StoredLoginDay(*user);
    if (daily_reset::StoredLoginClaimed(*user) || day_ <= done) return CommandRefusal{kAlreadyClaimed};
    const auto calendar = free_rewards::Calendar();
    if (day_ > done + 1 || day_ > static_cast<int>(calendar.size())) return CommandRefusal{kLater};
    const DailyRewardKind kind = calendar[day_ - 1];
    CommandChange change;
    change.Mark(userPath_, std::string("metadata.") + daily_reset::kLoginClaimedField, true);
    int amount = 0;
    if (const int tokens = free_rewards::TokenAmount(kind); tokens > 0) {
        amount = tokens;
        change.Increment(userPath_, "token", tokens);
    } else if (kind == DailyRewardKind::RandomGold) {
        if (gold_ < free_rewards::kGoldLow || gold_ > free_rewards::kGoldHigh) return CommandRefusal{kGoldOutOfRange};
        amount = gold_;
        change.Increment(userPath_, "gold", gold_);
    } else {
        amount = free_rewards::kScrollsPerLogin;
    }
    change.result = {{kDayField, day_}, {kAmountField, amount}};
    return change;
}

std::optional<docdb::Document> DailyLoginClaim::Params() const {
    return docdb::Document{{kDayField, day_}, {"gold", gold_}};
}

// ---- On the server -----------------------------------------------------------------------

void RegisterFreeRewardCommandWire() {
    using Made = CommandWire::Made;
    auto own = [](const CommandCaller& caller) {
        return FirebaseManager::DocumentPath(FirebaseManager::kUsersCollection, caller.userId);
    };
    CommandWire::Register(CommandKind::RewardRoll, [own](const docdb::Document& params, const CommandCaller& caller) -> Made {
        WireParams p(params);
        const auto prize = p.Int(RewardRoll::kPrizeField, 0, static_cast<std::int64_t>(free_rewards::Wheel().size()) - 1);
        return p.Make(std::make_shared<const RewardRoll>(own(caller), static_cast<int>(prize)));
    });
    CommandWire::Register(CommandKind::DailyLoginClaim, [own](const docdb::Document& params, const CommandCaller& caller) -> Made {
        WireParams p(params);
        const auto day = p.Int(DailyLoginClaim::kDayField, 1, free_rewards::kCycleDays);
        const auto gold = p.Int("gold", free_rewards::kGoldLow, free_rewards::kGoldHigh);
        return p.Make(std::make_shared<const DailyLoginClaim>(own(caller), static_cast<int>(day), static_cast<int>(gold)));
    });
}
