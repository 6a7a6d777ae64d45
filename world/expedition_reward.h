// One reward card of an expedition stage: gold, tokens or scrolls, rolled when it is dealt.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "data/battle_data.h"
#include "engine/game_object.h"
#include "engine/random.h"
#include "ui/text.h"
#include "ui/widgets.h"
#include "world/expedition_ledger.h"

// Made from a card template inside the reward grid. Taking a card grants its reward through
// the expedition's ledger; only a written grant counts the card into the totals and ends the
// deal, so a failed write leaves the cards on the table to be taken again. One card per deal:
// `taken` stays set from the first press until the next deal. Main thread only.
class ExpeditionReward : public engine::Behaviour {
public:
    enum class ExpeditionRewardType { Gold = 0, Token = 1, Scroll = 2 };
    // A grant of the card taken last; `after` learns what became of it.
    using Grant = std::function<void(std::function<void(CommandResult::Status)> after)>;

    static constexpr const char* kGoldTemplate = "ExpeditionCardGold";
    static constexpr const char* kTokenTemplate = "ExpeditionCardToken";
    static constexpr const char* kScrollTemplate = "ExpeditionCardScroll";
    static constexpr const char* kScrollCount = "x2";
    static constexpr int kScrollQuantity = 2;
    static constexpr const char* kClaimFailed = "The reward could not be saved. Please take it again.";
    // A gold card rolls from kGoldLow to kGoldHigh for each rank step and may come doubled; a
    // token card grants up to kMostTokens.
    static constexpr int kGoldLow = 100;
    static constexpr int kGoldHigh = 399;
    static constexpr int kMostTokens = 3;
    // The most one card can grant of a balance ("gold", "token") in a battle of `rank`; 0 of
    // any other field.
    static int MostOf(std::string_view field, NinjaRank rank);

    static inline std::function<void(const std::string& picture, int quantity)> OnSelectReward;
    static inline std::function<void()> OnRewardClaimed;
    static inline Grant SelectedReward;
    // A card of the current deal was pressed and its grant has not failed.
    static inline bool taken = false;
    // Every roll of a card draws from here; a test hands in a seeded source.
    static inline engine::Random* random = nullptr;

    ExpeditionRewardType rewardType = ExpeditionRewardType::Gold;
    ui::Image* image = nullptr;
    ui::Text* itemName = nullptr;
    ui::Text* itemQty = nullptr;
    engine::GameObject* star = nullptr;
    ui::Button* button = nullptr;
    NinjaRank rank = NinjaRank::Genin;
    int quantity = 0;

    static void RegisterTemplates();

    void RollQuantity();
    void Select();

protected:
    void OnEnable() override;

private:
    Grant MakeGrant() const;
};
