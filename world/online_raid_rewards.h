// The reward tiers panel of the raid window: what the top 10, 20, 30 and 40 to 50 receive.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "docdb/value.h"
#include "engine/game_object.h"
#include "shell/item_details_popup.h"

class RewardPreview;

// Switching the panel on reads the four tier documents of the shown raid's "rewards", one
// after another, and fills each tier's cells in the order jutsu, weapon, back item, tokens.
// Main thread only.
class OnlineRaidRewards : public engine::Behaviour {
public:
    static inline const std::vector<std::string> kTiers = {"top10", "top20", "top30", "top40to50"};
    static inline std::string activeBossDocumentName;

    std::vector<RewardPreview*> top10, top20, top30, top40to50;
    std::function<void()> onDisable;

    // The records a tier document offers, in cell order; unknown ids are left out.
    static std::vector<ItemDetails> TierRewards(const docdb::Document& tier);
    void LoadRewardTier(std::size_t tier, std::function<void()> then);
    std::vector<RewardPreview*>& Cells(std::size_t tier);
    bool loading() const { return loading_; }

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    bool loading_ = false;
    std::uint64_t run_ = 0;
};
