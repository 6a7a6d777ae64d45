// Main-thread queue, settings store, device and audio mixer.
#include <gtest/gtest.h>

#include <atomic>
#include <fstream>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include "engine/audio.h"
#include "engine/debug_log.h"
#include "engine/device.h"
#include "engine/main_thread.h"
#include "engine/paths.h"
#include "engine/settings.h"
#include "engine/time.h"
#include "engine/tween.h"
#include "test_world.h"

namespace {

TEST(MainThreadQueue, TasksFromManyThreadsRunOnTheMainThreadInTheFrame) {
    testing_support::TestWorld world;
    std::atomic<int> ranElsewhere{0};
    int ran = 0;
    {
        std::vector<std::jthread> workers;
        for (int t = 0; t < 8; ++t) {
            workers.emplace_back([&] {
                for (int i = 0; i < 500; ++i) {
                    engine::MainThread::Post([&] {
                        if (!engine::MainThread::IsCurrent()) ++ranElsewhere;
                        ++ran;
                    });
                }
            });
        }
    }
    EXPECT_EQ(ran, 0) << "nothing runs inside Post";
    world.Frames(1);
    EXPECT_EQ(ran, 4000);
    EXPECT_EQ(ranElsewhere, 0);
}

TEST(MainThreadQueue, ATaskPostedByATaskRunsInTheNextFrame) {
    testing_support::TestWorld world;
    int stage = 0;
    engine::MainThread::Post([&] {
        stage = 1;
        engine::MainThread::Post([&] { stage = 2; });
    });
    world.Frames(1);
    EXPECT_EQ(stage, 1);
    world.Frames(1);
    EXPECT_EQ(stage, 2);
}

#ifdef KV_SANITIZE
TEST(MainThreadQueueDeathTest, AMainThreadOnlyEntryCalledElsewhereStopsTheSanitizerBuild) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(
        {
            engine::MainThread::MarkCurrent();
            std::thread([] { engine::MainThread::Drain(); }).join();
        },
        "MainThread::Drain is main-thread only");
    engine::MainThread::MarkCurrent();
    EXPECT_EQ(engine::MainThread::Drain(), 0u) << "on the main thread it passes";
}
#endif

TEST(SettingsStore, TypedValuesPersistAcrossReload) {
    testing_support::TestWorld world;
    engine::Settings::SetInt("msn_difficulty", 0);
    engine::Settings::SetFloat("sfxVol", -12.5f);
    engine::Settings::SetString("time_server", "b");
    world.Frames(1);  // written at the end of the frame
    engine::Settings::Reload();
    EXPECT_EQ(engine::Settings::GetInt("msn_difficulty", 7), 0);
    EXPECT_FLOAT_EQ(engine::Settings::GetFloat("sfxVol"), -12.5f);
    EXPECT_EQ(engine::Settings::GetString("time_server"), "b");
    EXPECT_EQ(engine::Settings::GetInt("sfxVol", 3), 3) << "a value of another type reads as the fallback";
    engine::Settings::DeleteKey("time_server");
    EXPECT_FALSE(engine::Settings::HasKey("time_server"));
}

TEST(SettingsStore, CorruptOrTornFileLoadsEmptyWithALoggedError) {
    for (const char* bad : {"{\"sfxVol\": {\"t\": \"f\", \"v\": 1", "not json", "[1,2]", "{\"a\":{\"t\":\"q\",\"v\":1}}"}) {
        testing_support::TestWorld world;
        {
            std::ofstream(world.dataDir() / "settings.json") << bad;
        }
        engine::Settings::Reload();
        EXPECT_FALSE(engine::Settings::HasKey("sfxVol")) << bad;
        EXPECT_TRUE(engine::DebugLog::Contains("settings file", engine::LogLevel::Error)) << bad;
        engine::Settings::SetInt("fpsCapping", 60);
        EXPECT_TRUE(engine::Settings::Save());
        engine::Settings::Reload();
        EXPECT_EQ(engine::Settings::GetInt("fpsCapping"), 60);
    }
}

