// The game's local notification reminders.
#include "backend/notification_manager.h"

#include <string>

#include "services/local_notifications.h"

// Keeps one reminder manager registered and passes its work to the installed notification service.
// CreateNotification looks up a kind's message and schedules it after registering the channels,
// and Update asks the service each frame to show what is due.
void NotificationManager::Awake() {
    if (engine::RegisterInstance(Instance, this)) engine::DontDestroyOnLoad(gameObject());
}

void NotificationManager::OnDestroy() { engine::UnregisterInstance(Instance, this); }

NotificationManager* NotificationManager::Create() {
    if (Instance) return Instance;
    // Reached with no manager registered, so a repeated call after registration returns the first
    // one instead of adding a second component.
    return engine::GameObject::Create("NotificationManager")->AddComponent<NotificationManager>();
}

void NotificationManager::Start() { RegisterChannels(); }

// Also before the first notification, which may be asked for in the frame the manager is made.
void NotificationManager::RegisterChannels() {
    auto& service = services::NotificationService::Installed();
    for (const Channel& c : kChannels)
        service.RegisterChannel({std::string(c.id), std::string(c.name), std::string(c.description), kImportance});
}

void NotificationManager::Update() { services::NotificationService::Installed().ShowDue(); }

void NotificationManager::CreateNotification(Kind kind, std::chrono::system_clock::time_point fireTime) {
    int number = static_cast<int>(kind);
    // The kind's number indexes kMessages, so a cast value such as -1 or 6 must stop here, before
    // the array is read.
    if (number < 0 || number >= static_cast<int>(kMessages.size())) return;
    RegisterChannels();
    // Kinds 4 and 5 both name the channel "mining", which is why six messages need just five
    // channels.
    const Message& m = kMessages[static_cast<std::size_t>(number)];
    services::NotificationService::Installed().Schedule({std::string(m.channel), std::string(m.title),
                                                         std::string(m.text), std::string(kSmallIcon),
                                                         std::string(kLargeIcon), fireTime});
}
