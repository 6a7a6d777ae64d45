// The device: a stable identifier, the application version, sleep timeout, URLs and quit.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace engine {

class Device {
public:
    static constexpr int kNeverSleep = -1;

    // Created once and kept in the local data folder, so it survives restarts.
    static std::string Identifier();
    static std::string AppVersion();
    static void SetSleepTimeout(int timeout) { sleepTimeout_ = timeout; }
    static int SleepTimeout() { return sleepTimeout_; }

    // The window opens the system browser; headless the address is only recorded.
    static void OpenURL(const std::string& url);
    static const std::vector<std::string>& OpenedURLs() { return openedUrls_; }
    static void SetUrlOpener(std::function<void(const std::string&)> opener) { opener_ = std::move(opener); }

    static void Quit();
    // The system clipboard's text; headless it is only kept here, the window may install a
    // writer that also hands it to the system.
    static void SetClipboardText(const std::string& text);
    static const std::string& ClipboardText() { return clipboard_; }
    static void SetClipboardWriter(std::function<void(const std::string&)> writer) { clipboardWriter_ = std::move(writer); }
    // A fresh world: forgets the identifier cache and recorded URLs.
    static void Reset();

private:
    static inline int sleepTimeout_ = 0;
    static inline std::vector<std::string> openedUrls_;
    static inline std::function<void(const std::string&)> opener_;
    static inline std::string cachedId_;
    static inline std::string clipboard_;
    static inline std::function<void(const std::string&)> clipboardWriter_;
};

}  // namespace engine
