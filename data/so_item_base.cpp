// The item tooltip: header, damage line of weapons, effect parts and clothing resistances.
#include "data/so_item_base.h"

#include <typeinfo>

#include "data/so_accessory.h"
#include "data/so_back.h"
#include "data/so_consumable.h"
#include "data/so_gear.h"
#include "data/so_hair.h"
#include "data/so_weapon.h"
#include "data/text_format.h"
#include "data/text_util.h"

namespace {

// The value of an effect part: the fixed amount when it has one, else the percentage.
std::string EffectValueText(const Effect& effect, bool progressive) {
    // A progressive weapon shows this marker for each of its effects, even one with a fixed
    // amount, so no number appears in the effect parts.
    if (progressive) return "(x)%";
    // A fixed amount of zero or less counts as absent, and the percentage fraction is shown
    // instead: 0.25 reads as 25%.
    if (effect.constantValue > 0) return TextFormat::Format("{0}", effect.constantValue);
    return TextFormat::Format("{0}%", effect.percentage * 100.0f);
}

std::string ChanceNote(const Effect& effect) {
    float chance = effect.chance * 100.0f;
    // Only a chance strictly between 0 and 100 percent earns a note: 0.5 gives 50 and is shown,
    // while 1.0 gives 100 and adds nothing.
    if (!(chance > 0.0f && chance < 100.0f)) return {};
    return TextFormat::Format(" <color={0}>({1}% chance)</color>", SOItemBase::CHANCE_COLOR, chance);
}

std::string EffectPart(const Effect& effect, bool progressive) {
    std::string_view mode = effect.applicationCondition == ApplicationCondition::DefaultOrPassive
                                ? "<color=#93E07E>PASSIVE</color>"
                                : "<color=#FF6482>ACTIVE</color>";
    // Each part starts with a space and ends with a comma, so parts can be appended one after
    // another on the same line.
    return TextFormat::Format(" <color={0}>{1} +{2}{3}</color> ({4}),", SOItemBase::EFFECT_COLOR,
                               EffectKindName(effect.name), EffectValueText(effect, progressive),
                               ChanceNote(effect), mode);
}

void AppendResistance(std::string& text, std::string_view element, float value) {
    // An element without resistance leaves no trace in the tooltip.
    if (value == 0.0f) return;
    text += TextFormat::Format(" <color={0}>{1} Resist +{2}%</color>,", SOItemBase::EFFECT_COLOR,
                                element, value * 100.0f);
}

}  // namespace

std::string SOItemBase::GetKindName() const { return KindNameOf(this); }

// A null item fails each cast and so reaches the empty text at the end, as clothing and plain gear
// do.
std::string SOItemBase::KindNameOf(const SOItemBase* item) {
    if (dynamic_cast<const SOWeapon*>(item)) return "Weapon";
    if (dynamic_cast<const SOBack*>(item)) return "Back Item";
    if (dynamic_cast<const SOAccessory*>(item)) return "Accessory";
    if (dynamic_cast<const SOConsumable*>(item)) return "Consumable";
    if (dynamic_cast<const SOHair*>(item)) return "Hair Style";
    return {};
}

// The damage line and the resistances belong to the exact kinds weapon and clothing, which
// is why they are tested here by type rather than by an override of each kind.
std::string SOItemBase::GetTooltipText() const {
    std::string text = TextFormat::Format("<color={0}>{1} Lv. {2}</color>\n{3}", RichTextColor::Yellow,
                                           GetKindName(), levelRequirement, desc);
    // The placeholder is recognised by its name alone and keeps just the header and description,
    // without the line break added below.
    if (name == UnequipName) return text;

    bool progressive = false;
    // The exact type match is what makes the unchecked static_cast valid.
    if (typeid(*this) == typeid(SOWeapon)) {
        const auto& weapon = static_cast<const SOWeapon&>(*this);
        text += TextFormat::Format("\n<color={0}>Damage: {1}~{2}</color>", RichTextColor::Orange,
                                    weapon.GetMinDamage(), weapon.GetMaxDamage());
        progressive = weapon.progressiveStats.enabled;
    }
    // Effects and resistances share the one line opened here; the break is added even when neither
    // follows.
    text += "\n";
    for (const Effect& effect : effects) text += EffectPart(effect, progressive);

    if (typeid(*this) == typeid(SOClothing)) {
        const auto& clothing = static_cast<const SOClothing&>(*this);
        AppendResistance(text, "Fire", clothing.fireResist);
        AppendResistance(text, "Water", clothing.waterResist);
        AppendResistance(text, "Lightning", clothing.lightningResist);
        AppendResistance(text, "Earth", clothing.earthResist);
        AppendResistance(text, "Wind", clothing.windResist);
    }
    return text;
}
