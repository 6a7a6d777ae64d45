// The launcher on the virtual clock with a scripted content delivery.
#include <gtest/gtest.h>

#include "content/template.h"
#include "data/logger.h"
#include "engine/debug_log.h"
#include "engine/device.h"
#include "engine/engine.h"
#include "entry/launcher.h"
#include "hub/scenes.h"
#include "test_world.h"

namespace {

// Checks the launcher's walk through its content groups with a scripted downloader, where the test
// decides when a download advances, ends or fails. Make builds a launcher with its own labels, the
// next frame starts the first download, and each Complete moves the bar and lets the following
// group start. The game scene loads after the last group only if that group is "Stats Overrides".
// The log console is checked at the end in a world of its own.
class LauncherTest : public ::testing::Test {
protected:
    void SetUp() override {
        // SetUp runs after the members are built, so the world is already there when the scenes
        // and the downloader are installed.
        RegisterScenes();
        downloads = testing_support::InstallScriptedDownloader();
    }
    Launcher* Make(std::vector<std::string> labels) {
        auto* root = content::Instantiate(Launcher::kTemplate, nullptr);
        auto* l = root->GetComponent<Launcher>();
        // The labels are replaced between Instantiate and the first frame, because the launcher
        // starts on its list in that frame.
        l->assetGroupLabels = std::move(labels);
        return l;
    }
    testing_support::TestWorld world;
    testing_support::ScriptedDownloader* downloads = nullptr;
};

TEST_F(LauncherTest, ThreeGroupsOneAtATimeWithProgressThenTheGameScene) {
    auto* l = Make({"Core", "Pictures", "Stats Overrides"});
    world.Frames(1);
    EXPECT_EQ(engine::Device::SleepTimeout(), engine::Device::kNeverSleep);
    EXPECT_EQ(l->appVersion->text, "Build v" + engine::Device::AppVersion());
    ASSERT_EQ(downloads->started.size(), 1u) << "one download at a time";
    // The fraction is shown as a percentage with two decimals: 0.4567 becomes 45.67%.
    downloads->Progress(0, 0.4567f);
    world.Frames(1);
    EXPECT_EQ(l->progress->text, "Downloading Core (45.67%)...");

    // The bar counts finished groups, not bytes: one of three gives 1/3, two give 2/3, and the
    // last fills it.
    const std::vector<float> fills = {1.0f / 3, 2.0f / 3, 1.0f};
    const std::vector<std::string> names = {"Core", "Pictures", "Stats Overrides"};
    for (std::size_t i = 0; i < 3; ++i) {
        ASSERT_EQ(downloads->started.size(), i + 1);
        EXPECT_EQ(downloads->started[i].state->label, names[i]);
        world.Frames(1);
        EXPECT_NE(l->progress->text.find(names[i]), std::string::npos) << "the line names the group in download";
        downloads->Complete(i);
        EXPECT_FLOAT_EQ(l->progressBar->fillAmount, fills[i]);
        EXPECT_TRUE(downloads->started[i].state->released);
        if (i < 2) world.Frames(1);
    }
    world.Frames(1);
    EXPECT_EQ(world.engine().activeScene(), "Game");
}

TEST_F(LauncherTest, AFailedGroupMovesTheBarOnLikeASuccessfulOne) {
    auto* l = Make({"Core", "Stats Overrides"});
    world.Frames(1);
    // The second argument makes the download fail. One of two groups is then done, hence 0.5, and
    // the next download has started without a frame in between.
    downloads->Complete(0, false);
    EXPECT_FLOAT_EQ(l->progressBar->fillAmount, 0.5f);
    ASSERT_EQ(downloads->started.size(), 2u);
    downloads->Complete(1);
    world.Frames(1);
    EXPECT_EQ(world.engine().activeScene(), "Game");
}

TEST_F(LauncherTest, WithoutTheStatsOverridesGroupLastTheGameStaysOnTheLauncher) {
    auto* l = Make({"Core", "Audio"});
    world.Frames(1);
    downloads->Complete(0);
    downloads->Complete(1);
    // The bar is full after the second Complete, so these frames only give a wrong scene change
    // time to happen.
    world.Frames(5);
    EXPECT_FLOAT_EQ(l->progressBar->fillAmount, 1.0f);
    EXPECT_NE(world.engine().activeScene(), "Game");
    EXPECT_EQ(downloads->started.size(), 2u);
}

TEST_F(LauncherTest, AnEmptyListDownloadsNothing) {
    auto* l = Make({});
    world.Frames(3);
    EXPECT_TRUE(downloads->started.empty());
    EXPECT_EQ(l->groupsDone, 0);
}

TEST_F(LauncherTest, LoadingTheLauncherSceneAgainStartsFromTheFirstGroup) {
    engine::Scenes::Load("Launcher");
    world.Frames(2);
    auto labels = content::Delivery::Groups();
    // With a single group, a restart from the first could not be told from a repeat of the last.
    ASSERT_GE(labels.size(), 2u);
    for (std::size_t i = 0; i < labels.size(); ++i) {
        ASSERT_EQ(downloads->started.size(), i + 1);
        downloads->Complete(i);
        world.Frames(1);
    }
    world.Frames(1);
    ASSERT_EQ(world.engine().activeScene(), "Game");
    Logger* console = Logger::Instance;

    engine::Scenes::Load("Launcher");  // what a logout does
    world.Frames(2);
    // The downloader's list keeps the downloads of both visits. With three groups it holds three
    // after the first visit, and the fourth entry has to be the first group again.
    ASSERT_EQ(downloads->started.size(), labels.size() + 1);
    EXPECT_EQ(downloads->started.back().state->label, labels.front().label);
    EXPECT_EQ(Logger::Instance, console) << "the console survives scene loads";
}

TEST_F(LauncherTest, ButtonsOpenTheWebsiteAndTheHelpPage) {
    auto* l = Make({"Core"});
    auto* root = l->gameObject();
    root->FindChild("WebsiteButton")->GetComponent<ui::Button>()->Click();
    root->FindChild("HelpButton")->GetComponent<ui::Button>()->Click();
    EXPECT_EQ(engine::Device::OpenedURLs(), (std::vector<std::string>{Launcher::kWebsiteUrl, Launcher::kHelpUrl}));
}

TEST(LogConsole, AppendsTimedLinesTogglesAndKeepsEverything) {
    testing_support::TestWorld world;
    auto* logger = Logger::Create();
    // Moved off zero first, so the zero expected below proves that logging scrolled the console
    // back.
    logger->scrollbar->SetValue(0.7f);
    logger->Log("server time retry 1");
    Logger::Write("daily reset skipped");
    const std::string& text = logger->logs->text;
    // The search starts at the colon because the time before it changes from run to run.
    EXPECT_NE(text.find(": server time retry 1\n"), std::string::npos);
    EXPECT_NE(text.find(": daily reset skipped\n"), std::string::npos);
    // Each word occurs in just one of the two messages, so their positions give the order of the
    // lines.
    EXPECT_LT(text.find("retry"), text.find("daily"));
    EXPECT_FLOAT_EQ(logger->scrollbar->value(), 0.0f);
    EXPECT_FALSE(logger->bg->activeSelf());
    logger->Toggle();
    EXPECT_TRUE(logger->bg->activeSelf());
    logger->Toggle();
    EXPECT_FALSE(logger->bg->activeSelf());
    EXPECT_TRUE(engine::DebugLog::Contains("daily reset skipped"));
    // The time is written on a twelve-hour clock, so one of the two marks has to be present at
    // whatever hour the test runs.
    auto stamp = Logger::LocalTimeText();
    EXPECT_TRUE(stamp.find(" AM") != std::string::npos || stamp.find(" PM") != std::string::npos) << stamp;
}

}  // namespace
