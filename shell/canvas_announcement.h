// The announcement of what is new in this build.
#pragma once

#include <string>
#include <vector>

#include "engine/game_object.h"
#include "ui/text.h"
#include "ui/widgets.h"

// Owned by the game manager; the configuration fills `announcements`. Only the first line
// is shown. Main thread only.
class CanvasAnnouncement : public engine::Behaviour {
public:
    static constexpr const char* kTemplate = "CanvasAnnouncement";

    std::vector<std::string> announcements;
    ui::Text* title = nullptr;
    ui::Text* announcement = nullptr;
    ui::Button* btnClose = nullptr;

    // Turns every written "\n" of the lines into a line break (the list keeps the result),
    // shows the first line under the build's title, and shows the screen; a missing or blank
    // first line leaves the screen closed.
    void Show();
    void Close();
    // The first line holds something to read.
    bool HasNews() const;

    static void RegisterTemplate();
};
