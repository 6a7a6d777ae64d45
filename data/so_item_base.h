// The base of every equippable or usable item entry of the catalogues, and its tooltip.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "data/asset_ref.h"
#include "data/effect.h"

// An authored entry; the catalogues hold only its kinds (weapon, clothing, ...) and hand out
// copies, so nothing in the game changes an authored entry. Copying is kept to the kinds so
// that a weapon is never cut down to a bare base by accident.
class SOItemBase {
public:
    // Colour of effect and resistance lines.
    static constexpr std::string_view EFFECT_COLOR = "yellow";
    // Colour of the chance note of an effect.
    static constexpr std::string_view CHANCE_COLOR = "#AFFFE0";
    // The reserved name of the remove-item placeholder of the gear screen.
    static constexpr std::string_view UnequipName = "Unequip";

    virtual ~SOItemBase() = default;

    // Identifier within the item's kind: the key the player data stores.
    int id = 0;
    // In tokens when isPriceToken is set, else in gold.
    int price = 0;
    int levelRequirement = 0;
    std::string name;
    AssetRef icon;
    // Authoring name of the artwork; nothing reads it.
    std::string swfName;
    bool isPriceToken = false;
    // A progressive weapon's text may hold the markers "[effect1]" to "[effect3]".
    std::string desc;
    // A JSON object text, or empty; the screens that handle the item read its keys.
    std::string metadata;
    std::vector<Effect> effects;

    int GetId() const { return id; }
    int GetPrice() const { return price; }
    // "Weapon", "Back Item", "Accessory", "Consumable" or "Hair Style"; empty for clothing
    // and plain gear.
    std::string GetKindName() const;
    // The kind name of an item that may be missing (the empty text then).
    static std::string KindNameOf(const SOItemBase* item);

    // The rich-text tooltip of item slots, shops, reward previews and the gear screen.
    virtual std::string GetTooltipText() const;

    // The fields shared by every kind; each kind compares its own on top (its operator==).
    bool operator==(const SOItemBase&) const = default;

protected:
    SOItemBase() = default;
    SOItemBase(const SOItemBase&) = default;
    SOItemBase(SOItemBase&&) = default;
    SOItemBase& operator=(const SOItemBase&) = default;
    SOItemBase& operator=(SOItemBase&&) = default;
};
