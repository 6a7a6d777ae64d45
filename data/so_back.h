// Back item entries, and the remove-back-item placeholder of the gear screen.
#pragma once

#include "data/so_item_base.h"

class SOBack : public SOItemBase {
public:
    // The back item's visual object.
    AssetRef assetRef;

    // Turns a fresh, empty entry into the placeholder that removes the worn back item.
    void SetAsUnequip();

    bool operator==(const SOBack&) const = default;
};
