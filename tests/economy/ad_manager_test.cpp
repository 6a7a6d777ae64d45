// Advertisements with the service switched off: the reward registered last is granted at once.
#include <gtest/gtest.h>

#include "economy/ad_manager.h"
#include "test_world.h"

namespace {

TEST(AdManager, TheRewardRegisteredLastIsGrantedWhenShown) {
    testing_support::TestWorld world;
    auto* ads = engine::GameObject::Create("Ads")->AddComponent<AdManager>();
    ASSERT_EQ(AdManager::Instance, ads);
    std::vector<std::string> granted;
    ads->StartRoutine(ads->CreateRewardAdRequest("first", [&] { granted.push_back("first"); }));
    ads->StartRoutine(ads->CreateRewardAdRequest("double", [&] { granted.push_back("double"); }));
    EXPECT_EQ(ads->rewardId, "double");
    ads->ShowRewardAd();
    EXPECT_EQ(granted, std::vector<std::string>{"double"});

    int earned = 0, failed = 0;
    ads->StartRoutine(ads->CreateInterstitialAdRequest("between", [&] { ++earned; }, [&] { ++failed; }));
    ads->ShowInterstitialAd();
    EXPECT_EQ(earned, 1);
    EXPECT_EQ(failed, 0);
    engine::Destroy(ads->gameObject());
    world.Frames(1);
    EXPECT_EQ(AdManager::Instance, nullptr);
}

}  // namespace
