// Advertisements: the reward of a shown advertisement goes to the request that showed it, once.
#include <gtest/gtest.h>

#include <map>
#include <memory>

#include "economy/ad_manager.h"
#include "game_world.h"
#include "test_world.h"

using namespace testing_support;

namespace {

// The tests register requests with AdManager, show the advertisements and count which callbacks
// run. The first uses the service left by Reset, which rewards within the show call; the Adverts
// fixture installs ScriptedAds, where loads, rewards and closes happen only when the test reports
// them. A request starts a load, a show presents what has loaded, and the reports then lead to the
// reward or the close. The installed service and AdManager::Instance are global, so each test must
// leave them clear for the next.
TEST(AdManager, TheRewardRegisteredLastIsGrantedWhenShown) {
    TestWorld world;
    // The service is global, so this keeps one installed elsewhere from answering here.
    services::RewardedAdService::Reset();
    auto* ads = engine::GameObject::Create("Ads")->AddComponent<AdManager>();
    ASSERT_EQ(AdManager::Instance, ads);
    std::vector<std::string> granted;
    ads->StartRoutine(ads->CreateRewardAdRequest("first", [&] { granted.push_back("first"); }));
    ads->StartRoutine(ads->CreateRewardAdRequest("double", [&] { granted.push_back("double"); }));
    // The second request takes the place of the first, whose reward is then not granted at all.
    EXPECT_EQ(ads->rewardId, "double");
    ads->ShowRewardAd();
    EXPECT_EQ(granted, std::vector<std::string>{"double"});

    int earned = 0, failed = 0;
    ads->StartRoutine(ads->CreateInterstitialAdRequest("between", [&] { ++earned; }, [&] { ++failed; }));
    ads->ShowInterstitialAd();
    EXPECT_EQ(earned, 1);
    EXPECT_EQ(failed, 0);
    // Instance is global too: a manager left behind would still be there when a later test creates
    // its own.
    engine::Destroy(ads->gameObject());
    world.Frames(1);
    EXPECT_EQ(AdManager::Instance, nullptr);
}

// A network whose every report the test sends, as often and as late as it likes.
class ScriptedAds final : public services::RewardedAdService {
public:
    // The callbacks are kept with the record, so the test can send a report twice, or long after
    // the close.
    struct Ad {
        services::AdKind kind;
        std::string unitId;
        services::AdEvents events;
        bool loaded = false;
        bool shown = false;
    };
    bool initialized = false;
    std::function<void()> initDone;
    // Handles rise, so the last entry is the newest advertisement. A std::map keeps references to
    // its entries valid while others are added, and the tests rely on this when they hold an Ad&
    // across further loads.
    std::map<Handle, Ad> ads;
    Handle next = 0;

    // This form does nothing, so in these tests a reward can come only through the stored events.
    void Show(const std::string&, Earned) override {}
    void Initialize(std::function<void()> done) override { initDone = std::move(done); }
    Handle Load(services::AdKind kind, const std::string& unitId, services::AdEvents events) override {
        ads[++next] = Ad{kind, unitId, std::move(events)};
        return next;
    }
    bool IsLoaded(Handle h) const override { return ads.count(h) && ads.at(h).loaded; }
    void Show(Handle h) override { ads.at(h).shown = true; }
    // The record stays, so late reports still have a target and Loads counts every load ever made.
    void Destroy(Handle) override {}

