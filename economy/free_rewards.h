// The free rewards roulette's wheel and the daily login calendar, and the commands that spend
// the day's rolls and the day's login slot together with what they grant.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "backend/command_path.h"
#include "backend/daily_reset_command.h"
#include "docdb/value.h"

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

std::string_view KindName(DailyRewardKind kind);
// The first run of digits of the kind's name; 0 for the kinds that grant no tokens.
int TokenAmount(DailyRewardKind kind);
bool IsScroll(const std::string& entryName);

// Draws a prize index and a gold amount uniformly.
int DrawPrize();
int DrawGold();
}  // namespace free_rewards

// Spends one of the day's rolls and grants the wheel's entry `prize` in one transaction:
// refused when no roll is left or the entry is not on the wheel. Tokens, gold and TP are
// added to the balances; a scroll entry grants nothing stored (the scrolls join the saved
// materials on the device). The answer holds the entry, the rolls left and the new total of
// the balance it added to.
class RewardRoll : public Command {
public:
    static constexpr const char* kNoRolls =
        "Sorry, you have used all your free rolls today.\nPlease come back tomorrow for more free rolls!";
    static constexpr const char* kNotOnWheel = "the prize is not on the wheel";
    static constexpr const char* kPrizeField = "prize";
    static constexpr const char* kRollsLeftField = "rolls";
    static constexpr const char* kTotalField = "total";

    RewardRoll(std::string userPath, int prize);
    CommandKind Kind() const override { return CommandKind::RewardRoll; }
    std::vector<std::string> Reads() const override { return {userPath_}; }
    CommandPlan Plan(const std::vector<docdb::Snapshot>& read) const override;
    std::optional<docdb::Document> Params() const override;

private:
    std::string userPath_;
    int prize_;
};

// Claims day `day` of the login calendar and grants its slot in one transaction: refused when
// today's slot was claimed or the day is past, or is a later one. Tokens and gold (`gold`,
// drawn for a gold slot) are added to the balances; a scroll slot's scrolls join the saved
// materials on the device.
class DailyLoginClaim : public Command {
public:
    static constexpr const char* kAlreadyClaimed = "You have already claimed this reward.";
    static constexpr const char* kLater = "Please login again on the next days to claim this reward.";
    static constexpr const char* kGoldOutOfRange = "the gold is not within the slot's range";
    static constexpr const char* kDayField = "day";
    static constexpr const char* kAmountField = "amount";

    DailyLoginClaim(std::string userPath, int day, int gold);
    CommandKind Kind() const override { return CommandKind::DailyLoginClaim; }
    std::vector<std::string> Reads() const override { return {userPath_}; }
    CommandPlan Plan(const std::vector<docdb::Snapshot>& read) const override;
    std::optional<docdb::Document> Params() const override;

private:
    std::string userPath_;
    int day_;
    int gold_;
};

// The server's decoders of both: the acting player is the caller; the entry and the gold are
// taken only within the wheel and the slot's range, and what they grant is the catalogue's.
void RegisterFreeRewardCommandWire();
