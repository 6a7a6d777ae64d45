// The local advertising stand-in.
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

void LocalRewardedAds::Initialize(std::function<void()> done) {
    if (done) done();
}

RewardedAdService::Handle LocalRewardedAds::Load(AdKind kind, const std::string& unitId, AdEvents events) {
    ++loads_;
    const Handle handle = ++next_;
    Loaded& ad = ads_[handle] = Loaded{kind, unitId, std::move(events), !noFill_};
    // A copy: the report may destroy the advertisement or load the next one.
    auto done = ad.events.loadDone;
    if (done) done(!noFill_, noFill_ ? kNoFill : "");
    return handle;
}

bool LocalRewardedAds::IsLoaded(Handle handle) const {
    auto found = ads_.find(handle);
    return found != ads_.end() && found->second.ready;
}

void LocalRewardedAds::Show(Handle handle) {
    auto found = ads_.find(handle);
    if (found == ads_.end() || !found->second.ready) {
        if (found != ads_.end() && found->second.events.failedToShow) found->second.events.failedToShow(kNotLoaded);
        return;
    }
    // An advertisement plays once; its events outlive a Destroy from inside them.
    found->second.ready = false;
    ++shown_;
    const bool rewarded = found->second.kind != AdKind::Interstitial;
    AdEvents events = found->second.events;
    auto finish = [rewarded, events](bool watched) {
        if (watched && rewarded && events.earned) events.earned();
        if (events.closed) events.closed();
    };
    if (!presenter_) return finish(true);
    auto once = std::make_shared<bool>(false);
    presenter_(found->second.unitId, [once, finish](bool watched) {
        if (*once) return;
        *once = true;
        finish(watched);
    });
}

void LocalRewardedAds::Destroy(Handle handle) { ads_.erase(handle); }

}  // namespace services
