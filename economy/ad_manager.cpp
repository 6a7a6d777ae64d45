// The advertisement requests and shows.
#include "economy/ad_manager.h"

#include <utility>

#include "data/logger.h"
#include "shell/game_manager.h"
#include "shell/overlay_manager.h"

namespace {
using services::AdKind;
using services::RewardedAdService;

// With no game manager the character counts as not VIP, so the advertisement path is taken.
bool Vip() { return GameManager::Instance && GameManager::Instance->IsVip(); }
}  // namespace

// Both the reward report and the interstitial's close arrive here, so an interstitial reporting
// both still pays once. The mark is set before the action runs, so a report arriving from within
// the action finds it spent.
void AdManager::Binding::Spend() {
    if (!shown || spent) return;
    spent = true;
    // A copy: the action may request the next advertisement and drop this binding.
    Action run = action;
    if (run) run();
}

void AdManager::Awake() {
    // A second manager stops here, before it starts the service, so its isInitialized stays false
    // and OnDestroy has no advertisement of its own to release.
    if (!engine::RegisterInstance(Instance, this)) return;
    engine::Ref<AdManager> self = RefAs(this);
    RewardedAdService::Installed().Initialize([self] {
        AdManager* ads = self.get();
        if (!ads) return;
        Logger::Write(kInitializedLog);
        // This releases the Create routines that are waiting in Until, and from here on Request
        // loads instead of returning quietly.
        ads->isInitialized = true;
    });
}

void AdManager::OnDestroy() {
    for (Slot& held : slots_) {
        // The held flag, not the handle's value, tells whether there is something to release; an
        // empty slot also carries a handle of 0.
        if (held.held) RewardedAdService::Installed().Destroy(held.handle);
        held = {};
    }
    engine::UnregisterInstance(Instance, this);
}

void AdManager::Notice(const char* text) {
    if (OverlayManager::Instance) OverlayManager::Instance->ShowConfirmation(text);
}

void AdManager::Load(Index index) {
    // The order must match the Index enum, because the slot index picks the kind: index 1 is the
    // rewarded interstitial and index 2 the interstitial.
    static constexpr AdKind kKindOf[] = {AdKind::Rewarded, AdKind::RewardedInterstitial, AdKind::Interstitial};
    RewardedAdService& service = RewardedAdService::Installed();
    Slot& held = slot(index);
    if (held.held) service.Destroy(held.handle);
    held = {};
    // The callbacks share this binding, so it outlives the slot's hold on it. A late reward for an
    // advertisement already replaced still runs that advertisement's own action.
    auto binding = std::make_shared<Binding>();
    held.binding = binding;
    engine::Ref<AdManager> self = RefAs(this);
    const std::string& id = index == kRewarded ? rewardId : index == kInterstitial ? interstitialId : rewardedInterstitialId;
    services::AdEvents events;
    events.loadDone = [](bool loaded, const std::string& error) {
        if (!loaded) Logger::Write("Ad Failed to Load: " + error);
    };
    events.earned = [binding] { binding->Spend(); };
    // Spending comes before the reload check because the action may itself request this kind
    // again. The slot then holds another binding, the comparison fails, and the new advertisement
    // isn't loaded twice.
    events.closed = [self, binding, index] {
        // The interstitial's action is its close.
        if (index == kInterstitial) binding->Spend();
        if (index == kRewarded) Logger::Write("Reward Ad Closed.");
        AdManager* ads = self.get();
        // Only the advertisement still held is replaced; an older one's close changes nothing.
        if (ads && ads->slot(index).binding == binding) ads->Load(index);
    };
    // A failed show runs no action. It replaces the advertisement, so a later show has a new one
    // to use.
    events.failedToShow = [self, binding, index](const std::string&) {
        if (index == kRewardedInterstitial) Notice(kRewardUnavailable);
        AdManager* ads = self.get();
        if (ads && ads->slot(index).binding == binding) ads->Load(index);
    };
    // The handle is stored before the load's report, which may come inside the call.
    held.held = true;
    held.handle = service.Load(kKindOf[index], id, std::move(events));
}

void AdManager::Request(Index index) {
    if (isInitialized) Load(index);
}

// The id and action are stored before the wait, so a request made while the service is starting
// replaces them and the load uses the latest id. The parameters are taken by value because the
// routine can outlive the caller's arguments.
engine::Routine AdManager::CreateRewardAdRequest(std::string id, Action reward) {
    rewardId = std::move(id);
    onReward = std::move(reward);
    if (!isInitialized) co_await engine::Until{[this] { return isInitialized; }};
    Load(kRewarded);
}

void AdManager::ShowRewardAd() {
    if (Vip()) {
        // The copy keeps the running action alive if it registers another one over onReward.
        Action reward = onReward;
        if (reward) reward();
        return;
    }
    Slot& held = slot(kRewarded);
    if (!held.held || !RewardedAdService::Installed().IsLoaded(held.handle)) {
        Notice(kRewardUnavailable);
        return Request(kRewarded);
    }
    // Binding the action here, not at load time, lets a screen change the registration until the
    // moment of showing.
    held.binding->action = onReward;
    held.binding->shown = true;
    RewardedAdService::Installed().Show(held.handle);
}

engine::Routine AdManager::CreateInterstitialRewardAdRequest(std::string id, Action earned) {
    rewardedInterstitialId = std::move(id);
    onRewardedInterstitialEarned = std::move(earned);
    if (!isInitialized) co_await engine::Until{[this] { return isInitialized; }};
    Load(kRewardedInterstitial);
}

// Unlike the other two shows, this one has no VIP shortcut, and an empty slot returns without a
// notice.
void AdManager::ShowRewardedInterstitialAd() {
    Slot& held = slot(kRewardedInterstitial);
    if (!held.held) return;
    held.binding->action = onRewardedInterstitialEarned;
    held.binding->shown = true;
    RewardedAdService::Installed().Show(held.handle);
}

engine::Routine AdManager::CreateInterstitialAdRequest(std::string id, Action closed, Action failed) {
    interstitialId = std::move(id);
    onInterstitialEarned = std::move(closed);
    onInterstitialFailed = std::move(failed);
    if (!isInitialized) co_await engine::Until{[this] { return isInitialized; }};
    Load(kInterstitial);
}

void AdManager::ShowInterstitialAd() {
    if (Vip()) {
        Action closed = onInterstitialEarned;
        if (closed) closed();
        return;
    }
    Slot& held = slot(kInterstitial);
    if (!held.held || !RewardedAdService::Installed().IsLoaded(held.handle)) {
        Notice(kInterstitialUnavailable);
        // The copy is run last, after the new request is under way, so it may safely register
        // other actions.
        Action failed = onInterstitialFailed;
        Request(kInterstitial);
        if (failed) failed();
        return;
    }
    held.binding->action = onInterstitialEarned;
    held.binding->shown = true;
    RewardedAdService::Installed().Show(held.handle);
}

void AdManager::PlayInterstitial(std::string id, Action closed) {
    interstitialId = std::move(id);
    onInterstitialEarned = std::move(closed);
    // Clearing this keeps the failure action of an earlier request from running for this show.
    onInterstitialFailed = {};
    Request(kInterstitial);
    ShowInterstitialAd();
}
