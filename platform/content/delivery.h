// The content delivery system: groups downloaded by label with progress, and references.
#pragma once

#include <atomic>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/game_object.h"

namespace content {

enum class OpStatus { None, Succeeded, Failed };

// Shared between the main thread and the worker that fills it. The worker only writes
// `progress`; status, done and the completion callbacks change on the main thread.
struct OperationState {
    std::string label;
    std::atomic<float> progress{0};
    bool done = false;
    bool released = false;
    OpStatus status = OpStatus::None;
    std::string error;
    std::vector<std::function<void()>> completed;

    // Main thread: finishes the operation and runs its completion callbacks once.
    void Finish(OpStatus result, std::string message = {});
};

class DownloadHandle {
public:
    DownloadHandle() = default;
    explicit DownloadHandle(std::shared_ptr<OperationState> s) : state_(std::move(s)) {}

    bool IsValid() const { return state_ && !state_->released; }
    bool IsDone() const { return state_ && state_->done; }
    float PercentComplete() const { return state_ ? state_->progress.load() : 0; }
    OpStatus Status() const { return state_ ? state_->status : OpStatus::None; }
    const std::string& Error() const;
    const std::string& Label() const;
    // Runs on the main thread when the operation completes, whatever its status; at the next
    // frame when it has completed already.
    void OnCompleted(std::function<void(DownloadHandle)> callback) const;
    void Release();

private:
    std::shared_ptr<OperationState> state_;
};

// Where groups come from. The default copies a group's folder from the content source into
// the local cache on a worker thread; tests install scripted ones.
class Downloader {
public:
    virtual ~Downloader() = default;
    virtual void Start(std::shared_ptr<OperationState> op) = 0;
};

struct GroupInfo {
    std::string label;
    std::string folder;
};

class Delivery {
public:
    static DownloadHandle DownloadDependencies(const std::string& label);
    static void SetDownloader(std::unique_ptr<Downloader> downloader);
    // Loads a scene by name, replacing the current one at the end of the frame.
    static void LoadScene(const std::string& name);

    // KV_CONTENT_DIR, else the source tree's content folder.
    static std::filesystem::path ContentDir();
    static void SetContentDir(const std::filesystem::path& dir);
    static std::filesystem::path CacheDir();
    // The groups of content/manifest.json, in order; empty (with a logged error) when unreadable.
    static std::vector<GroupInfo> Groups();

    // A reference names a file inside a group's folder ("catalog/items.json") or a template.
    // Downloaded files win over the source copy.
    static std::optional<std::filesystem::path> Resolve(const std::string& reference);
    // Reads a referenced text on a worker thread; the callback runs on the main thread.
    static void LoadText(const std::string& reference,
                         std::function<void(std::optional<std::string> text, std::string error)> callback);
    // Builds a template named by the reference under the parent at the next frame.
    static void InstantiateAsync(const std::string& reference, engine::GameObject* parent,
                                 std::function<void(engine::GameObject*)> callback);
};

}  // namespace content
