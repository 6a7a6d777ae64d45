// Content groups and references.
#include <gtest/gtest.h>

#include <atomic>
#include <fstream>
#include <thread>

#include "content/delivery.h"
#include "engine/paths.h"
#include "engine/debug_log.h"
#include "test_world.h"

namespace {

// Tests content downloads, the cache they fill and the lookup of references. A download gives back
// a handle at once, and its callback runs later while the test waits in world.Until, so results
// are read after that wait. The content folder is static state: tests that need other content
// point it at a temporary folder. One test reads a cached file on a second thread while downloads
// replace it.
TEST(ContentDelivery, AGroupDownloadsOnAWorkerAndCompletesOnTheMainThread) {
    testing_support::TestWorld world;
    auto groups = content::Delivery::Groups();
    ASSERT_FALSE(groups.empty());
    EXPECT_EQ(groups.back().label, "Stats Overrides");
    auto handle = content::Delivery::DownloadDependencies(groups.back().label);
    bool completed = false;
    handle.OnCompleted([&](content::DownloadHandle h) { completed = h.Status() == content::OpStatus::Succeeded; });
    EXPECT_FALSE(handle.IsDone()) << "completion never runs inside the call";
    ASSERT_TRUE(world.Until([&] { return completed; }, 10));
    EXPECT_FLOAT_EQ(handle.PercentComplete(), 1.0f);
    EXPECT_TRUE(std::filesystem::exists(content::Delivery::CacheDir() / "stats_overrides"));
    handle.Release();
    EXPECT_FALSE(handle.IsValid());
}

TEST(ContentDelivery, AnUnknownGroupFailsButStillCompletes) {
    testing_support::TestWorld world;
    auto handle = content::Delivery::DownloadDependencies("No Such Group");
    bool completed = false;
    handle.OnCompleted([&](content::DownloadHandle) { completed = true; });
    ASSERT_TRUE(world.Until([&] { return completed; }, 10));
    EXPECT_EQ(handle.Status(), content::OpStatus::Failed);
}

// Games sharing a data folder fill its cache at the same time as they read it: a reader
// sees the old file or the new one, never one half written.
TEST(ContentDelivery, ConcurrentDownloadsNeverShowAHalfWrittenCacheFile) {
    testing_support::TestWorld world;
    testing_support::TempDir source;
    {
        std::ofstream(source.path() / "manifest.json") << R"({"groups": [{"label": "Big", "folder": "big"}]})";
        std::filesystem::create_directories(source.path() / "big" / "catalog");
        // The file is 1,048,578 bytes, large enough that a reader could catch a write halfway. The
        // stream is a temporary, so it is closed before the file is read back below.
        std::ofstream(source.path() / "big" / "catalog" / "items.json") << "[" << std::string(1 << 20, ' ') << "]";
    }
    const std::string whole = engine::ReadFile(source.path() / "big" / "catalog" / "items.json").value();
    content::Delivery::SetContentDir(source.path());
    const auto cached = content::Delivery::CacheDir() / "big" / "catalog" / "items.json";

    std::atomic<bool> stop{false};
    std::atomic<int> torn{0}, reads{0};
    std::jthread reader([&] {
        while (!stop) {
            // Before the first download lands there may be no file; such a try counts neither as a
            // read nor as torn.
            if (auto text = engine::ReadFile(cached)) {
                ++reads;
                if (*text != whole) ++torn;
            }
        }
    });
    for (int round = 0; round < 10; ++round) {
        int done = 0;
        // Two downloads of the same group run together, so writers compete with each other as well
        // as with the reader.
        for (int copy = 0; copy < 2; ++copy) {
            content::Delivery::DownloadDependencies("Big").OnCompleted([&](content::DownloadHandle h) {
                EXPECT_EQ(h.Status(), content::OpStatus::Succeeded) << h.Error();
                ++done;
            });
        }
        // The callbacks write to done by reference, so the round must not end before both have
        // run.
        ASSERT_TRUE(world.Until([&] { return done == 2; }, 30));
    }
    stop = true;
    reader.join();
    // The temporary folder goes away with this test, so the static setting must not keep pointing
    // at it.
    content::Delivery::SetContentDir({});
    // Without at least one real read, a torn count of zero would prove nothing.
    EXPECT_GT(reads.load(), 0);
    EXPECT_EQ(torn.load(), 0) << "of " << reads.load() << " reads";
    // Whatever else lies beside the cached file was left behind by a download.
    std::vector<std::string> leftovers;
    for (const auto& entry : std::filesystem::directory_iterator(cached.parent_path()))
        if (entry.path() != cached) leftovers.push_back(entry.path().filename().string());
    // The message is built just when the check fails, so front() is not called on an empty list.
    EXPECT_TRUE(leftovers.empty()) << leftovers.front();
}

TEST(ContentDelivery, ReferencesResolveInsideTheContentFoldersOnly) {
    testing_support::TestWorld world;
    EXPECT_TRUE(content::Delivery::Resolve("stats_overrides/stats_overrides.json"));
    EXPECT_TRUE(content::Delivery::Resolve("stats_overrides.json")) << "a file inside a group's folder";
    EXPECT_FALSE(content::Delivery::Resolve("../CMakeLists.txt"));
    EXPECT_FALSE(content::Delivery::Resolve("/etc/passwd"));
    EXPECT_FALSE(content::Delivery::Resolve(""));
    std::optional<std::string> text;
    // The marker shows whether the callback has run, since the callback overwrites it.
    std::string error = "unset";
    content::Delivery::LoadText("no/such/file.json", [&](std::optional<std::string> t, std::string e) {
        text = t;
        error = e;
    });
    ASSERT_TRUE(world.Until([&] { return error != "unset"; }, 10));
    EXPECT_FALSE(text);
    EXPECT_NE(error.find("not found"), std::string::npos);
}

TEST(ContentDelivery, AMissingManifestIsAnErrorNotACrash) {
    testing_support::TestWorld world;
    testing_support::TempDir empty;
    content::Delivery::SetContentDir(empty.path());
    EXPECT_TRUE(content::Delivery::Groups().empty());
    EXPECT_TRUE(engine::DebugLog::Contains("manifest missing", engine::LogLevel::Error));
}

}  // namespace
