// One cell of a list of live PvP rooms: the room, its host and whether it takes a guest.
#pragma once

#include <string>

#include "docdb/store.h"
#include "engine/game_object.h"
#include "ui/widgets.h"

namespace ui {
class Text;
}  // namespace ui

// Filled by SetData from the list that holds it. A press checks the rank and the cell's flag,
// asks, then reads the room once: OnClick is raised only for a room that still has no guest.
// The cell's values came from another player's room, so they are shown as plain text. Main
// thread only.
class PvpRoomEntry : public engine::Behaviour {
public:
    static constexpr const char* kName = "PvpRoomEntry";
    static constexpr const char* kOtherRank = "You cannot fight someone with different rank from yours.";
    static constexpr const char* kBegun = "The battle had begun. Please refresh the rooms and try again.";
    static constexpr const char* kAsk = "Would you like to enter room {0} and fight {1}?";
    static constexpr const char* kGone = "This room does not exist anymore. Please refresh the rooms and try again.";
    static constexpr const char* kEntered = "Someone had already entered the room. Please refresh the rooms and try again.";
    static constexpr const char* kUnavailable = "This room is unavailable.";
    static constexpr ui::Color kAvailable{0, 1, 0, 1};
    static constexpr ui::Color kNotAvailable{1, 0, 0, 1};

    // Raised with the room id once the player has confirmed a room that is still free.
    static inline ui::Event<const std::string&> OnClick;

    ui::Image* rankBadge = nullptr;
    ui::Image* availability = nullptr;
    ui::Text* tmpRoomMsg = nullptr;
    ui::Text* tmpRoomId = nullptr;
    ui::Text* tmpHostName = nullptr;
    ui::Button* button = nullptr;
    std::string entryRoomId;
    std::string entryHostName;
    std::string entryHostRank;
    bool entryAvailable = false;

    void SetData(const std::string& roomId, const std::string& roomMessage, const std::string& hostName,
                 const std::string& hostRank, bool available);
    void Click();

    // A cell under `parent`, for a list's content.
    static PvpRoomEntry* Build(engine::GameObject* parent);

private:
    void OnRoomRead(const docdb::Snapshot& room);
};
