// The limited-time events: their catalogue, their open window by the server's clock, and the
// commands that claim their daily reward, start a boss fight and buy from their reward shop.
#pragma once

#include <chrono>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "backend/command.h"
#include "data/catalogue_ref.h"
#include "data/so_hunting_house_offline_boss.h"

// One good of an event's reward shop at its event price.
struct LimitedEventReward {
    CatalogueRef ref;
    int price = 0;
    // Consumables are bought again and again; every other good once.
    bool OnceOnly() const { return ref.kind != CatalogueKind::Consumable; }
    // The purchase log's "item_id" of a once-only good.
    std::string Key() const { return ref.RewardCode(); }
};

// One event as the content authors it. `id` is its key in the configuration's
// "limited_event"; `eventName` names its coins and its purchase log.
struct LimitedEventTerms {
    static constexpr const char* kEventCoin = "event_coin";
    std::string id;
    std::string title;
    std::string eventName;
    // "event_coin", or the "metadata" key of a named currency.
    std::string currency = kEventCoin;
    // Offline boss ids; the event window hunts the first, the boss-only window the second, the
    // multi-boss screen all of them.
    std::vector<std::string> bosses;
    int dailyConsumable = -1;
    // Tokens a boss fought today costs to fight again.
    int refightPrice = 150;
    std::vector<LimitedEventReward> rewards;
    // The bosses' level requirements, from the offline boss catalogue.
    std::map<std::string, int> bossLevels;

    bool UsesEventCoin() const { return currency == kEventCoin; }
};

// The events of content/catalogues/limited_events.json, read once; on a shared world's server
// the tables it installed at its start.
class LimitedEventCatalogue {
public:
    static constexpr const char* kReference = "catalogues/limited_events.json";
    static std::vector<LimitedEventTerms> Parse(const std::string& text, std::string* error = nullptr);
    // Thread-safe: decoders on the server's threads read it too.
    static std::shared_ptr<const std::vector<LimitedEventTerms>> Get();
    static std::optional<LimitedEventTerms> Find(const std::string& id);
    static void Install(std::vector<LimitedEventTerms> events);
    // The events with their bosses' level requirements filled from the boss catalogue.
    static std::vector<LimitedEventTerms> WithBossLevels(std::vector<LimitedEventTerms> events,
                                                         const std::vector<SOHuntingHouseOfflineBoss>& bosses);
};

// Whether an event runs: its "end_date" in the configuration lies ahead of `now` by at least
// one whole second. An event the configuration does not name is not running.
namespace limited_event {
using Clock = std::chrono::sys_time<std::chrono::microseconds>;
inline constexpr const char* kConfigField = "limited_event";
// The moment the configuration's event ends, when it names one.
std::optional<Clock> EndOf(const docdb::Document& config, const std::string& eventId);
bool IsOpen(const docdb::Document& config, const std::string& eventId, Clock now);
// "03d 05h" for a span (server time minus the end) of -3 days 5 hours; "00d 00h" when over.
std::string TimeLeftText(std::chrono::microseconds span);
// The balance of the event's currency in a user document: the coin only when it is this
// event's, a named currency's integer, 0 when absent.
std::int64_t BalanceOf(const docdb::Document& user, const LimitedEventTerms& event);
}  // namespace limited_event

// The day's event reward claimed once: the claim mark, 1500 gold, 5 tokens and one of the
// event's consumable in one transaction, while the event runs by the server's clock. The daily
// reset clears the mark.
class LimitedEventDailyReward : public Command {
public:
    static constexpr const char* kClaimedField = "metadata.is_limited_event_daily_reward_claimed";
    static constexpr const char* kClaimed =
        "You have claimed your rewards today. Please comeback again tomorrow for more!";
    static constexpr int kGold = 1500;
    static constexpr int kTokens = 5;
    static constexpr const char* kTokenReason = "Limited event claim daily reward token";

    LimitedEventDailyReward(const std::string& userId, std::string eventId, int consumable, limited_event::Clock now);
    CommandKind Kind() const override { return CommandKind::LimitedEventDailyReward; }
    std::vector<std::string> Reads() const override;
    CommandPlan Plan(const std::vector<docdb::Snapshot>& read) const override;
    std::optional<docdb::Document> Params() const override { return docdb::Document{{"event", eventId_}}; }

private:
    std::string path_;
    std::string eventId_;
    int consumable_;
    limited_event::Clock now_;
};

// An event boss fight allowed to start: only while its event runs and for a character of the
// boss's level. A refight takes its token price in the same transaction.
class LimitedEventFight : public Command {
public:
    static constexpr const char* kLevelRequired = "Level required: {0}";
    static constexpr const char* kInsufficientTokens = "Insufficient tokens.";

    LimitedEventFight(const std::string& userId, std::string eventId, std::string bossId, int levelRequirement,
                      int refightPrice, limited_event::Clock now);
    CommandKind Kind() const override { return CommandKind::LimitedEventFight; }
    std::vector<std::string> Reads() const override;
    CommandPlan Plan(const std::vector<docdb::Snapshot>& read) const override;
    std::optional<docdb::Document> Params() const override;

private:
    std::string path_;
    std::string eventId_;
    std::string bossId_;
    int levelRequirement_;
    int refightPrice_;
    limited_event::Clock now_;
};

// One good of an event's reward shop: the balance check, the charge, the good and its purchase
// log line in one transaction, so a once-only good is bought once and coins are never spent
// twice. A named currency's balance is kept within 0..999999.
class LimitedEventPurchase : public Command {
public:
    static constexpr const char* kOtherEvent = "Not enough event currency";
    static constexpr const char* kInsufficient = "Not enough event currency.";
    static constexpr const char* kAlreadyOwned = "You already own this item.";
    static constexpr const char* kBalance = "balance";
    static constexpr int kCurrencyCap = 999999;

    LimitedEventPurchase(const std::string& userId, const LimitedEventTerms& event, int rewardIndex,
                         limited_event::Clock now);
    CommandKind Kind() const override { return CommandKind::LimitedEventPurchase; }
    std::vector<std::string> Reads() const override { return {path_, logPath_}; }
    CommandPlan Plan(const std::vector<docdb::Snapshot>& read) const override;
    std::optional<docdb::Document> Params() const override {
        return docdb::Document{{"event", eventId_}, {"reward", rewardIndex_}};
    }
    // The log field of an event's purchases.
    static std::string LogField(const std::string& eventName) { return "logs_event_" + eventName; }

private:
    std::string path_;
    std::string logPath_;
    std::string userId_;
    std::string eventId_;
    std::string eventName_;
    std::string currency_;
    int rewardIndex_;
    std::optional<LimitedEventReward> reward_;
    limited_event::Clock now_;
};

void RegisterLimitedEventCommands();
