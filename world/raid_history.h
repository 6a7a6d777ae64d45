// The raid history: the leaderboards of the earlier raid bosses, chosen from a list.
#pragma once

#include <string>
#include <vector>

#include "engine/game_object.h"
#include "ui/widgets.h"

class Leaderboard;

// Option 0 of the drop-down means none; option k shows the leaderboard of raidBossDocNames[k-1].
// Main thread only.
class RaidHistory : public engine::Behaviour {
public:
    static inline const std::vector<std::string> raidBossDocNames = {
        "kyuubi",           "kamaitachi", "moaigiant",     "thunder_eagle", "hybrid_elemental",
        "evil_toad",        "hologram_shin", "rage_bear",  "riot_mad_bull", "akajuu",
        "hellgate_wolf",    "shadow_fang", "panzer_bear",  "rage_asura_realm"};

    Leaderboard* leaderboard = nullptr;
    ui::Dropdown* dropdown = nullptr;
    int chosenIndex = 0;

    void OnSeasonDropDownChanged(int index);
    // The claim control: pays the chosen past raid's reward tier to a player of its top 50.
    void ClaimRewards();
    // A document name as the list shows it: "thunder_eagle" reads "Thunder Eagle".
    static std::string Label(const std::string& documentName);

protected:
    void OnDisable() override;

private:
    bool claiming_ = false;
};
