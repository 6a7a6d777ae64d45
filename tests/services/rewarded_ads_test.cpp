// The rewarded advertisement stand-in: earned at once headless, on the close of its panel in the window.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "services/rewarded_ads.h"

namespace {

// With no presenter set, the callback runs before Show returns, so a caller must be ready for the
// reward at that point. Each Show earns anew.
TEST(RewardedAds, HeadlessTheRewardIsEarnedAtOnceEachTime) {
    services::LocalRewardedAds ads;
    int earned = 0;
    ads.Show("double", [&] { ++earned; });
    EXPECT_EQ(earned, 1) << "inside the call";
    ads.Show("double", [&] { ++earned; });
    EXPECT_EQ(earned, 2);
}

TEST(RewardedAds, ThePanelEarnsOnlyWhenWatchedAndOnlyOnce) {
    struct Case {
        const char* what;
        // What the panel passes to its done callback, in order: true for watched, false for left
        // early. The first report settles the matter, so {false, true} earns 0 and {true, true}
        // earns 1.
        std::vector<bool> reports;
        int earned;
    };
    const Case cases[] = {
        {"closed after watching", {true}, 1},
        {"left without watching", {false}, 0},
        {"a close reported twice", {true, true}, 1},
        {"left, then a late close", {false, true}, 0},
        {"never closed", {}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        services::LocalRewardedAds ads;
        std::function<void(bool)> closed;
        std::string shownFor;
        ads.SetPresenter([&](const std::string& id, std::function<void(bool)> done) {
            shownFor = id;
            // Kept outside the presenter, so the test can close the panel after Show has returned,
            // and more than once.
            closed = std::move(done);
        });
        int earned = 0;
        ads.Show("mission_complete_double", [&] { ++earned; });
        EXPECT_EQ(shownFor, "mission_complete_double");
        EXPECT_EQ(earned, 0) << "nothing before the panel closes";
        // An empty list never calls closed, which stands for a panel left open: the reward stays
        // unearned.
        for (bool watched : c.reports) closed(watched);
        EXPECT_EQ(earned, c.earned);
    }
}

// What each kind reports from a load to its close, headless and through the panel.
TEST(RewardedAds, EachKindReportsItsEventsInOrder) {
    using services::AdKind;
    struct Case {
        const char* what;
        AdKind kind;
        bool noFill;
        bool panel;
        // Counts only when panel is true; headless there is no one to leave early, and a rewarded
        // kind earns regardless.
        bool watched;
        std::vector<std::string> events;
    };
    const Case cases[] = {
        {"rewarded, headless", AdKind::Rewarded, false, false, false, {"loaded", "earned", "closed"}},
        {"rewarded interstitial, headless", AdKind::RewardedInterstitial, false, false, false, {"loaded", "earned", "closed"}},
        {"interstitial earns nothing", AdKind::Interstitial, false, false, false, {"loaded", "closed"}},
        {"rewarded, watched to the close", AdKind::Rewarded, false, true, true, {"loaded", "earned", "closed"}},
        {"rewarded, left early", AdKind::Rewarded, false, true, false, {"loaded", "closed"}},
        {"no fill: the load fails and a show fails", AdKind::Rewarded, true, false, false,
         {"failed to load: No fill", "failed to show: The advertisement is not loaded"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        services::LocalRewardedAds ads;
        // Set before the Load, which is where a missing fill shows.
        ads.SetNoFill(c.noFill);
        std::function<void(bool)> closed;
        if (c.panel) ads.SetPresenter([&](const std::string&, std::function<void(bool)> done) { closed = std::move(done); });
        std::vector<std::string> seen;
        bool initialized = false;
        ads.Initialize([&] { initialized = true; });
        EXPECT_TRUE(initialized);
        // The four callbacks are given in the order loaded, earned, closed and failed to show.
        // They write to seen in the order they run, so the comparison below checks the sequence as
        // well as the set.
        const auto handle = ads.Load(c.kind, "unit",
                                     {[&](bool ok, const std::string& error) { seen.push_back(ok ? "loaded" : "failed to load: " + error); },
                                      [&] { seen.push_back("earned"); }, [&] { seen.push_back("closed"); },
                                      [&](const std::string& error) { seen.push_back("failed to show: " + error); }});
        EXPECT_EQ(ads.IsLoaded(handle), !c.noFill);
        // Called even after a failed load: the show then reports its own failure instead of
        // passing in silence, and neither earned nor closed follows.
        ads.Show(handle);
        // Stays empty headless and where nothing was shown. The second call is a late report of a
        // full watch; for the advertisement left early it must not add "earned" after "closed".
        if (closed) {
            closed(c.watched);
            closed(true);
        }
        EXPECT_EQ(seen, c.events);
        EXPECT_FALSE(ads.IsLoaded(handle)) << "an advertisement plays once";
    }
}

TEST(RewardedAds, AShownAdvertisementCannotBeShownAgainNorAfterItsDestroy) {
    services::LocalRewardedAds ads;
    int earned = 0, failed = 0;
    services::AdEvents events;
    // Only two of the events are set, so loading and closing must also work with the other
    // callbacks left empty.
    events.earned = [&] { ++earned; };
    events.failedToShow = [&](const std::string&) { ++failed; };
    const auto handle = ads.Load(services::AdKind::Rewarded, "unit", events);
    ads.Show(handle);
    // The first Show used up the handle, so this one ends in failedToShow and earns nothing.
    ads.Show(handle);
    EXPECT_EQ(earned, 1);
    EXPECT_EQ(failed, 1);
    const auto next = ads.Load(services::AdKind::Rewarded, "unit", events);
    ads.Destroy(next);
    ads.Show(next);
    EXPECT_EQ(earned, 1);
    // Neither the repeated Show nor the one after Destroy counts as shown: of three attempts, one
    // played.
    EXPECT_EQ(ads.shown(), 1);
}

TEST(RewardedAds, TheInstalledServiceIsTheStandInUntilReplaced) {
    services::RewardedAdService::Reset();
    // The cast is made on a pointer, so another type gives null and a failed check; on a reference
    // it would throw.
    EXPECT_NE(dynamic_cast<services::LocalRewardedAds*>(&services::RewardedAdService::Installed()), nullptr);
}

}  // namespace
