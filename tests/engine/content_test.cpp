// Content groups and references.
#include <gtest/gtest.h>

#include "content/delivery.h"
#include "engine/debug_log.h"
#include "test_world.h"

namespace {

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

TEST(ContentDelivery, ReferencesResolveInsideTheContentFoldersOnly) {
    testing_support::TestWorld world;
    EXPECT_TRUE(content::Delivery::Resolve("stats_overrides/stats_overrides.json"));
    EXPECT_TRUE(content::Delivery::Resolve("stats_overrides.json")) << "a file inside a group's folder";
    EXPECT_FALSE(content::Delivery::Resolve("../CMakeLists.txt"));
    EXPECT_FALSE(content::Delivery::Resolve("/etc/passwd"));
    EXPECT_FALSE(content::Delivery::Resolve(""));
    std::optional<std::string> text;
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
