// Gear entries with elemental resistances, and clothing, which also decides the look.
#pragma once

#include <string_view>

#include "data/so_item_base.h"

// Resistances are fractions: 0.05 is 5 %.
class SOGear : public SOItemBase {
public:
    float fireResist = 0;
    float waterResist = 0;
    float earthResist = 0;
    float lightningResist = 0;
    float windResist = 0;

    bool operator==(const SOGear&) const = default;
};

class SOClothing : public SOGear {
public:
    // The worn clothing decides the character's head: female or male.
    bool isFemale = false;

    std::string_view HeadName() const { return isFemale ? "head_f" : "head_m"; }

    bool operator==(const SOClothing&) const = default;
};
