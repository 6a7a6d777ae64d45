// The raid history's choice of an earlier boss and its leaderboard.
#include "world/raid_history.h"

#include <cctype>

#include "social/leaderboard.h"
#include "world/raid_window.h"

void RaidHistory::OnSeasonDropDownChanged(int index) {
    chosenIndex = index;
    if (leaderboard) leaderboard->ClearEntries();
    // The drop-down's value is outside the list when another caller sets it so.
    if (index <= 0 || index > static_cast<int>(raidBossDocNames.size())) return;
    RaidWindow::LoadLeaderboard(raidBossDocNames[static_cast<std::size_t>(index - 1)], leaderboard);
}

std::string RaidHistory::Label(const std::string& documentName) {
    std::string label;
    bool wordStart = true;
    for (char c : documentName) {
        if (c == '_') {
            label += ' ';
            wordStart = true;
            continue;
        }
        label += wordStart ? static_cast<char>(std::toupper(static_cast<unsigned char>(c))) : c;
        wordStart = false;
    }
    return label;
}

void RaidHistory::OnDisable() {
    if (dropdown) dropdown->SetValue(0, false);
    chosenIndex = 0;
}
