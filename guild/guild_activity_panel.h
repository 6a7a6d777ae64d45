// The guild's activity log panel: the lines newest first, their count out of the limit, the
// copy and help buttons, and the clearing of a log grown past the limit.
#pragma once

#include <string>
#include <vector>

#include "engine/game_object.h"
#include "engine/routine.h"

namespace ui {
class Button;
class Text;
}  // namespace ui

// The single place where the log is read: every guild action that writes a line refreshes
// the panel after. A full log is cleared by one GuildActivityClear command naming the lines
// this panel read, so a line another member added meanwhile stays. Main thread only.
class GuildActivityPanel : public engine::Behaviour {
public:
    static constexpr const char* kCountFormat = "{0}/150";
    static constexpr const char* kCopied = "Guild activity has been copied.";
    static constexpr const char* kHelp = "The total number of entries. Auto clears after logs reached (+-) 150th";
    static constexpr const char* kRefreshCaption = "Refresh";
    static constexpr int kCooldownSeconds = 20;

    ui::Text* log = nullptr;
    ui::Text* logCount = nullptr;
    ui::Button* btnRefresh = nullptr;
    ui::Text* refreshLabel = nullptr;
    int cooldown = kCooldownSeconds;

    // Reads the lines (clearing a full log first) and starts the cool-down unless it runs.
    void Refresh();
    void CopyLog();
    void ShowLogsHelp();
    void ShowLines(const std::vector<std::string>& lines);

    static GuildActivityPanel* Build(engine::GameObject* parent, const std::string& name);

protected:
    void OnEnable() override;
    // A routine stops with its object: the next showing starts the count afresh.
    void OnDisable() override;

private:
    engine::Routine Cooldown();
    bool cooling_ = false;
};
