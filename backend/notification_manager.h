// Schedules the game's reminders as local notifications of the operating system.
#pragma once

#include <array>
#include <chrono>
#include <string_view>

#include "engine/game_object.h"

// Keeps no schedule of its own: each CreateNotification hands one notification to the
// installed services::NotificationService, which shows it when due, whether the game runs or
// not (on the desktop, at the next frame the game runs after it is due; Update asks for that).
// Registered as `Instance` when created (if none is). Main thread only.
class NotificationManager : public engine::Behaviour {
public:
    enum class Kind { Onigiri = 0, MtVizodu = 1, Expedition = 2, Raid = 3, Mining = 4, DailyReset = 5 };

    struct Channel {
        std::string_view id, name, description;
    };
    struct Message {
        std::string_view channel, title, text;
    };

    static constexpr std::string_view kSmallIcon = "icon_0";
    static constexpr std::string_view kLargeIcon = "icon_1";
    static constexpr int kImportance = 3;
    static constexpr std::array<Channel, 5> kChannels = {{
        {"guild_onigiri", "Guild Onigiri", "Onigiri refresh notification"},
        {"mt_vizodu", "Mount Vizodu", "Mount Vizodu energy refresh notification"},
        {"expedition", "Expedition", "Expedition energy refresh notification"},
        {"raid", "Online Raid", "Online raid energy refresh notification"},
        {"mining", "Guild Dungeon", "Guild dungeon mining and daily reward notification"},
    }};
    // By kind number.
    static constexpr std::array<Message, 6> kMessages = {{
        {"guild_onigiri", "Onigiri", "You just got 10 onigiri! You can start doing guild activities!"},
        {"mt_vizodu", "Mount Vizodu", "Your energy is restored! You can hunt monsters again!"},
        {"expedition", "Expedition", "Your energy is restored! You can go venture out of the village again!"},
        {"raid", "Raid", "Your energy is restored! You can attack the Raid Boss again!"},
        {"mining", "Guild Dungeon", "Mining finish. Check back on the dungeon to retrieve your crystals!"},
        {"mining", "Daily Reset", "The village is waiting for your return. Login to earn your daily rewards!"},
    }};

    static inline NotificationManager* Instance = nullptr;

    // fireTime is the device's local date and time as an instant. A kind outside the six
    // does nothing.
    void CreateNotification(Kind kind, std::chrono::system_clock::time_point fireTime);

    // Builds the manager as a persistent object, unless one is registered already.
    static NotificationManager* Create();

protected:
    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    void RegisterChannels();
};
