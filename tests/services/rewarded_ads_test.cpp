// The rewarded advertisement stand-in: earned at once headless, on the close of its panel in the window.
#include <gtest/gtest.h>

#include <functional>

#include "services/rewarded_ads.h"

namespace {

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
            closed = std::move(done);
        });
        int earned = 0;
        ads.Show("mission_complete_double", [&] { ++earned; });
        EXPECT_EQ(shownFor, "mission_complete_double");
        EXPECT_EQ(earned, 0) << "nothing before the panel closes";
        for (bool watched : c.reports) closed(watched);
        EXPECT_EQ(earned, c.earned);
    }
}

TEST(RewardedAds, TheInstalledServiceIsTheStandInUntilReplaced) {
    services::RewardedAdService::Reset();
    EXPECT_NE(dynamic_cast<services::LocalRewardedAds*>(&services::RewardedAdService::Installed()), nullptr);
}

}  // namespace
