// Main-thread queue, settings store, device and audio mixer.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <fstream>
#include <limits>
#include <spawn.h>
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
#include "ack_pipe.h"
#include "test_world.h"

namespace {

// Drives the engine through a `TestWorld`, whose `Frames` and `Advance` run frames on the test's
// own thread, so queued tasks, tweens and saves move on when a test says so. The queue, settings
// store, log, mixer and tweens are reached through static calls, so they act as shared state and a
// test builds its world before touching them. Settings tests write a file, reload it and read the
// values and log back. Where a process must die or exit for real, a test forks or spawns a second
// one and judges what it leaves behind.
TEST(MainThreadQueue, TasksFromManyThreadsRunOnTheMainThreadInTheFrame) {
    testing_support::TestWorld world;
    std::atomic<int> ranElsewhere{0};
    // A plain int is enough because the tasks are meant to run on one thread; the counter for
    // tasks that ran elsewhere has to be atomic, since it would be touched by other threads.
    int ran = 0;
    {
        // The jthreads join when this scope closes, so all 8 * 500 = 4000 posts are finished
        // before `ran` is first checked, and one frame must then drain the lot.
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
    // The inner post lands while the queue is being drained. It has to wait for the next frame, so
    // a task that keeps reposting itself cannot hold one frame forever. `stage` therefore reads 1
    // after the first frame and 2 after the second.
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
    // The threadsafe style starts the test binary again for the death statement instead of running
    // it in a bare fork, which matters because the statement itself starts a thread.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(
        {
            engine::MainThread::MarkCurrent();
            std::thread([] { engine::MainThread::Drain(); }).join();
        },
        "MainThread::Drain is main-thread only");
    // The death statement ran in a child process, so its `MarkCurrent` did nothing for this one.
    // This thread has to be marked here before `Drain` may be called.
    engine::MainThread::MarkCurrent();
    EXPECT_EQ(engine::MainThread::Drain(), 0u) << "on the main thread it passes";
}
#endif

TEST(SettingsStore, TypedValuesPersistAcrossReload) {
    testing_support::TestWorld world;
    engine::Settings::SetInt("msn_difficulty", 0);
    engine::Settings::SetFloat("a_float", -12.5f);
    engine::Settings::SetString("time_server", "b");
    world.Frames(1);  // written at the end of the frame
    // Reloading makes the following reads come from the file rather than from the values just set
    // in memory.
    engine::Settings::Reload();
    // The fallback 7 differs from the stored 0, so a lost key cannot pass for a stored zero.
    EXPECT_EQ(engine::Settings::GetInt("msn_difficulty", 7), 0);
    EXPECT_FLOAT_EQ(engine::Settings::GetFloat("a_float"), -12.5f);
    EXPECT_EQ(engine::Settings::GetString("time_server"), "b");
    EXPECT_EQ(engine::Settings::GetInt("a_float", 3), 3) << "a value of another type reads as the fallback";
    engine::Settings::DeleteKey("time_server");
    EXPECT_FALSE(engine::Settings::HasKey("time_server"));
}

TEST(SettingsStore, CorruptOrTornFileLoadsEmptyWithALoggedError) {
    // Four ways to yield no usable entry: text cut off inside its first entry, text that is not
    // JSON, valid JSON whose top level is an array, and an object whose one entry has an unknown
    // type tag.
    for (const char* bad : {"{\"sfxVol\": {\"t\": \"f\", \"v\": 1", "not json", "[1,2]", "{\"a\":{\"t\":\"q\",\"v\":1}}"}) {
        testing_support::TestWorld world;
        {
            // The stream is a temporary, so it is flushed and closed at the end of this statement,
            // before `Reload` opens the file.
            std::ofstream(world.dataDir() / "settings.json") << bad;
        }
        engine::Settings::Reload();
        EXPECT_FALSE(engine::Settings::HasKey("sfxVol")) << bad;
        EXPECT_TRUE(engine::DebugLog::Contains("settings file", engine::LogLevel::Error)) << bad;
        // A failed load must leave a working store: a new value can be set, saved and read back
        // over the bad file.
        engine::Settings::SetInt("fpsCapping", 60);
        EXPECT_TRUE(engine::Settings::Save());
        engine::Settings::Reload();
        EXPECT_EQ(engine::Settings::GetInt("fpsCapping"), 60);
    }
}

// One damaged entry costs that entry alone; the file is set aside before it is rewritten.
struct DamagedSettingsCase {
    // Becomes the suffix of the generated test name, so it must be unique and made of letters and
    // digits.
    const char* name;
    // Written to disk as it stands and later compared byte for byte with the copy that was set
    // aside.
    std::string file;
    std::string dropped;  // the entry the log must name
};

class DamagedSettings : public ::testing::TestWithParam<DamagedSettingsCase> {};

// Two intact entries without the outer braces, so a case can put its damaged entry before or after
// them. The test expects exactly these values back, so a change here must be matched there.
const std::string kGoodEntries = R"("bgmVol": {"t": "f", "v": 0.25}, "time_server": {"t": "s", "v": "b"})";

// Loads the damaged file, checks that the two good entries survive and the bad one is dropped and
// named in the log, then saves and checks both the copy set aside and the rewritten file.
TEST_P(DamagedSettings, KeepEveryReadableEntryAndSetTheFileAside) {
    const DamagedSettingsCase& c = GetParam();
    testing_support::TestWorld world;
    const auto file = world.dataDir() / "settings.json";
    {
        std::ofstream(file) << c.file;
    }
    engine::Settings::Reload();
    // The fallback 99 is not a legal volume, so it cannot be mistaken for a value that was loaded.
    EXPECT_FLOAT_EQ(engine::Settings::GetFloat("bgmVol", 99), 0.25f);
    EXPECT_EQ(engine::Settings::GetString("time_server"), "b");
    EXPECT_FALSE(engine::Settings::HasKey(c.dropped));
    EXPECT_TRUE(engine::DebugLog::Contains("entry \"" + c.dropped + "\"", engine::LogLevel::Error));

    engine::Settings::SetInt("fpsCapping", 30);
    ASSERT_TRUE(engine::Settings::Save());
    // The copy must hold the original bytes, damaged entry included, so nothing the loader dropped
    // is lost when the save replaces the file.
    EXPECT_EQ(engine::ReadFile(world.dataDir() / "settings.json.damaged"), c.file);
    const std::string rewritten = engine::ReadFile(file).value_or("");
    // JSON has no way to write an infinite or NaN number, and a `null` in its place would be one
    // more damaged entry at the next load.
    EXPECT_EQ(rewritten.find("null"), std::string::npos) << rewritten;
    engine::Settings::Reload();
    engine::DebugLog::ClearRecent();
    EXPECT_EQ(engine::Settings::GetInt("fpsCapping"), 30);
    EXPECT_FLOAT_EQ(engine::Settings::GetFloat("bgmVol", 99), 0.25f);
    EXPECT_FALSE(engine::DebugLog::Contains("settings file", engine::LogLevel::Error)) << "the rewrite is clean";
}

// The number cases sit just past a limit or far beyond it: -2147483649 is one below the smallest
// 32-bit int, 3000000000 is above the largest, 2147483647, and 1e39 fits a double but not a float,
// whose largest value is about 3.4e38. Most cases put the damage first, to show that loading goes
// on after it. Where the text itself breaks off or cannot be parsed further, the good entries come
// first, since nothing behind that point can be recovered.
INSTANTIATE_TEST_SUITE_P(
    Cases, DamagedSettings,
    ::testing::Values(
        DamagedSettingsCase{"WrongValueType", "{\"sfxVol\": {\"t\": \"f\", \"v\": \"loud\"}, " + kGoodEntries + "}", "sfxVol"},
        DamagedSettingsCase{"IntOf1e300", "{\"fpsCapping\": {\"t\": \"i\", \"v\": 1e300}, " + kGoodEntries + "}", "fpsCapping"},
        DamagedSettingsCase{"IntBeyondInt", "{" + kGoodEntries + ", \"fpsCapping\": {\"t\": \"i\", \"v\": 3000000000}}", "fpsCapping"},
        DamagedSettingsCase{"IntBelowInt", "{" + kGoodEntries + ", \"fpsCapping\": {\"t\": \"i\", \"v\": -2147483649}}", "fpsCapping"},
        // The parser stops at a number beyond a double: what came before it is kept.
        DamagedSettingsCase{"FloatBeyondADouble", "{" + kGoodEntries + ", \"sfxVol\": {\"t\": \"f\", \"v\": 1e999}}", "sfxVol"},
        // What an infinite float used to be written as.
        DamagedSettingsCase{"FloatWrittenAsNull", "{\"sfxVol\": {\"t\": \"f\", \"v\": null}, " + kGoodEntries + "}", "sfxVol"},
        DamagedSettingsCase{"FloatBeyondFloat", "{\"sfxVol\": {\"t\": \"f\", \"v\": 1e39}, " + kGoodEntries + "}", "sfxVol"},
        DamagedSettingsCase{"VolumeBelowZero", "{\"sfxVol\": {\"t\": \"f\", \"v\": -5}, " + kGoodEntries + "}", "sfxVol"},
        DamagedSettingsCase{"VolumeAboveOne", "{" + kGoodEntries + ", \"sfxVol\": {\"t\": \"f\", \"v\": 1e9}}", "sfxVol"},
        DamagedSettingsCase{"VolumeWrittenAsAnInt", "{\"sfxVol\": {\"t\": \"i\", \"v\": 7}, " + kGoodEntries + "}", "sfxVol"},
        DamagedSettingsCase{"UnknownType", "{\"sfxVol\": {\"t\": \"q\", \"v\": 1}, " + kGoodEntries + "}", "sfxVol"},
        DamagedSettingsCase{"NoType", "{\"sfxVol\": {\"v\": 1}, " + kGoodEntries + "}", "sfxVol"},
        DamagedSettingsCase{"NotAnEntry", "{\"sfxVol\": 4, " + kGoodEntries + "}", "sfxVol"},
        DamagedSettingsCase{"NestedValue", "{\"sfxVol\": {\"t\": \"f\", \"v\": [1]}, " + kGoodEntries + "}", "sfxVol"},
        DamagedSettingsCase{"TruncatedInsideTheLastEntry", "{" + kGoodEntries + ", \"fpsCapping\": {\"t\": \"i\", \"v\": 6", "fpsCapping"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SettingsStore, AVolumeOutsideZeroToOneIsRefusedAndTheOldOneKept) {
    testing_support::TestWorld world;
    engine::Settings::SetFloat("sfxVol", 0.5f);
    // 1.0 is accepted here and 0.0 further down, so both ends of the range are legal volumes.
    engine::Settings::SetFloat("bgmVol", 1.0f);
    struct Case {
        const char* key;
        float value;
        float kept;
    };
    // 1.0001 and -0.0001 lie just outside the range, so a check that rounds or allows some slack
    // would fail here.
    for (const Case& c : {Case{"sfxVol", -5.0f, 0.5f}, Case{"bgmVol", 1e9f, 1.0f}, Case{"sfxVol", 1.0001f, 0.5f},
                          Case{"bgmVol", -0.0001f, 1.0f}}) {
        // Clearing the log ties the error looked for below to this one call; both keys come up
        // twice, so an older message could otherwise satisfy the check.
        engine::DebugLog::ClearRecent();
        engine::Settings::SetFloat(c.key, c.value);
        EXPECT_TRUE(engine::DebugLog::Contains("setting " + std::string(c.key) + " not changed", engine::LogLevel::Error))
            << c.key << " " << c.value;
        EXPECT_FLOAT_EQ(engine::Settings::GetFloat(c.key), c.kept) << c.key << " " << c.value;
    }
    engine::Settings::SetInt("sfxVol", 3);
    EXPECT_FLOAT_EQ(engine::Settings::GetFloat("sfxVol"), 0.5f) << "an int is held to the same range";
    engine::Settings::SetFloat("sfxVol", 0.0f);
    engine::Settings::SetFloat("bgmVol", 0.75f);
    // The fallback 9 tells a stored 0.0 from a missing key.
    EXPECT_FLOAT_EQ(engine::Settings::GetFloat("sfxVol", 9), 0.0f);
    EXPECT_FLOAT_EQ(engine::Settings::GetFloat("bgmVol", 9), 0.75f);
}

TEST(SettingsStore, ANonFiniteFloatIsRefusedAndNeverStoredAsNull) {
    testing_support::TestWorld world;
    engine::Settings::SetFloat("sfxVol", 0.5f);
    engine::Settings::SetFloat("sfxVol", std::numeric_limits<float>::infinity());
    // `bgmVol` had no value before, so refusing NaN must leave the key absent, while `sfxVol`
    // above keeps its earlier 0.5.
    engine::Settings::SetFloat("bgmVol", std::numeric_limits<float>::quiet_NaN());
    EXPECT_TRUE(engine::DebugLog::Contains("not a finite number", engine::LogLevel::Error));
    EXPECT_FLOAT_EQ(engine::Settings::GetFloat("sfxVol"), 0.5f);
    EXPECT_FALSE(engine::Settings::HasKey("bgmVol"));
    ASSERT_TRUE(engine::Settings::Save());
    // A file that cannot be read turns into the text "null" and so fails the check instead of
    // passing as empty.
    EXPECT_EQ(engine::ReadFile(world.dataDir() / "settings.json").value_or("null").find("null"), std::string::npos);
}

// A child process saves ever newer values until it is killed, and the parent then reads what is on
// disk. It relies on the child acknowledging a number after its save has returned, so the last
// acknowledged number bounds what the file may hold.
TEST(SettingsStore, AWriterKilledMidWriteLeavesTheOldOrTheNewFile) {
    testing_support::TestWorld world;
    engine::Settings::SetString("blob", "old");
    ASSERT_TRUE(engine::Settings::Save());
    // A large value makes a save take longer, which gives the kill a better chance of landing
    // inside one.
    const std::string big(200000, 'x');
    for (int round = 0; round < 20; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        testing_support::AckPipe acks;
        ASSERT_TRUE(acks.ok());
        pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            acks.BecomeWriter();
            // The loop has no normal end: the child leaves it by the signal, or by `_exit(2)` when
            // a save or an acknowledgement fails. `_exit` skips the exit handlers and static
            // destructors inherited from the parent, and keeps the child from going on into the
            // rest of the test.
            for (int i = 0;; ++i) {
                engine::Settings::SetString("blob", big + std::to_string(i));
                if (!engine::Settings::Save() || !acks.Ack(i)) _exit(2);
            }
        }
        // The delay grows from 1000 microseconds in round 0 to 1000 + 19 * 700 = 14300 in round
        // 19, so the kills fall at different points of the save.
        const auto killed = acks.KillAfterFirst(pid, std::chrono::microseconds(1000 + round * 700));
        ASSERT_GE(killed.first, 0) << "the writer acknowledges its first save";
        EXPECT_TRUE(killed.bySignal) << "the writer died of the signal, not of an error";
        const std::int64_t acked = killed.last;
        // The child's saves changed the file but not the parent's memory, so the parent has to
        // load it again.
        engine::Settings::Reload();
        engine::DebugLog::ClearRecent();
        const std::string v = engine::Settings::GetString("blob");
        // If 7 was the last number acknowledged, the file ends in 7, or in 8 when that save was
        // completed but the child died before acknowledging it. Any other content means a lost or
        // torn save.
        EXPECT_TRUE(v == big + std::to_string(acked) || v == big + std::to_string(acked + 1))
            << "the last acknowledged save or the one in flight, whole; " << v.size() << " bytes";
        EXPECT_FALSE(engine::DebugLog::Contains("unreadable", engine::LogLevel::Error));
    }
}

TEST(DeviceInfo, IdentifierIsCreatedOnceAndKept) {
    testing_support::TestWorld world;
    std::string id = engine::Device::Identifier();
    EXPECT_EQ(id.size(), 32u);
    // The identifier has to outlive a reset of the device state, so a second call must find the
    // old one rather than make another.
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
    // Mixer levels are in decibels, unlike the 0 to 1 volumes of the settings store, though the
    // key has the same name. By the formula -80 dB is a gain of 10^(-80/20) = 0.0001, yet the
    // record must show exactly 0, so this level counts as silence.
    engine::AudioMixer::SetFloat("sfxVol", -80);
    src->Play();
    // Raising the level after the first `Play` must not alter what was already recorded. At 0 dB
    // the gain is 1, so the one-shot below keeps its own 0.5.
    engine::AudioMixer::SetFloat("sfxVol", 0);
    src->PlayOneShot("sounds/hit.wav", 0.5f);
    ASSERT_EQ(engine::AudioMixer::Played().size(), 2u);
    EXPECT_EQ(engine::AudioMixer::Played()[0].volume, 0.0f);
    EXPECT_FLOAT_EQ(engine::AudioMixer::Played()[1].volume, 0.5f);
    // -20 dB gives 10^(-20/20) = 0.1.
    EXPECT_NEAR(engine::AudioMixer::DecibelsToGain(-20), 0.1f, 1e-5);
}

// The half of the next test that runs in a fresh process: a world held by a static made
// before the audio back end is first used goes at exit after the back end's own static.
TEST(Audio, PeerProcessStopsItsSourceAtExit) {
    // In an ordinary run the variable is unset and the test skips itself; the spawning test sets
    // it.
    if (!std::getenv("KV_AUDIO_EXIT_PEER")) GTEST_SKIP() << "started by AStaticWorldStopsItsSourcesAtExit";
    // Members are destroyed in reverse order, so the engine goes while its data directory still
    // exists.
    struct World {
        testing_support::TempDir dir;
        std::unique_ptr<engine::Engine> engine;
    };
    static World world;
    engine::Paths::SetDataDir(world.dir.path());
    world.engine = std::make_unique<engine::Engine>();
    auto* src = engine::GameObject::Create("speaker")->AddComponent<engine::AudioSource>();
    src->clip = "sounds/theme.ogg";
    // A looping clip does not run out, so the source is still playing when the process exits and
    // has to be stopped by the static's destructor.
    src->loop = true;
    src->Play();
    EXPECT_TRUE(src->isPlaying());
}

// Runs this same binary again with a filter for the peer test and looks at how the process ended.
// The teardown in question happens after `main` returns, where no assertion inside the peer could
// report it.
TEST(Audio, AStaticWorldStopsItsSourcesAtExit) {
    std::string self = "/proc/self/exe";
    std::string filter = "--gtest_filter=Audio.PeerProcessStopsItsSourceAtExit";
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) env.emplace_back(*e);
    env.emplace_back("KV_AUDIO_EXIT_PEER=1");
    std::vector<char*> argv{self.data(), filter.data(), nullptr};
    std::vector<char*> envp;
    // The pointers are taken once `env` has its final size; adding a string later could move the
    // others and leave these dangling.
    for (auto& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    pid_t peer = 0;
    // `posix_spawn` returns the error number itself, so 0 means the peer was started.
    ASSERT_EQ(posix_spawn(&peer, self.c_str(), nullptr, nullptr, argv.data(), envp.data()), 0);
    int status = 0;
    ASSERT_EQ(waitpid(peer, &status, 0), peer);
    // A crash during static destruction shows up as death by signal, which makes `WIFEXITED`
    // false.
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the peer ended with status " << status;
}

// A muted one-shot is recorded but takes no mixer channel (a burst of muted hits would hold
// them all until each ended); a muted loop does run, so raising its level is heard at once.
TEST(Audio, MutedOneShotsTakeNoChannelWhileMutedLoopsRun) {
    testing_support::TestWorld world;
    // A back end that makes no sound and notes which clips it was asked to start. The list belongs
    // to the test, so it can still be read once the mixer has let go of the back end.
    struct Counting : engine::AudioBackend {
        std::vector<std::string>* started;
        explicit Counting(std::vector<std::string>* s) : started(s) {}
        int Play(const std::string& clip, float, bool) override {
            started->push_back(clip);
            return static_cast<int>(started->size());
        }
        void Stop(int) override {}
        void SetVolume(int, float) override {}
        bool IsPlaying(int) const override { return false; }
    };
    std::vector<std::string> started;
    engine::AudioMixer::SetBackend(std::make_unique<Counting>(&started));
    auto* src = engine::GameObject::Create("speaker")->AddComponent<engine::AudioSource>();
    engine::AudioMixer::SetFloat("sfxVol", -80);
    src->clip = "a.wav";
    src->Play();
    src->PlayOneShot("b.wav");
    src->loop = true;
    src->clip = "c.ogg";
    src->Play();
    // The back end writes through a raw pointer to `started`, which is destroyed before `world`,
    // so it is taken off the mixer while both are still alive.
    engine::AudioMixer::SetBackend(nullptr);
    EXPECT_EQ(engine::AudioMixer::Played().size(), 3u) << "every one is recorded";
    EXPECT_EQ(started, std::vector<std::string>{"c.ogg"});
}

TEST(Tweens, EaseOverTimeCompleteOnceAndDieWithTheirObject) {
    testing_support::TestWorld world;
    auto* o = engine::GameObject::Create("o");
    float value = -1;
    int completed = 0;
    engine::Tweens::To(o, 0, 10, 1.0, [&](float v) { value = v; }, engine::Ease::Linear, [&] { ++completed; });
    world.Advance(0.5);
    // Halfway through a linear run from 0 to 10 the value is 5. The tolerance of 0.3 equals 0.03 s
    // of tween time, room for the clock moving in whole frames.
    EXPECT_NEAR(value, 5, 0.3);
    world.Advance(0.6);
    // The clock has now reached about 1.1 s, past the 1.0 s duration, and the value must land on
    // 10 without overshooting.
    EXPECT_FLOAT_EQ(value, 10);
    EXPECT_EQ(completed, 1);

    float looped = 0;
    // With `loops` at -1 the tween is still running after 1.0 s, which is four legs of 0.25 s, so
    // it takes the destruction of its object to end it.
    auto id = engine::Tweens::To(o, 0, 1, 0.25, [&](float v) { looped = v; }, engine::Ease::QuadOut, {},
                                 {.loops = -1, .yoyo = true});
    world.Advance(1.0);
    EXPECT_TRUE(engine::Tweens::IsRunning(id));
    engine::Destroy(o);
    world.Frames(1);
    EXPECT_FALSE(engine::Tweens::IsRunning(id));
    // Zero covers both tweens: the finished one must have been removed as well as the one whose
    // object was destroyed.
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
        // `seen` needs no lock: the posted task sets it on the main thread, which is also where
        // the predicate reads it.
        engine::MainThread::Post([&] { seen = true; });
        answered = true;
    });
    const double before = engine::Time::unscaledTime();
    // One virtual second passes in far less real time than the worker takes.
    EXPECT_TRUE(world.Until([&] { return seen; }, 1.0));
    EXPECT_LT(engine::Time::unscaledTime() - before, 1.1) << "the clock was held once the budget was spent";
    // Holding the clock must not turn into an endless wait, so a real limit has to end the call
    // with false.
    EXPECT_FALSE(world.Until([] { return false; }, 0.05)) << "a predicate that never holds still ends";
}
}  // namespace
