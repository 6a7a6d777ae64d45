// The local rewarded advertisement stand-in.
#include "services/rewarded_ads.h"

namespace services {
namespace {
std::unique_ptr<RewardedAdService>& Current() {
    static std::unique_ptr<RewardedAdService> installed;
    return installed;
}
}  // namespace

RewardedAdService& RewardedAdService::Installed() {
    if (!Current()) Current() = std::make_unique<LocalRewardedAds>();
    return *Current();
}

void RewardedAdService::Install(std::unique_ptr<RewardedAdService> service) { Current() = std::move(service); }

void RewardedAdService::Reset() { Current() = std::make_unique<LocalRewardedAds>(); }

void LocalRewardedAds::Show(const std::string& rewardId, Earned onEarned) {
    ++shown_;
    if (!presenter_) {
        if (onEarned) onEarned();
        return;
    }
    auto once = std::make_shared<bool>(false);
    presenter_(rewardId, [once, onEarned = std::move(onEarned)](bool watched) {
        if (*once) return;
        *once = true;
        if (watched && onEarned) onEarned();
    });
}

}  // namespace services
