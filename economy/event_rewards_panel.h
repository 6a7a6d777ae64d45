// The reward shop of a limited event: its goods with their owned marks, and their purchase.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "economy/limited_event_commands.h"
#include "engine/game_object.h"
#include "ui/text.h"
#include "ui/widgets.h"

// One cell of the shop: the good's picture, its price and the mark of a good held.
class EventRewardSlot : public engine::Behaviour {
public:
    static constexpr const char* kConsumableNote = "\n\n(Consumable) Can be bought multiple times";
    static constexpr const char* kBuy = "Buy";

    ui::Image* itemIcon = nullptr;
    ui::Text* cost = nullptr;
    engine::GameObject* checkMark = nullptr;
    ui::Image* costIcon = nullptr;
    bool isOwned = false;
    // Whether the details offer "Buy".
    bool offered = false;
    std::function<void()> OnBuySuccess;

    static EventRewardSlot* Create(engine::GameObject* parent, const std::string& name, float x, float y);
};

// Built inside the event windows. The marks come from the event's purchase log and what the
// character holds; a purchase is one LimitedEventPurchase, and the grid is rebuilt after it.
// Main thread only.
class EventRewardsPanel : public engine::Behaviour {
public:
    static constexpr const char* kComingSoon = "Rewards coming soon!";
    static constexpr const char* kProcessing = "Processing purchase...";
    static constexpr const char* kFemaleOnly = "This clothing is for female gender";
    static constexpr const char* kMaleOnly = "This clothing is for male gender";
    static constexpr const char* kStorageFull = "You item storage is full";
    static constexpr const char* kGot = "You got {0}!";
    static constexpr int kEventCoinSprite = 17;

    LimitedEventTerms event;
    engine::GameObject* grid = nullptr;
    std::vector<std::string> purchasedKeys;
    std::function<void()> OnBuySuccess;

    // The event coin's picture, or a named currency's by the currency or event name.
    static std::string CurrencySprite(const std::string& name);
    // The reward log key of a good, as the purchase log and the owned marks read it.
    bool Owns(const LimitedEventReward& reward) const;

    void LoadRewards();
    void Buy(int index);
    std::vector<EventRewardSlot*> Slots() const;

private:
    void BuildGrid();
    void Pay(int index);

    bool buying_ = false;
    std::uint64_t loading_ = 0;
};

// The bought good in the played character's model once it is committed, so the next save
// mirrors the document.
void ApplyEventGrant(const CatalogueRef& ref);
