// The three rewards of a grade's board, earned by collecting that grade's mission stars.
#pragma once

#include <array>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "docdb/value.h"
#include "engine/game_object.h"
#include "shell/item_details_popup.h"
#include "ui/text.h"
#include "ui/widgets.h"

// What a reward entry ("type:value") gives.
enum class StarRewardKind { Token, Weapon, Jutsu, Hair, Surprise };

// One kind's entry text and whether it can be claimed at all.
struct StarRewardKindInfo {
    StarRewardKind kind;
    std::string_view type;
    bool claimable;
};
inline constexpr std::array<StarRewardKindInfo, 5> kStarRewardKinds = {{
    {StarRewardKind::Token, "token", true},
    {StarRewardKind::Weapon, "wpn", true},
    {StarRewardKind::Jutsu, "jutsu", true},
    {StarRewardKind::Hair, "hair", true},
    {StarRewardKind::Surprise, "?", false},
}};

// A grade's claims: reward 1, 2 and 3 claimed. The save keeps them as one JSON object of
// grade to three booleans (older saves wrote 0 and 1, read the same way); this is its codec.
using StarRewardClaims = std::map<std::string, std::array<bool, 3>>;
namespace star_reward_claims {
// Empty or unreadable text gives no claims; a short list counts its missing rewards unclaimed.
StarRewardClaims Read(const std::string& text);
std::string Write(const StarRewardClaims& claims);
// The claims of the user document's own record, grade to a list of three flags.
StarRewardClaims FromMap(const docdb::Value& value);
docdb::List ToList(const std::array<bool, 3>& flags);
}  // namespace star_reward_claims

// Shown beside the open grade's mission list. Each button opens the reward's details with a
// "Claim" action while it is unclaimed. A claim is one transaction of the user document: it
// refuses a reward the document already records as claimed (another press, another session
// of the account), marks it and writes what it gives beside the mark, so either all of it is
// written or nothing; only then does the character change in memory and the save follow. The
// document keeps its own record of the claims, which the save's mirror never overwrites, so a
// session holding an older save cannot clear a claim. Main thread only.
class MissionStarReward : public engine::Behaviour {
public:
    static constexpr const char* kClaim = "Claim";
    static constexpr const char* kAlreadyClaimed = "You have already claimed this reward.";
    static constexpr const char* kNeedStars = "You need at-least {0} stars to claim this reward.";
    static constexpr const char* kLoading = "Processing data...";
    static constexpr const char* kTokenName = "Token";
    static constexpr const char* kTokenDesc = "{0} tokens.";
    static constexpr const char* kTokensReceived = "You received {0} tokens!";
    static constexpr const char* kReceivedPrefix = "You received ";
    static constexpr const char* kSurpriseName = "Surprise Reward";
    static constexpr const char* kSurpriseDesc = "A reward yet to be revealed.";
    static constexpr const char* kRevealedSoon = "Reward will be revealed soon!";
    static constexpr const char* kTokenReason = "mission star reward";
    static constexpr std::size_t kTokenSprite = 1;
    static constexpr std::size_t kSurpriseSprite = 2;
    // The user document's record of the claims (not part of the save's mirror).
    static constexpr const char* kClaimsField = "star_reward_claims";
    static constexpr const char* kMirrorField = "mission_rewards";

    // Each button's first child is the icon, its second the "claimed" mark.
    std::vector<ui::Button*> rewardButtons;
    std::vector<ui::Text*> rewardNames;
    std::vector<ui::Text*> rewardNeeds;
    // (type, value) per entry, in order.
    std::vector<std::pair<std::string, std::string>> rewards;
    std::string grade;
    StarRewardClaims missionRewards;
    bool firstClaimed = false;
    bool secondClaimed = false;
    bool thirdClaimed = false;

    void Show(const std::vector<std::string>& starRewards, const std::string& grade);
    void TryClaim(int index);

    // The stars reward `index` needs out of `maxStars`: a third, half, all (integer division).
    static int Threshold(int index, int maxStars);
    static std::optional<StarRewardKindInfo> KindOf(std::string_view type);
    // What the reward button shows; none for an entry the catalogues do not know.
    static std::optional<ItemDetails> Describe(const std::string& type, const std::string& value);
    // A claim in flight: further presses wait for it.
    bool claiming() const { return claiming_; }

    // The panel (hidden) under the parent.
    static MissionStarReward* Create(engine::GameObject* parent);

private:
    void LoadClaims();
    void ShowRewards();
    bool Claimed(int index) const;
    void CheckStarsAndClaim(int index);
    void ClaimReward(int index);
    void FinishClaim(const std::string& message);
    bool claiming_ = false;
};
