// The raid history's choice of an earlier boss and its leaderboard.
#include "world/raid_history.h"

#include "social/leaderboard.h"
#include "world/raid_window.h"

void RaidHistory::OnSeasonDropDownChanged(int index) {
    chosenIndex = index;
    if (leaderboard) leaderboard->ClearEntries();
    // The drop-down's value is outside the list when another caller sets it so.
    if (index <= 0 || index > static_cast<int>(raidBossDocNames.size())) return;
    RaidWindow::LoadLeaderboard(raidBossDocNames[static_cast<std::size_t>(index - 1)], leaderboard);
}

void RaidHistory::OnDisable() {
    if (dropdown) dropdown->SetValue(0, false);
    chosenIndex = 0;
}
