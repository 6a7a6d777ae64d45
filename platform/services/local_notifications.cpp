// The desktop's local notifications, kept in the local data folder.
#include "services/local_notifications.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "engine/debug_log.h"
#include "engine/paths.h"

namespace services {
namespace {

// Holds the process-wide notification service and a default one that keeps channels and pending
// notifications in a JSON file. The file is read once, at construction; after that the vectors in
// memory lead, and each change to them rewrites it whole. A channel has to be registered before
// anything is scheduled on it. No timer runs here: due entries leave the schedule only when
// ShowDue is called.
std::unique_ptr<NotificationService>& Current() {
    static std::unique_ptr<NotificationService> installed;
    return installed;
}

// Drops the fraction, so an entry due at 100.7 s comes back from the file as due at 100 s.
std::int64_t ToSeconds(std::chrono::system_clock::time_point when) {
    return std::chrono::duration_cast<std::chrono::seconds>(when.time_since_epoch()).count();
}

}  // namespace

NotificationService& NotificationService::Installed() {
    if (!Current()) Current() = std::make_unique<LocalNotifications>();
    return *Current();
}

// The old service is destroyed here, so references taken from Installed before this call dangle.
// After a null argument, the next Installed call creates the default.
void NotificationService::Install(std::unique_ptr<NotificationService> service) { Current() = std::move(service); }

void NotificationService::Reset() { Current() = std::make_unique<LocalNotifications>(); }

LocalNotifications::LocalNotifications(std::filesystem::path file)
    : file_(file.empty() ? engine::Paths::DataDir() / "notifications.json" : std::move(file)),
      clock_([] { return std::chrono::system_clock::now(); }),
      presenter_([](const NotificationChannel& channel, const LocalNotification& n) {
          engine::DebugLog::Info("Notification [" + channel.name + "] " + n.title + ": " + n.text);
      }) {
    Load();
}

void LocalNotifications::Load() {
    std::optional<std::string> bytes = engine::ReadFile(file_);
    if (!bytes) return;
    try {
        nlohmann::json doc = nlohmann::json::parse(*bytes);
        // Filled aside and moved into the members only once the whole document has been read, so a
        // bad entry halfway leaves no partial schedule.
        std::vector<NotificationChannel> channels;
        std::vector<LocalNotification> scheduled;
        for (const auto& c : doc.at("channels")) {
            channels.push_back({c.at("id").get<std::string>(), c.at("name").get<std::string>(),
                                c.at("description").get<std::string>(), c.at("importance").get<int>()});
        }
        for (const auto& n : doc.at("scheduled")) {
            LocalNotification entry;
            entry.channelId = n.at("channel").get<std::string>();
            entry.title = n.at("title").get<std::string>();
            entry.text = n.at("text").get<std::string>();
            entry.smallIcon = n.at("small_icon").get<std::string>();
            entry.largeIcon = n.at("large_icon").get<std::string>();
            entry.fireTime = std::chrono::system_clock::time_point(std::chrono::seconds(n.at("fire_time").get<std::int64_t>()));
            scheduled.push_back(std::move(entry));
        }
        channels_ = std::move(channels);
        scheduled_ = std::move(scheduled);
    } catch (const nlohmann::json::exception& e) {
        std::filesystem::path aside = file_;
        aside += ".damaged";
        std::error_code ec;
        // A renamed file is out of reach of the next Store, which writes to the original path; the
        // error_code overload reports failure without throwing.
        std::filesystem::rename(file_, aside, ec);
        engine::DebugLog::Error("The notification schedule could not be read (" + std::string(e.what()) +
                                "); it was moved to " + aside.string());
    }
}

void LocalNotifications::Store() const {
    nlohmann::json doc = {{"channels", nlohmann::json::array()}, {"scheduled", nlohmann::json::array()}};
    for (const auto& c : channels_)
        doc["channels"].push_back({{"id", c.id}, {"name", c.name}, {"description", c.description}, {"importance", c.importance}});
    for (const auto& n : scheduled_) {
        doc["scheduled"].push_back({{"channel", n.channelId}, {"title", n.title}, {"text", n.text},
                                    {"small_icon", n.smallIcon}, {"large_icon", n.largeIcon},
                                    {"fire_time", ToSeconds(n.fireTime)}});
    }
    if (engine::FileResult written = engine::WriteFileAtomic(file_, doc.dump(2)); !written)
        engine::DebugLog::Error("Unable to store the notification schedule: " + written.message);
}

void LocalNotifications::RegisterChannel(const NotificationChannel& channel) {
    bool known = std::any_of(channels_.begin(), channels_.end(), [&](const auto& c) { return c.id == channel.id; });
    // The first registration wins: a later one with the same id but another name or importance
    // changes nothing.
    if (known) return;
    channels_.push_back(channel);
    Store();
}

void LocalNotifications::Schedule(const LocalNotification& notification) {
    bool known = std::any_of(channels_.begin(), channels_.end(), [&](const auto& c) { return c.id == notification.channelId; });
    if (!known) {
        engine::DebugLog::Error("Notification on the unregistered channel \"" + notification.channelId + "\" refused");
        return;
    }
    scheduled_.push_back(notification);
    Store();
}

void LocalNotifications::ShowDue() {
    if (scheduled_.empty()) return;
    auto now = clock_();
    // Pending entries move to the front and due ones to the back, each group in its existing
    // order. With now at 100, fire times 90, 150, 100 become 150, then 90, 100.
    auto due = std::stable_partition(scheduled_.begin(), scheduled_.end(), [&](const auto& n) { return n.fireTime > now; });
    if (due == scheduled_.end()) return;
    std::vector<LocalNotification> shown(std::make_move_iterator(due), std::make_move_iterator(scheduled_.end()));
    scheduled_.erase(due, scheduled_.end());
    // Saved before presenting, so that a process ending midway does not show the same entries
    // again after a restart.
    Store();
    // While disabled, due entries are dropped, not kept for later.
    if (!enabled_) return;
    for (const auto& n : shown) {
        auto channel = std::find_if(channels_.begin(), channels_.end(), [&](const auto& c) { return c.id == n.channelId; });
        // Load does not match entries to channels, so one read from the file may name an unknown
        // channel and is skipped.
        if (channel != channels_.end()) presenter_(*channel, n);
    }
}

}  // namespace services
