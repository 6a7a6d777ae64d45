// Accessory entries, and the remove-accessory placeholder of the gear screen.
#pragma once

#include "data/so_item_base.h"

class SOAccessory : public SOItemBase {
public:
    // Turns a fresh, empty entry into the placeholder that removes the worn accessory.
    void SetAsUnequip();

    bool operator==(const SOAccessory&) const = default;
};
