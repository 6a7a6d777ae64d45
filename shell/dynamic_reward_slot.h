// A reward cell configured in its screen's template: a currency amount or a catalogue entry.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "engine/game_object.h"
#include "shell/reward_code.h"
#include "shell/reward_entry.h"
#include "shell/reward_preview.h"
#include "ui/widgets.h"

// Fills its icon and its preview once, when it starts; later changes of its fields show only
// when the owner rebuilds the cell. The preview's first action button raises AcquireItem, so
// the owner hands the reward over; owners mark a taken reward by showing `checkmark` and
// clearing the action of `preview->itemDetails`. Main thread only.
class DynamicRewardSlot : public engine::Behaviour {
public:
    static constexpr const char* kTemplate = "DynamicRewardSlot";

    std::function<void(DynamicRewardSlot*)> AcquireItem;
    std::function<void(DynamicRewardSlot*)> OnSetData;
    // What the reward costs in the owner's unit, and the amount given; unset reads as 0.
    std::optional<int> cost;
    std::optional<int> qty;
    std::string previewActionButtonName = "Claim";
    ui::Image* icon = nullptr;
    engine::GameObject* checkmark = nullptr;
    RewardType type = RewardType::CatalogueEntry;
    std::optional<RewardEntry> reward;
    std::optional<SOClothing> clothingRewardMale;
    std::optional<SOClothing> clothingRewardFemale;
    RewardPreview* preview = nullptr;

    int Cost() const { return cost.value_or(0); }
    int Qty() const { return qty.value_or(0); }
    // None when the slot describes nothing codable.
    std::optional<std::string> GetRewardCode() const;
    // Whether the start filled a record (a slot without a cost and amount, or without an entry
    // it can show, leaves its preview empty).
    bool filled() const { return filled_; }

    // A cell from the template under the parent (registering the template on first use).
    static DynamicRewardSlot* Create(engine::GameObject* parent);
    static void RegisterTemplate();

protected:
    void Awake() override;
    void Start() override;

private:
    // The clothing of the pair that suits the character; none unless both are set.
    const SOClothing* PickedClothing() const;
    std::optional<ItemDetails> BuildDetails() const;

    bool filled_ = false;
};