TEST(SettingsStore, AWriterKilledMidWriteLeavesTheOldOrTheNewFile) {
    testing_support::TestWorld world;
    engine::Settings::SetString("blob", "old");
    ASSERT_TRUE(engine::Settings::Save());
    for (int round = 0; round < 20; ++round) {
        pid_t pid = fork();
        if (pid == 0) {
            std::string big(200000, 'x');
            for (int i = 0;; ++i) {
                engine::Settings::SetString("blob", big + std::to_string(i));
                engine::Settings::Save();
            }
        }
        usleep(1000 + round * 700);
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
        engine::Settings::Reload();
        engine::DebugLog::ClearRecent();
        std::string v = engine::Settings::GetString("blob");
        EXPECT_TRUE(v == "old" || v.rfind(std::string(200000, 'x'), 0) == 0) << "round " << round;
        EXPECT_FALSE(engine::DebugLog::Contains("unreadable", engine::LogLevel::Error)) << "round " << round;
    }
}

TEST(DeviceInfo, IdentifierIsCreatedOnceAndKept) {
    testing_support::TestWorld world;
    std::string id = engine::Device::Identifier();
    EXPECT_EQ(id.size(), 32u);
    engine::Device::Reset();
    EXPECT_EQ(engine::Device::Identifier(), id);
    engine::Device::OpenURL("https://example.invalid/");
    EXPECT_EQ(engine::Device::OpenedURLs().size(), 1u);
    engine::Device::Quit();
    EXPECT_TRUE(world.engine().quitRequested());
}

TEST(Audio, GroupLevelsScaleWhatPlaysAndTheRecorderKeepsIt) {
    testing_support::TestWorld world;
    auto* src = engine::GameObject::Create("speaker")->AddComponent<engine::AudioSource>();
    src->clip = "sounds/click.wav";
    engine::AudioMixer::SetFloat("sfxVol", -80);
    src->Play();
    engine::AudioMixer::SetFloat("sfxVol", 0);
    src->PlayOneShot("sounds/hit.wav", 0.5f);
    ASSERT_EQ(engine::AudioMixer::Played().size(), 2u);
    EXPECT_EQ(engine::AudioMixer::Played()[0].volume, 0.0f);
    EXPECT_FLOAT_EQ(engine::AudioMixer::Played()[1].volume, 0.5f);
    EXPECT_NEAR(engine::AudioMixer::DecibelsToGain(-20), 0.1f, 1e-5);
}

TEST(Tweens, EaseOverTimeCompleteOnceAndDieWithTheirObject) {
    testing_support::TestWorld world;
    auto* o = engine::GameObject::Create("o");
    float value = -1;
    int completed = 0;
    engine::Tweens::To(o, 0, 10, 1.0, [&](float v) { value = v; }, engine::Ease::Linear, [&] { ++completed; });
    world.Advance(0.5);
    EXPECT_NEAR(value, 5, 0.3);
    world.Advance(0.6);
    EXPECT_FLOAT_EQ(value, 10);
    EXPECT_EQ(completed, 1);

    float looped = 0;
    auto id = engine::Tweens::To(o, 0, 1, 0.25, [&](float v) { looped = v; }, engine::Ease::QuadOut, {},
                                 {.loops = -1, .yoyo = true});
    world.Advance(1.0);
    EXPECT_TRUE(engine::Tweens::IsRunning(id));
    engine::Destroy(o);
    world.Frames(1);
    EXPECT_FALSE(engine::Tweens::IsRunning(id));
    EXPECT_EQ(engine::Tweens::Count(), 0u);
}

}  // namespace

namespace {
TEST(VirtualClock, PumpUntilWaitsForASlowWorkerWithoutRunningTheClockOn) {
    testing_support::TestWorld world;
    std::atomic<bool> answered{false};
    bool seen = false;
    std::jthread worker([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        engine::MainThread::Post([&] { seen = true; });
        answered = true;
    });
    const double before = engine::Time::unscaledTime();
    // One virtual second passes in far less real time than the worker takes.
    EXPECT_TRUE(world.Until([&] { return seen; }, 1.0));
    EXPECT_LT(engine::Time::unscaledTime() - before, 1.1) << "the clock was held once the budget was spent";
    EXPECT_FALSE(world.Until([] { return false; }, 0.05)) << "a predicate that never holds still ends";
}
}  // namespace
