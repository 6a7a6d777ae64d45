// A showcase cell: a catalogue entry set in its template, opened as a reward preview.
#pragma once

#include <optional>

#include "engine/game_object.h"
#include "shell/reward_entry.h"

// Each time it is enabled it hands its entry's details to the game manager's SetAsReward; a
// cell without an entry logs and hides itself. Main thread only.
class ModCafeItemSlot : public engine::Behaviour {
public:
    void SetItem(std::optional<RewardEntry> entry) { item = std::move(entry); }

protected:
    void OnEnable() override;

private:
    std::optional<RewardEntry> item;
};
