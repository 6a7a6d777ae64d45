// The member's donations to the guild's storage, their onigiri, and the clearing of a full
// activity log, each checked against the documents as its transaction reads them.
#pragma once

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "backend/command.h"
#include "backend/command_path.h"
#include "backend/firebase_manager.h"

namespace guild_refusal {
inline constexpr const char* kInvalidAmount = "Invalid amount";
inline constexpr const char* kDonationMinimum = "At-least 500 provisions is required to donate.";
inline constexpr const char* kDonationRestricted = "Unable to donate provisions. This guild has been restricted.";
inline constexpr const char* kDonationCap = "Unable to donate provisions higher than the daily cap.";
inline constexpr const char* kNotEnoughProvisions = "Not enough provisions.";
// {0}: the token balance.
inline constexpr const char* kInsufficientTokens = "Insufficient tokens. Your tokens: {0}.";
}  // namespace guild_refusal

struct GuildStorageRules {
    static constexpr int kDailyCap = 3000;
    static constexpr int kMinimumDonation = 500;
    // From this much given in the window on, a donation of any size up to the cap is taken.
    static constexpr int kMinimumWaivedFrom = 2500;
    static constexpr std::chrono::hours kWindow{24};
    static constexpr int kFullOnigiri = 10;
    static constexpr int kOnigiriPrice = 100;
    static constexpr std::chrono::minutes kRefillPeriod{150};

    // What counts as given in the window at `now`: the stored "daily_contribution", or 0 once
    // a full day passed since "last_date_contributed" (or when none is stored).
    static std::int64_t DailyContribution(const docdb::Document& user, docdb::Timestamp::DateTime now);
    // Why `amount` cannot be given with `daily` already given (to a `restricted` guild); none
    // when it can. The provisions held are the plan's to check.
    static std::optional<std::string> DonationRefusal(std::int64_t daily, std::int64_t amount, bool restricted);
};

// Result fields: what the member has given in the window after the command, and the stocks.
inline constexpr const char* kDailyContributionField = "daily_contribution";
inline constexpr const char* kOnigiriField = "onigiri";
inline constexpr const char* kRefilledField = "refilled";
inline constexpr const char* kTokenField = "token";

// The member named by `actorId` gives `amount` of their own provisions to the guild their
// record names, at `now`: the guild's "provisions" and the record's "provisions_contribution"
// rise by it, the record's provisions fall by it, the day's count and date move, and the
// "donated" line joins the log, all in one commit. Refused outside the guild, for a
// restricted guild, below the minimum, past the day's cap and beyond the provisions held.
class GuildDonation : public Command {
public:
    GuildDonation(std::string guildId, int amount, docdb::Timestamp::DateTime now,
                  std::string actorId = FirebaseManager::OwnUserId());
    CommandKind Kind() const override { return CommandKind::GuildDonation; }
    std::vector<std::string> Reads() const override { return {actorPath_, guildPath_}; }
    CommandPlan Plan(const std::vector<docdb::Snapshot>& read) const override;
    std::optional<docdb::Document> Params() const override;

private:
    std::string guildId_;
    std::string guildPath_;
    std::string actorPath_;
    int amount_;
    docdb::Timestamp::DateTime now_;
};

// The member's onigiri to the full stock by an increment of the difference. A refill
// at `now` fills when the stored next refill ("metadata.last_onigiri_refresh") has passed by
// a whole second and stamps the next one a period later; without a stored time it only
// stamps one; a record without onigiri gets the full stock either way. A purchase spends the
// price in tokens and fills at once.
class GuildOnigiri : public Command {
public:
    enum class Op { Refill, Buy };
    GuildOnigiri(Op op, docdb::Timestamp::DateTime now, std::string actorId = FirebaseManager::OwnUserId());
    CommandKind Kind() const override { return CommandKind::GuildOnigiri; }
    std::vector<std::string> Reads() const override { return {actorPath_}; }
    CommandPlan Plan(const std::vector<docdb::Snapshot>& read) const override;
    std::optional<docdb::Document> Params() const override;

    static constexpr const char* kRefill = "refill";
    static constexpr const char* kBuy = "buy";

private:
    Op op_;
    std::string actorPath_;
    docdb::Timestamp::DateTime now_;
};

// A member clears their guild's log once it holds more than the limit: of the stored lines,
// the first `seen` (the ones the member read, oldest first, `newest` the last of them) give
// way to the clearing notice and `newest`, and lines added after the read stay after them.
// A log that no longer starts with what was read (cleared by another member meanwhile) is
// left as it is ("changed" false).
class GuildActivityClear : public Command {
public:
    GuildActivityClear(std::string guildId, int seen, std::string newest,
                       std::string actorId = FirebaseManager::OwnUserId());
    CommandKind Kind() const override { return CommandKind::GuildActivityClear; }
    std::vector<std::string> Reads() const override { return {guildPath_, actorPath_}; }
    CommandPlan Plan(const std::vector<docdb::Snapshot>& read) const override;
    std::optional<docdb::Document> Params() const override;

private:
    std::string guildId_;
    std::string guildPath_;
    std::string actorPath_;
    int seen_;
    std::string newest_;
};

// Posting them for the signed-in player. `done` gets every answer. Main thread only.
struct GuildStorageWrites {
    using DateTime = docdb::Timestamp::DateTime;
    static void Donate(const std::string& guildId, int amount, DateTime serverNow, CommandDone done);
    static void RefillOnigiri(DateTime serverNow, CommandDone done);
    static void BuyOnigiri(DateTime serverNow, CommandDone done);
    static void ClearActivities(const std::string& guildId, int seen, const std::string& newest, CommandDone done);
};
