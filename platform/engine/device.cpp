// Device identifier, version, URLs and quit.
#include "engine/device.h"

#include <random>

#include "engine/debug_log.h"
#include "engine/engine.h"
#include "engine/paths.h"

#ifndef KV_APP_VERSION
// Serves device requests from static state, passing URLs and clipboard text on to hooks when they
// are installed. This version applies only when the build defines none.
#define KV_APP_VERSION "0.0.0"
#endif

namespace engine {

std::string Device::Identifier() {
    if (!cachedId_.empty()) return cachedId_;
    auto path = Paths::DataDir() / "device_id";
    // Only the length is checked; a missing file or one of another size leads to a new identifier.
    if (auto text = ReadFile(path); text && text->size() == 32) {
        cachedId_ = *text;
        return cachedId_;
    }
    std::random_device rd;
    static const char* hex = "0123456789abcdef";
    std::string id;
    for (int i = 0; i < 32; ++i) id.push_back(hex[rd() % 16]);
    // A failed write is only logged: the identifier still holds for this run through the cache.
    if (auto r = WriteFileAtomic(path, id); !r) DebugLog::Error("device identifier not stored: " + r.message);
    cachedId_ = id;
    return cachedId_;
}

std::string Device::AppVersion() { return KV_APP_VERSION; }

void Device::OpenURL(const std::string& url) {
    openedUrls_.push_back(url);
    DebugLog::Info("open URL: " + url);
    if (opener_) opener_(url);
}

void Device::Quit() {
    DebugLog::Info("application quit requested");
    if (Engine::Exists()) Engine::Current().Quit();
}

void Device::SetClipboardText(const std::string& text) {
    clipboard_ = text;
    if (clipboardWriter_) clipboardWriter_(text);
}

// The URL opener and clipboard writer stay installed.
void Device::Reset() {
    cachedId_.clear();
    clipboard_.clear();
    openedUrls_.clear();
    sleepTimeout_ = 0;
}

}  // namespace engine
