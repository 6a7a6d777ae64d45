// A reward of the online PvP season track: reading its text, and the one command that claims it.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "backend/command.h"

// The kinds a track's "kind:value" text names, one table in the source.
enum class PvpRewardKind { Gold, Token, Tp, Back, Consumable, Misc, NameColor, Callout };

struct PvpReward {
    PvpRewardKind kind = PvpRewardKind::Gold;
    std::string value;

    // The text before the first ":" is the kind, the rest the value; none for a kind the
    // table lacks (such a reward shows nothing and cannot be claimed).
    static std::optional<PvpReward> Parse(std::string_view text);
    // A positive whole number for gold, tokens and TP; none otherwise.
    std::optional<int> Amount() const;
    // "#RRGGBB" upper case for a name colour that is "#" and six hexadecimal digits.
    std::optional<std::string> NameColor() const;
    // The value as a non-negative whole number (an item id, a callout index); none otherwise.
    std::optional<int> Number() const;
    // A non-negative index for a callout.
    std::optional<int> CalloutIndex() const;
    // Granted into the save model once the claim has committed, not in the user document.
    bool LivesInSave() const;
    // A "misc" reward other than the ninja gan grants nothing and is never claimed, so it
    // holds back no reward after it.
    bool Claimable() const;
};

// Claims the reward of `wins` on the season track for the own user document, in one
// transaction that reads the user document, "pvp"/"seasonal_rewards" and "system"/"config":
// refused when the track is not the current season's, when the reward is not on it (as the
// slot showed it), when the stored online wins are short of it, when it is claimed already
// ("online_pvp"."last_reward_claimed" at least its wins), or when an earlier reward of the
// track is still waiting. Otherwise the claim mark and the grant kept in the user document
// (gold, tokens with their log line, TP, a name colour, a callout, and `fields`, the mirror of
// what a save-model grant changes) are one commit, so racing claims pay once.
class PvpSeasonRewardClaim : public Command {
public:
    static constexpr const char* kTokenReason = "Online PVP reward claim";
    static constexpr int kTokenLogThreshold = 49;
    static constexpr const char* kOutOfSeason = "No available rewards for the current season. Please stay tuned.";
    static constexpr const char* kAlreadyClaimed = "This reward has already been claimed.";
    static constexpr const char* kLocked = "You need more online PVP wins for this reward.";
    static constexpr const char* kNotNext = "Claim the earlier rewards of the season first.";
    static constexpr const char* kNotOnTrack = "This reward is no longer on the season's track.";
    static constexpr const char* kFaulty = "This reward cannot be granted.";
    static constexpr const char* kLastClaimedField = "online_pvp.last_reward_claimed";
    // The result: the balances written (a map, as UserChangeCommand answers).
    static constexpr const char* kBalances = "balances";

    struct Request {
        std::string userId;
        std::string playerName;
        int wins = 0;
        std::string reward;
        docdb::Document fields;
    };

    explicit PvpSeasonRewardClaim(Request request);
    CommandKind Kind() const override { return CommandKind::PvpSeasonReward; }
    std::vector<std::string> Reads() const override;
    CommandPlan Plan(const std::vector<docdb::Snapshot>& read) const override;
    std::optional<docdb::Document> Params() const override;

private:
    Request request_;
};
