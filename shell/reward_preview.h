// Turns the object it sits on into a button that opens the item details popup.
#pragma once

#include <optional>

#include "engine/game_object.h"
#include "shell/item_details_popup.h"

// When created it binds itself to the object's button, or adds a button when there is none.
// A press hands the stored record to the overlay manager's item details popup, which shows
// nothing for a record without a name. Main thread only.
class RewardPreview : public engine::Behaviour {
public:
    static constexpr const char* kComingSoon = "Coming soon";

    // Empty until set.
    std::optional<ItemDetails> itemDetails;

    void SetData(ItemDetails details) { itemDetails = std::move(details); }
    // A new record without a name: a press shows nothing, not even the notice.
    void ClearData() { itemDetails = ItemDetails{}; }

    void ShowDetails();
    // Shows "Coming soon" while no record was ever set.
    void ShowDetailsOrNotice();

protected:
    void Awake() override;
};
