// The online PvP season's reward track: one slot per reward, what is unlocked and claimed.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "docdb/value.h"
#include "engine/game_object.h"
#include "ui/text.h"

class OnlinePvpRewardSlot;

// Opened from the live lobby with the character's online wins. Each opening and each reload
// reads the configuration's season, the own user document's last claim and the track
// "pvp"/"seasonal_rewards"; a track of another season says so and closes the panel. A
// completed claim reloads it. Main thread only.
class PvpSeasonalRewards : public engine::Behaviour {
public:
    static constexpr const char* kTitle = "Season {0} Rewards";
    static constexpr const char* kNoRewards = "No available rewards for the current season. Please stay tuned.";

    std::string olRewardSlotPrefab;
    engine::GameObject* grid = nullptr;
    engine::GameObject* mainPanel = nullptr;
    ui::Text* title = nullptr;
    int totalWins = 0;

    void Show(int wins);
    void Hide();
    // Destroys the slots and loads again.
    void Reload();
    // The slots of the list shown, in track order.
    std::vector<OnlinePvpRewardSlot*> Slots() const;

    // The panel under `parent`, hidden.
    static PvpSeasonalRewards* Build(engine::GameObject* parent);

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    void Load();
    void OnTrackRead(std::optional<std::int64_t> season, std::int64_t lastClaimed,
                     const std::optional<docdb::Document>& track);
    void ClearSlots();
    void LayOutSlots();

    // Each load's answers are for that load only: a reload or a hide drops the earlier ones.
    std::uint64_t run_ = 0;
};