    // The newest advertisement of the kind.
    Ad& Last(services::AdKind kind) {
        for (auto it = ads.rbegin(); it != ads.rend(); ++it)
            if (it->second.kind == kind) return it->second;
        // Without an entry there is nothing to refer to; the exception makes the test fail at
        // once.
        throw std::logic_error("no advertisement of the kind");
    }
    int Loads(services::AdKind kind) const {
        int n = 0;
        for (const auto& [h, ad] : ads) n += ad.kind == kind;
        return n;
    }
    void Fill(Ad& ad) {
        // The flag is set before the report, so a callback that asks IsLoaded already gets true.
        ad.loaded = true;
        ad.events.loadDone(true, "");
    }
};

class Adverts : public GameWorld {
protected:
    void SetUp() override {
        auto owned = std::make_unique<ScriptedAds>();
        // Install takes ownership, so the plain pointer is taken first and is only borrowed until
        // Reset in TearDown.
        service = owned.get();
        services::RewardedAdService::Install(std::move(owned));
        // The hub's own manager went to the stand-in; this one meets the scripted network.
        if (AdManager::Instance) engine::Destroy(AdManager::Instance->gameObject());
        Frames(1);
        ads = engine::GameObject::Create("Ads")->AddComponent<AdManager>();
        // Creating the manager must have called Initialize, but it counts as initialized only once
        // the network reports back.
        ASSERT_TRUE(service->initDone);
        EXPECT_FALSE(ads->isInitialized);
        service->initDone();
        ASSERT_TRUE(ads->isInitialized);
    }
    // The manager goes first, with a frame to be destroyed in, so it is gone before the scripted
    // service is reset.
    void TearDown() override {
        engine::Destroy(ads->gameObject());
        Frames(1);
        services::RewardedAdService::Reset();
    }
    std::string NextPopup() {
        Frames(1);
        return Popup();
    }
    ScriptedAds::Ad& Rewarded() { return service->Last(services::AdKind::Rewarded); }
    ScriptedAds* service = nullptr;
    AdManager* ads = nullptr;
};

// Screen A shows its advertisement; B asks for one while A's plays, and the reports come twice
// or after A closed: A gets its reward once and B nothing until it shows its own.
TEST_F(Adverts, TheRewardGoesToTheRequestThatShowedIt) {
    struct Case {
        const char* what;
        bool otherAsksWhilePlaying;
        int earnedReports;
        // Only the aOpen flag changes; the reward must still be granted, and the recorded name
        // shows that it came after the close.
        bool screenClosedFirst;
        std::vector<std::string> granted;
    };
    const Case cases[] = {
        {"one screen, one report", false, 1, false, {"A"}},
        {"a second screen asks while the first one's plays", true, 1, false, {"A"}},
        {"the earned report comes twice", true, 2, false, {"A"}},
        {"the report comes after the screen closed", false, 1, true, {"A after close"}},
        {"closed without earning", false, 0, false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::string> granted;
        bool aOpen = true;
        ads->StartRoutine(ads->CreateRewardAdRequest("roulette", [&] { granted.push_back(aOpen ? "A" : "A after close"); }));
        // The reference is taken now because once B has asked, Rewarded() would find B's newer
        // advertisement and the reports would go to the wrong one.
        ScriptedAds::Ad& shown = Rewarded();
        EXPECT_EQ(shown.unitId, "roulette");
        service->Fill(shown);
        ads->ShowRewardAd();
        ASSERT_TRUE(shown.shown);
        if (c.otherAsksWhilePlaying) ads->StartRoutine(ads->CreateRewardAdRequest("double", [&] { granted.push_back("B"); }));
        if (c.screenClosedFirst) aOpen = false;
        for (int i = 0; i < c.earnedReports; ++i) shown.events.earned();
        shown.events.closed();
        // The close is reported twice in every case, and neither report may grant anything: with
        // no earned report the list stays empty.
        shown.events.closed();
        EXPECT_EQ(granted, c.granted);
    }
}

TEST_F(Adverts, AShowBeforeTheLoadSaysSoAndLoadsAgainAndTheNextPressShows) {
    int granted = 0;
    ads->StartRoutine(ads->CreateRewardAdRequest("roulette", [&] { ++granted; }));
    ASSERT_EQ(service->Loads(services::AdKind::Rewarded), 1);
    // The load fails, so the show has nothing to present: it raises the notice and starts the
    // second load.
    Rewarded().events.loadDone(false, "No fill");
    ads->ShowRewardAd();
    EXPECT_EQ(NextPopup(), AdManager::kRewardUnavailable);
    DismissPopup();
    ASSERT_EQ(service->Loads(services::AdKind::Rewarded), 2) << "a new request";
    Rewarded().events.earned();
    EXPECT_EQ(granted, 0) << "an advertisement never shown earns nothing";
    service->Fill(Rewarded());
    ads->ShowRewardAd();
    EXPECT_TRUE(Rewarded().shown);
    Rewarded().events.earned();
    EXPECT_EQ(granted, 1);
    Rewarded().events.closed();
    // One load came from the request, one from the refused show and one from the close.
    EXPECT_EQ(service->Loads(services::AdKind::Rewarded), 3) << "the next one loads after the close";
}

TEST_F(Adverts, TheInterstitialRunsItsCloseAndLoadsTheSameUnitAgainOrSaysItIsStillLoading) {
    int closed = 0, failed = 0;
    ads->StartRoutine(ads->CreateInterstitialAdRequest("between", [&] { ++closed; }, [&] { ++failed; }));
    // No load report has come yet, so this press runs the failure callback and shows the notice.
    ads->ShowInterstitialAd();
    EXPECT_EQ(NextPopup(), AdManager::kInterstitialUnavailable);
    DismissPopup();
    EXPECT_EQ(failed, 1);
    // The advertisement is looked up only after the refused show, so the test fills the newest
    // one.
    ScriptedAds::Ad& ad = service->Last(services::AdKind::Interstitial);
    service->Fill(ad);
    ads->ShowInterstitialAd();
    ad.events.closed();
    ad.events.closed();
    EXPECT_EQ(closed, 1);
    EXPECT_EQ(service->Loads(services::AdKind::Interstitial), 3);
    EXPECT_EQ(service->Last(services::AdKind::Interstitial).unitId, "between");
}

TEST_F(Adverts, TheRewardedInterstitialEarnsOnceAndAFailedShowSaysSo) {
    int earned = 0;
    ads->StartRoutine(ads->CreateInterstitialRewardAdRequest("bonus", [&] { ++earned; }));
    ScriptedAds::Ad& ad = service->Last(services::AdKind::RewardedInterstitial);
    service->Fill(ad);
    ads->ShowRewardedInterstitialAd();
    ad.events.earned();
    ad.events.earned();
    EXPECT_EQ(earned, 1);
    ads->ShowRewardedInterstitialAd();
    // A failure the network reports leads to the same notice as a reward show with nothing loaded.
    service->Last(services::AdKind::RewardedInterstitial).events.failedToShow("not ready");
    EXPECT_EQ(NextPopup(), AdManager::kRewardUnavailable);
}

TEST_F(Adverts, AVipGetsTheRewardAndTheCloseAtOnceWithoutAnAdvertisement) {
    PlayAs("user_Vip").rank = "Genin";
    // The player counts as VIP because the rank "Genin" is among the cards; without that, nothing
    // would be granted below, as no advertisement is ever filled.
    gameManager->vipCards = {"Genin"};
    ASSERT_TRUE(gameManager->IsVip());
    int granted = 0, closed = 0;
    ads->StartRoutine(ads->CreateRewardAdRequest("roulette", [&] { ++granted; }));
    ads->ShowRewardAd();
    ads->StartRoutine(ads->CreateInterstitialAdRequest("between", [&] { ++closed; }, {}));
    ads->ShowInterstitialAd();
    EXPECT_EQ(granted, 1);
    EXPECT_EQ(closed, 1);
    // Rewarded() throws when nothing was requested, so this also proves that a VIP's request still
    // loads an advertisement; only the showing is skipped.
    EXPECT_FALSE(Rewarded().shown);
}

}  // namespace
