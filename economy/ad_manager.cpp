// The advertisement requests, with advertisements switched off.
#include "economy/ad_manager.h"

#include "services/rewarded_ads.h"

engine::Routine AdManager::CreateRewardAdRequest(std::string id, Action reward) {
    rewardId = std::move(id);
    onReward = std::move(reward);
    co_return;
}

void AdManager::ShowRewardAd() {
    // A copy: the reward may register the next request before the advertisement closes.
    Action reward = onReward;
    services::RewardedAdService::Installed().Show(rewardId, [reward] {
        if (reward) reward();
    });
}

engine::Routine AdManager::CreateInterstitialAdRequest(std::string id, Action earned, Action failedToLoad) {
    interstitialId = std::move(id);
    onInterstitialEarned = std::move(earned);
    onInterstitialFailed = std::move(failedToLoad);
    co_return;
}

// The stand-in service shows its panel in the window and completes at once headless.
void AdManager::ShowInterstitialAd() {
    Action earned = onInterstitialEarned;
    services::RewardedAdService::Installed().Show(interstitialId, [earned] {
        if (earned) earned();
    });
}

void AdManager::PlayInterstitial(std::string id, Action closed) {
    interstitialId = std::move(id);
    onInterstitialEarned = std::move(closed);
    onInterstitialFailed = {};
    ShowInterstitialAd();
}
