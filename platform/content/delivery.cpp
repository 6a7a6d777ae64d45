// Content groups, the default folder-copy downloader and references.
#include "content/delivery.h"


#include <atomic>
#include <condition_variable>
#include <fstream>
#include <mutex>
#include <nlohmann/json.hpp>
#include <stop_token>

#include "content/template.h"
#include "engine/debug_log.h"
#include "engine/engine.h"
#include "engine/main_thread.h"
#include "engine/paths.h"
#include "engine/worker_pool.h"

#ifndef KV_SOURCE_CONTENT_DIR
// Downloads content groups into a local cache and finds, reads or instantiates content by
// reference. A download is an OperationState shared by its handles and a Downloader: the worker
// copies files and updates `progress`, then posts Finish to the main thread, where the completion
// callbacks run. Resolve looks in the cache before the content folder, so downloaded files take
// over as they arrive. Text is read on a worker, and its result returns through the main thread's
// queue too.
#define KV_SOURCE_CONTENT_DIR "content"
#endif

namespace fs = std::filesystem;

namespace content {
namespace {
// Guards gContentDir, which the copy workers read through ContentDir() while other threads may
// read or set it.
std::mutex gDirMutex;
fs::path gContentDir;

// Copies the group's folder into the cache, file by file, reporting the share of bytes, on
// the engine's workers. Destruction stops the copies under way and waits for them.
class FolderDownloader : public Downloader {
public:
    // The stop request is checked between files, so destruction may have to wait for the file
    // being copied, but not for the rest of its group.
    ~FolderDownloader() override {
        running_->stop.request_stop();
        std::unique_lock lock(running_->mutex);
        running_->idle.wait(lock, [this] { return running_->count == 0; });
    }
    // The count goes up before the job is queued, so the destructor also waits for copies that
    // have not begun. The job shares ownership of running_, which keeps the mutex alive until the
    // job has unlocked it, even if the downloader is gone by then.
    void Start(std::shared_ptr<OperationState> op) override {
        {
            std::lock_guard lock(running_->mutex);
            ++running_->count;
        }
        engine::WorkerPool::Run([running = running_, op] {
            Copy(op, running->stop.get_token());
            std::lock_guard lock(running->mutex);
            if (--running->count == 0) running->idle.notify_all();
        });
    }

private:
    static void Copy(const std::shared_ptr<OperationState>& op, const std::stop_token& stop) {
        // Finish is for the main thread only, so the worker posts its failures instead of
        // finishing the operation itself.
        auto fail = [&](std::string msg) {
            engine::MainThread::Post([op, msg] { op->Finish(OpStatus::Failed, msg); });
        };
        std::string folder;
        // There is no break, so with a duplicated label the last group in the manifest wins. A
        // group with an empty folder name is reported as unknown.
        for (auto& g : Delivery::Groups()) {
            if (g.label == op->label) folder = g.folder;
        }
        if (folder.empty()) return fail("unknown content group: " + op->label);
        fs::path src = Delivery::ContentDir() / folder;
        fs::path dst = Delivery::CacheDir() / folder;
        std::error_code ec;
        if (!fs::is_directory(src, ec)) return fail("content group folder missing: " + src.string());
        std::vector<fs::path> files;
        // The files are listed and sized before the first copy because the progress needs the
        // total. With files of 300 and 100 bytes it reads 0.75 after the first and 1.0 after the
        // second.
        std::uintmax_t total = 0, copied = 0;
        for (auto& entry : fs::recursive_directory_iterator(src, ec)) {
            if (entry.is_regular_file()) {
                files.push_back(entry.path());
                total += entry.file_size();
            }
        }
        for (auto& f : files) {
            if (stop.stop_requested()) return;
            // The path below the group's folder is kept, so a/b.json in the source becomes
            // a/b.json under the cached group.
            fs::path target = dst / fs::relative(f, src);
            // Another game on the same data folder may be reading the cache while this one
            // fills it, so a cache file is never written in place.
            if (engine::FileResult copied = engine::CopyFileAtomic(f, target); !copied) return fail(copied.message);
            copied += fs::file_size(f, ec);
            // A group of empty files has a total of 0, and the test avoids dividing by it.
            op->progress = total ? static_cast<float>(copied) / static_cast<float>(total) : 1.0f;
        }
        // Covers a group without files, for which the loop never sets the progress.
        op->progress = 1.0f;
        engine::MainThread::Post([op] { op->Finish(OpStatus::Succeeded); });
    }

