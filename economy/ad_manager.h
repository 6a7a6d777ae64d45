// Rewarded and interstitial advertisements as the battle and the reward windows ask for them.
#pragma once

#include <functional>
#include <string>

#include "engine/game_object.h"

// Registered as Instance when created unless one is. A rewarded advertisement goes through the
// installed rewarded advertisement service (services::RewardedAdService: in the window a short
// panel the player closes, headless granted at once); interstitials count as switched off for
// the player, so their earned callback runs at once. Main thread only.
class AdManager : public engine::Behaviour {
public:
    using Action = std::function<void()>;
    static inline AdManager* Instance = nullptr;

    // The reward id and callback of the last rewarded request; ShowRewardAd runs that callback.
    std::string rewardId;
    Action onReward;
    std::string interstitialId;
    Action onInterstitialEarned;
    Action onInterstitialFailed;

    // Requests a rewarded advertisement for the id and keeps the reward callback.
    engine::Routine CreateRewardAdRequest(std::string id, Action reward);
    // Shows the advertisement of the request registered last; its reward runs once earned.
    void ShowRewardAd();
    engine::Routine CreateInterstitialAdRequest(std::string id, Action earned, Action failedToLoad);
    void ShowInterstitialAd();
    // Requests the interstitial of the unit id and shows it at once; `closed` runs after it.
    void PlayInterstitial(std::string id, Action closed);

protected:
    void Awake() override { engine::RegisterInstance(Instance, this); }
    void OnDestroy() override { engine::UnregisterInstance(Instance, this); }
};
