// The free rewards roulette's wheel and the daily login calendar, and the commands that spend
// the day's rolls and the day's login slot together with what they grant.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "backend/command_path.h"
#include "backend/daily_reset_command.h"
#include "docdb/value.h"
#include "engine/random.h"

// One entry of the wheel: "Token", "Gold", "TP" or the id of a scroll material.
struct FreeRewardEntry {
    std::string name;
    int Qty = 0;
};

enum class DailyRewardKind : int { Foo5 = 0, Foo10 = 1, Foo25 = 2, RandomGold = 3, RandomScroll = 4 };

namespace free_rewards {
inline constexpr const char* kRollsField = "reward_rolls";
// The login calendar's state lives beside the rolls (daily_reset's login fields).
inline constexpr int kCycleDays = daily_reset::kLoginCycleDays;
inline constexpr int kScrollsPerRoll = 2;
inline constexpr int kScrollsPerLogin = 3;
inline constexpr int kGoldLow = 1000;
inline constexpr int kGoldHigh = 3499;

// The wheel and the calendar as authored (content/catalogues/free_rewards.json); the
// built-in sample when that file cannot be read.
std::span<const FreeRewardEntry> Wheel();
std::span<const DailyRewardKind> Calendar();
// Replaces both from the catalogue file's text; false (and nothing replaced) when it is not
// a wheel of at least one entry and a calendar of kCycleDays known kinds.
bool LoadCatalogue(std::string_view json);
// Replaces both with the authored file's again (the built-in sample when it cannot be read).
void LoadAuthoredCatalogue();

std::string_view KindName(DailyRewardKind kind);
// The first run of digits of the kind's name; 0 for the kinds that grant no tokens.
int TokenAmount(DailyRewardKind kind);
bool IsScroll(const std::string& entryName);

// Each entry of the wheel equally likely, by the weighted draw the gacha shares; -1 for an
// empty wheel.
int DrawPrize(std::span<const FreeRewardEntry> wheel, engine::Random& rng);
int DrawGold(engine::Random& rng);
}  // namespace free_rewards

// Spends one of the day's rolls and grants the entry it draws in one transaction: refused when
// no roll is left. The seed is the command's, so the plan draws the same entry on every retry;
// on a shared world's server the server picks it, and the device never names the prize.
// Tokens, gold and TP are added to the balances; a scroll entry grants nothing stored (the
// scrolls join the saved materials on the device). The answer holds the entry, the rolls
// left and the new total of the balance it added to.
class RewardRoll : public Command {
public:
    static constexpr const char* kNoRolls =
        "Sorry, you have used all your free rolls today.\nPlease come back tomorrow for more free rolls!";
    static constexpr const char* kEmptyWheel = "the wheel has no entries";
    static constexpr const char* kPrizeField = "prize";
    static constexpr const char* kRollsLeftField = "rolls";
    static constexpr const char* kTotalField = "total";

    RewardRoll(std::string userPath, std::uint64_t seed);
    CommandKind Kind() const override { return CommandKind::RewardRoll; }
    std::vector<std::string> Reads() const override { return {userPath_}; }
    CommandPlan Plan(const std::vector<docdb::Snapshot>& read) const override;
    std::optional<docdb::Document> Params() const override { return docdb::Document{}; }

private:
    std::string userPath_;
    std::vector<FreeRewardEntry> wheel_;
    std::uint64_t seed_;
};

// Claims day `day` of the login calendar and grants its slot in one transaction: refused when
// today's slot was claimed or the day is past, or is a later one. Tokens and a gold slot's
// gold (drawn by the plan from the command's seed, so every retry draws the same) are added
// to the balances; a scroll slot's scrolls join the saved materials on the device.
class DailyLoginClaim : public Command {
public:
    static constexpr const char* kAlreadyClaimed = "You have already claimed this reward.";
    static constexpr const char* kLater = "Please login again on the next days to claim this reward.";
    static constexpr const char* kDayField = "day";
    static constexpr const char* kAmountField = "amount";

    DailyLoginClaim(std::string userPath, int day, std::uint64_t seed);
    CommandKind Kind() const override { return CommandKind::DailyLoginClaim; }
    std::vector<std::string> Reads() const override { return {userPath_}; }
    CommandPlan Plan(const std::vector<docdb::Snapshot>& read) const override;
    std::optional<docdb::Document> Params() const override;

private:
    std::string userPath_;
    int day_;
    std::uint64_t seed_;
};

// The login calendar's progress a save kept before the user document held it, written into
// "metadata" once: only while the document holds neither of the calendar's fields, so a
// document that already counts its days is never set back. Done either way; kAdoptedField
// says whether it wrote.
class DailyLoginAdopt : public Command {
public:
    static constexpr const char* kAdoptedField = "adopted";
    static constexpr const char* kClaimedField = "claimed";
    static constexpr const char* kOutOfCycle = "the login day is not within the calendar's cycle";

    DailyLoginAdopt(std::string userPath, int day, bool claimed);
    CommandKind Kind() const override { return CommandKind::DailyLoginAdopt; }
    std::vector<std::string> Reads() const override { return {userPath_}; }
    CommandPlan Plan(const std::vector<docdb::Snapshot>& read) const override;
    std::optional<docdb::Document> Params() const override;

private:
    std::string userPath_;
    int day_;
    bool claimed_;
};

// The server's decoders: the acting player is the caller; the server seeds the roll's and the
// gold's draws and refuses a prize or an amount named by the device; what they grant is the
// catalogue's.
void RegisterFreeRewardCommandWire();
