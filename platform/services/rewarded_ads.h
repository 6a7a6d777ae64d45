// The rewarded advertisement service: the interface and its local stand-in.
#pragma once

#include <functional>
#include <memory>
#include <string>

namespace services {

// An advertising network would replace the stand-in behind this interface. `onEarned` runs
// on the main thread once the player has earned the reward, and at most once per Show.
class RewardedAdService {
public:
    using Earned = std::function<void()>;

    virtual ~RewardedAdService() = default;
    // Shows the rewarded advertisement of the id.
    virtual void Show(const std::string& rewardId, Earned onEarned) = 0;

    static RewardedAdService& Installed();
    static void Install(std::unique_ptr<RewardedAdService> service);
    static void Reset();
};

// There is no advertisement behind it. In the window a presenter (the window's own short
// "advertisement" panel) is shown and reports whether the player watched it to its close;
// without one, headless, the reward is earned at once, inside the call. A presenter that
// reports twice still earns once.
class LocalRewardedAds final : public RewardedAdService {
public:
    using Presenter = std::function<void(const std::string& rewardId, std::function<void(bool watched)> closed)>;

    void Show(const std::string& rewardId, Earned onEarned) override;
    void SetPresenter(Presenter presenter) { presenter_ = std::move(presenter); }
    int shown() const { return shown_; }

private:
    Presenter presenter_;
    int shown_ = 0;
};

}  // namespace services
