// Per-element starting values.
#include "data/elemental_stats.h"

#include "data/element.h"

ElementalStats::ElementalStats(std::string_view element) {
    const std::optional<Element> kind = ElementOf(element);
    if (!kind) return;
    switch (*kind) {
        case Element::Fire:
            baseDamageMultiplier = 1.1f;
            break;
        case Element::Lightning:
            baseCritChance = 0.1f;
            break;
        case Element::Wind:
            baseDodgeChance = 0.1f;
            break;
        case Element::Earth:
            baseResistChance = 0.1f;
            baseDamageReduction = 0.1f;
            break;
        case Element::Water:
            basePurifyChance = 0.1f;
            break;
        case Element::None:
            break;
    }
}
