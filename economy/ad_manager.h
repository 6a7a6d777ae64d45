// Rewarded, rewarded-interstitial and interstitial advertisements as the screens ask for them.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/game_object.h"
#include "services/rewarded_ads.h"

// Registered as Instance when created unless one is; the installed advertising service
// (services::RewardedAdService) does the loading and showing. Each kind keeps one
// registration (unit id and action) that the next request of that kind replaces, and one
// loaded advertisement. The action of the registration at the moment an advertisement is
// shown is the one its reward runs, once, whatever is registered later and however often the
// service reports it: a screen that asks after another has shown cannot take that reward. A
// VIP character skips the rewarded advertisement and the interstitial: the action runs at once.
// Main thread only.
class AdManager : public engine::Behaviour {
public:
    using Action = std::function<void()>;
    static inline AdManager* Instance = nullptr;
    static constexpr const char* kInitializedLog = "Google Mobile Ads Initialized";
    static constexpr const char* kRewardUnavailable =
        "No available reward ad right now or the ad might still be loading. Please try again later.";
    static constexpr const char* kInterstitialUnavailable = "Ad still loading. Please try again.";

    bool isInitialized = false;
    // The registrations of the last request of each kind.
    std::string rewardId;
    Action onReward;
    std::string rewardedInterstitialId;
    Action onRewardedInterstitialEarned;
    std::string interstitialId;
    // Runs when the interstitial closes.
    Action onInterstitialEarned;
    // Runs when the interstitial was not ready to show (may be none).
    Action onInterstitialFailed;

    // Registers the id and the action, waits for the service and loads a rewarded advertisement.
    engine::Routine CreateRewardAdRequest(std::string id, Action reward);
    void ShowRewardAd();
    engine::Routine CreateInterstitialRewardAdRequest(std::string id, Action earned);
    void ShowRewardedInterstitialAd();
    engine::Routine CreateInterstitialAdRequest(std::string id, Action closed, Action failed);
    void ShowInterstitialAd();
    // Requests the interstitial of the unit id and shows it at once; `closed` runs after it.
    void PlayInterstitial(std::string id, Action closed);

    // The shown advertisement's reward, bound when it is shown.
    struct Binding {
        Action action;
        bool shown = false;
        bool spent = false;
        // Runs the action the first time only, and only for an advertisement that was shown.
        void Spend();
    };

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    struct Slot {
        services::RewardedAdService::Handle handle = 0;
        bool held = false;
        std::shared_ptr<Binding> binding;
    };
    enum Index { kRewarded, kRewardedInterstitial, kInterstitial, kKinds };

    void Load(Index index);
    void Request(Index index);
    Slot& slot(Index index) { return slots_[index]; }
    static void Notice(const char* text);

    Slot slots_[kKinds];
};
