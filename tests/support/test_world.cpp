// Test world set-up and tear-down.
#include "test_world.h"

#include <random>

#include "engine/application.h"
#include "engine/audio.h"
#include "engine/debug_log.h"
#include "engine/device.h"
#include "engine/input.h"
#include "engine/paths.h"
#include "engine/settings.h"
#include "engine/time.h"

namespace testing_support {

// Gives each test a private data folder and puts the engine-wide state back to a known start. The
// constructor fills the shared stores before it builds the engine, and the destructor takes the
// engine down first, while the folder still exists.
TempDir::TempDir() {
    std::random_device rd;
    path_ = std::filesystem::temp_directory_path() / ("kv_test_" + std::to_string(rd()) + std::to_string(rd()));
    std::filesystem::create_directories(path_);
}

TempDir::~TempDir() {
    // With an error code a failed removal is reported through ec instead of thrown, and a
    // destructor must not throw.
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
}

TestWorld::TestWorld() {
    engine::Paths::SetDataDir(dir_.path());
    engine::Settings::Reload();
    engine::Device::Reset();
    engine::Application::Reset();
    engine::AudioMixer::Reset();
    engine::Input::Reset();
    engine::DebugLog::SetEcho(false);
    engine::DebugLog::ClearRecent();
    content::Delivery::SetContentDir(KV_TEST_CONTENT_DIR);
    content::Delivery::SetDownloader(nullptr);
    engine_ = std::make_unique<engine::Engine>();
}

TestWorld::~TestWorld() {
    engine_.reset();
    content::Delivery::SetDownloader(nullptr);
    engine::Settings::Reload();
}

ScriptedDownloader* InstallScriptedDownloader() {
    auto d = std::make_unique<ScriptedDownloader>();
    // The pointer is read before the move, which gives the downloader away and leaves d empty.
    auto* raw = d.get();
    content::Delivery::SetDownloader(std::move(d));
    return raw;
}

}  // namespace testing_support
