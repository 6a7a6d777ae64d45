// The advertising service: the interface and its local stand-in.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>

namespace services {

enum class AdKind { Rewarded, RewardedInterstitial, Interstitial };

// What a loaded advertisement reports, each on the main thread. `earned` (rewarded kinds
// only) comes before `closed`; a network may report either twice, so receivers guard.
struct AdEvents {
    std::function<void(bool loaded, const std::string& error)> loadDone;
    std::function<void()> earned;
    std::function<void()> closed;
    std::function<void(const std::string& error)> failedToShow;
};

// An advertising network would replace the stand-in behind this interface. Show(rewardId,
// onEarned) is the plain rewarded call: `onEarned` runs once the player has earned the reward,
// and at most once per Show. Load hands out a handle that stays valid until Destroy.
class RewardedAdService {
public:
    using Earned = std::function<void()>;
    using Handle = int;

    virtual ~RewardedAdService() = default;
    // Shows the rewarded advertisement of the id.
    virtual void Show(const std::string& rewardId, Earned onEarned) = 0;

    virtual void Initialize(std::function<void()> done) = 0;
    virtual Handle Load(AdKind kind, const std::string& unitId, AdEvents events) = 0;
    virtual bool IsLoaded(Handle handle) const = 0;
    // Shows a loaded advertisement once; one not loaded reports failedToShow.
    virtual void Show(Handle handle) = 0;
    virtual void Destroy(Handle handle) = 0;

    static RewardedAdService& Installed();
    static void Install(std::unique_ptr<RewardedAdService> service);
    static void Reset();
};

// There is no advertisement behind it. In the window a presenter (the window's own short
// "advertisement" panel) is shown and reports whether the player watched it to its close;
// without one, headless, the reward is earned at once, inside the call. A presenter that
// reports twice still earns once. Loads complete inside the call; with no fill switched on
// every load fails, as a network without an advertisement to give.
class LocalRewardedAds final : public RewardedAdService {
public:
    using Presenter = std::function<void(const std::string& rewardId, std::function<void(bool watched)> closed)>;
    static constexpr const char* kNoFill = "No fill";
    static constexpr const char* kNotLoaded = "The advertisement is not loaded";

    void Show(const std::string& rewardId, Earned onEarned) override;
    void Initialize(std::function<void()> done) override;
    Handle Load(AdKind kind, const std::string& unitId, AdEvents events) override;
    bool IsLoaded(Handle handle) const override;
    void Show(Handle handle) override;
    void Destroy(Handle handle) override;

    void SetPresenter(Presenter presenter) { presenter_ = std::move(presenter); }
    void SetNoFill(bool noFill) { noFill_ = noFill; }
    int shown() const { return shown_; }
    int loads() const { return loads_; }

private:
    struct Loaded {
        AdKind kind;
        std::string unitId;
        AdEvents events;
        bool ready = false;
    };
    Presenter presenter_;
    bool noFill_ = false;
    int shown_ = 0;
    int loads_ = 0;
    Handle next_ = 0;
    std::map<Handle, Loaded> ads_;
};

}  // namespace services
