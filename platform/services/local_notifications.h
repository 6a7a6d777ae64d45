// Local notifications of the operating system with channels: the interface and the desktop stand-in.
#pragma once

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace services {

struct NotificationChannel {
    std::string id;
    std::string name;
    std::string description;
    // Android's importance scale; 3 is its default importance.
    int importance = 3;
};

struct LocalNotification {
    std::string channelId;
    std::string title;
    std::string text;
    std::string smallIcon;
    std::string largeIcon;
    std::chrono::system_clock::time_point fireTime;
};

// What the operating system offers. Scheduled notifications outlive the game; nothing is
// cancelled or replaced, so scheduling twice shows twice. Main thread only.
class NotificationService {
public:
    virtual ~NotificationService() = default;

    // Registering a channel again changes nothing.
    virtual void RegisterChannel(const NotificationChannel& channel) = 0;
    // A notification on an unregistered channel is refused (logged).
    virtual void Schedule(const LocalNotification& notification) = 0;
    // Whether the player lets the game show notifications.
    virtual bool AreEnabled() const = 0;
    // Shows what has come due; the game calls it once per frame while it runs.
    virtual void ShowDue() = 0;

    // The installed service: by default the desktop stand-in of the local data folder.
    static NotificationService& Installed();
    static void Install(std::unique_ptr<NotificationService> service);
    // A fresh desktop stand-in for the current data folder (a fresh world in tests).
    static void Reset();
};

// The desktop: channels and the scheduled notifications live in "notifications.json" in the
// local data folder (written atomically on every change), so notifications scheduled in one
// run show in a later one once due. A due notification is handed to the presenter (the window
// front end's system notification; headless a log line) and removed from the file. A damaged
// file is moved aside as "notifications.json.damaged" and the schedule starts empty.
class LocalNotifications final : public NotificationService {
public:
    using Clock = std::function<std::chrono::system_clock::time_point()>;
    using Presenter = std::function<void(const NotificationChannel&, const LocalNotification&)>;

    explicit LocalNotifications(std::filesystem::path file = {});

    void RegisterChannel(const NotificationChannel& channel) override;
    void Schedule(const LocalNotification& notification) override;
    bool AreEnabled() const override { return enabled_; }
    void ShowDue() override;

    void SetEnabled(bool enabled) { enabled_ = enabled; }
    void SetClock(Clock clock) { clock_ = std::move(clock); }
    void SetPresenter(Presenter presenter) { presenter_ = std::move(presenter); }

    const std::vector<NotificationChannel>& Channels() const { return channels_; }
    const std::vector<LocalNotification>& Scheduled() const { return scheduled_; }
    const std::filesystem::path& File() const { return file_; }

private:
    void Load();
    void Store() const;

    std::filesystem::path file_;
    std::vector<NotificationChannel> channels_;
    std::vector<LocalNotification> scheduled_;
    bool enabled_ = true;
    Clock clock_;
    Presenter presenter_;
};

}  // namespace services
