// A fresh world per test: a temporary data folder, a new engine on the virtual clock, and
// every engine-wide store (settings, device, audio, input, log) reset.
#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "content/delivery.h"
#include "engine/engine.h"

namespace testing_support {

class TempDir {
public:
    TempDir();
    ~TempDir();
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

class TestWorld {
public:
    TestWorld();
    ~TestWorld();
    engine::Engine& engine() { return *engine_; }
    const std::filesystem::path& dataDir() const { return dir_.path(); }
    void Frames(int n) { engine_->PumpFrames(n); }
    void Advance(double seconds) { engine_->Advance(seconds); }
    bool Until(const std::function<bool()>& pred, double limitSeconds = 30) {
        return engine_->PumpUntil(pred, limitSeconds);
    }

private:
    TempDir dir_;
    std::unique_ptr<engine::Engine> engine_;
};

// A downloader the test drives: groups complete when the test says so.
class ScriptedDownloader : public content::Downloader {
public:
    struct Op {
        std::shared_ptr<content::OperationState> state;
    };
    void Start(std::shared_ptr<content::OperationState> op) override { started.push_back({std::move(op)}); }
    void Progress(std::size_t i, float share) { started.at(i).state->progress = share; }
    void Complete(std::size_t i, bool ok = true) {
        started.at(i).state->Finish(ok ? content::OpStatus::Succeeded : content::OpStatus::Failed, ok ? "" : "scripted failure");
    }
    std::vector<Op> started;
};

// Installs a ScriptedDownloader for the test's life and returns it.
ScriptedDownloader* InstallScriptedDownloader();

}  // namespace testing_support