    struct Running {
        std::mutex mutex;
        std::condition_variable idle;
        int count = 0;
        std::stop_source stop;
    };
    std::shared_ptr<Running> running_ = std::make_shared<Running>();
};

std::unique_ptr<Downloader>& DownloaderSlot() {
    static std::unique_ptr<Downloader> d = std::make_unique<FolderDownloader>();
    return d;
}

const std::string kEmpty;
}  // namespace

// The first call decides the result and later ones are ignored. `done` is set before the callbacks
// run, so one that calls OnCompleted has its new callback posted rather than added to a list
// already taken. Moving the list out also frees the callbacks, and what they capture, once they
// have run.
void OperationState::Finish(OpStatus result, std::string message) {
    KV_MAIN_THREAD_ONLY("content::OperationState::Finish");
    if (done) return;
    done = true;
    status = result;
    error = std::move(message);
    if (status == OpStatus::Failed) engine::DebugLog::Warning("content group " + label + " failed: " + error);
    auto callbacks = std::move(completed);
    completed.clear();
    for (auto& cb : callbacks) cb();
}

const std::string& DownloadHandle::Error() const { return state_ ? state_->error : kEmpty; }
const std::string& DownloadHandle::Label() const { return state_ ? state_->label : kEmpty; }

void DownloadHandle::OnCompleted(std::function<void(DownloadHandle)> callback) const {
    if (!state_ || !callback) return;
    auto state = state_;
    // Posted even though the result is known, so a caller never sees its callback run inside this
    // call.
    if (state->done) {
        engine::MainThread::Post([state, callback] { callback(DownloadHandle(state)); });
        return;
    }
    // The state owns this callback, so it must not own the state back.
    std::weak_ptr<OperationState> weak = state;
    state->completed.push_back([weak, callback] {
        if (auto s = weak.lock()) callback(DownloadHandle(s));
    });
}

// Marks the shared state, so all copies of this handle stop being valid together. Status, error
// and progress stay readable.
void DownloadHandle::Release() {
    if (state_) state_->released = true;
}

DownloadHandle Delivery::DownloadDependencies(const std::string& label) {
    auto op = std::make_shared<OperationState>();
    op->label = label;
    DownloaderSlot()->Start(op);
    return DownloadHandle(op);
}

// Null brings back the folder copier. Replacing a folder copier destroys it, which blocks until
// its running copies have stopped.
void Delivery::SetDownloader(std::unique_ptr<Downloader> downloader) {
    DownloaderSlot() = downloader ? std::move(downloader) : std::make_unique<FolderDownloader>();
}

void Delivery::LoadScene(const std::string& name) { engine::Scenes::Load(name); }

// The folder is settled on first use and then kept, so a later change of the environment variable
// has no effect. A variable that is set but empty counts as unset.
fs::path Delivery::ContentDir() {
    std::lock_guard lock(gDirMutex);
    if (gContentDir.empty()) {
        const char* env = std::getenv("KV_CONTENT_DIR");
        gContentDir = env && *env ? fs::path(env) : fs::path(KV_SOURCE_CONTENT_DIR);
    }
    return gContentDir;
}

void Delivery::SetContentDir(const fs::path& dir) {
    std::lock_guard lock(gDirMutex);
    gContentDir = dir;
}

fs::path Delivery::CacheDir() { return engine::Paths::DataDir() / "content_cache"; }

// Reads the manifest anew on each call. One entry without a text label or folder makes the whole
// list empty, not just shorter.
std::vector<GroupInfo> Delivery::Groups() {
    auto path = ContentDir() / "manifest.json";
    auto text = engine::ReadFile(path);
    if (!text) {
        engine::DebugLog::Error("content manifest missing: " + path.string());
        return {};
    }
    std::vector<GroupInfo> groups;
    try {
        auto j = nlohmann::json::parse(*text);
        for (auto& g : j.at("groups")) groups.push_back({g.at("label").get<std::string>(), g.at("folder").get<std::string>()});
    } catch (const std::exception& e) {
        engine::DebugLog::Error("content manifest unreadable: " + path.string() + ": " + e.what());
        return {};
    }
    return groups;
}

// For each base, the cache first, the reference is tried directly and then inside each group's
// folder in manifest order. So "catalog/items.json" may name the group folder itself or a path
// within any group.
std::optional<fs::path> Delivery::Resolve(const std::string& reference) {
    fs::path rel(reference);
    // References are authored data, yet a path that climbs out of the content folders is
    // refused rather than followed.
    if (reference.empty() || rel.is_absolute()) return std::nullopt;
    // Compares whole path parts: "a/../b" is refused although it stays inside, while a file named
    // "a..b" is accepted.
    for (auto& part : rel) {
        if (part == "..") return std::nullopt;
    }
    std::error_code ec;
    for (const fs::path& base : {CacheDir(), ContentDir()}) {
        if (fs::is_regular_file(base / rel, ec)) return base / rel;
        for (auto& g : Groups()) {
            if (fs::is_regular_file(base / g.folder / rel, ec)) return base / g.folder / rel;
        }
    }
    return std::nullopt;
}

void Delivery::LoadText(const std::string& reference,
                        std::function<void(std::optional<std::string>, std::string)> callback) {
    // Resolved on the calling thread, before the job is queued; a file that arrives in the cache
    // after this is not picked up by this load.
    auto path = Resolve(reference);
    engine::WorkerPool::Run([path, reference, callback = std::move(callback)] {
        std::optional<std::string> text;
        std::string error;
        if (!path) error = "content not found: " + reference;
        else if (!(text = engine::ReadFile(*path))) error = "content unreadable: " + path->string();
        engine::MainThread::Post([callback, text, error] { callback(text, error); });
    });
}

void Delivery::InstantiateAsync(const std::string& reference, engine::GameObject* parent,
                                std::function<void(engine::GameObject*)> callback) {
    // The parent may be destroyed before the posted work runs, so it is held by reference.
    // hadParent tells that case from a call without a parent: the first builds nothing and skips
    // the callback, the second builds a root.
    engine::Ref<engine::GameObject> parentRef = parent ? parent->ref() : engine::Ref<engine::GameObject>();
    bool hadParent = parent != nullptr;
    engine::MainThread::Post([reference, parentRef, hadParent, callback] {
        engine::GameObject* p = parentRef.get();
        if (hadParent && !p) return;
        engine::GameObject* made = Instantiate(reference, p);
        if (callback) callback(made);
    });
}

}  // namespace content
