// Item and jutsu tooltips against their exact texts, for a table of entries.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "catalog_fixtures.h"
#include "data/so_accessory.h"
#include "data/so_back.h"
#include "data/so_consumable.h"
#include "data/so_gear.h"
#include "data/so_hair.h"
#include "data/so_jutsu.h"
#include "data/so_weapon.h"

namespace {

using catalog_test::MakeEffect;

// The expected texts in kCases are built from these two strings, so both must stay defined above
// it: globals in one source file are initialized in order of definition, and a table placed
// earlier would read strings not yet constructed. In the table, effects made with WeaponAttack
// carry the ACTIVE tag and those that leave the condition out carry PASSIVE.
const std::string kPassive = "<color=#93E07E>PASSIVE</color>";
const std::string kActive = "<color=#FF6482>ACTIVE</color>";

// One row of the tooltip table. It holds a factory rather than a finished item, so the test can
// set the level first and build a fresh item for the row, which it then owns and reads through the
// base type.
struct TooltipCase {
    const char* label;
    std::function<std::unique_ptr<SOItemBase>()> make;
    int level;
    std::string expected;
};

// Fixes which argument of MakeEffect feeds which part of the line: 0.1 reads as +10% and 0.25 as
// (25% chance), while Strengthen, given no chance, shows none. Effects are listed in the order
// stored here.
std::unique_ptr<SOItemBase> FixedWeapon() {
    auto weapon = std::make_unique<SOWeapon>();
    weapon->levelRequirement = 3;
    weapon->desc = "A short blade.";
    weapon->minDamage = 12;
    weapon->maxDamage = 18;
    weapon->effects = {MakeEffect(EffectKind::Burn, 0.1f, 0.25f, ApplicationCondition::WeaponAttack),
                       MakeEffect(EffectKind::Strengthen, 0.05f)};
    return weapon;
}

// The range {40, 139} gives a centre of 40 at level 1 and 139 at level 100, shown 10 either way as
// 30~50 and 129~149. The description names [effect1] twice because every occurrence has to be
// replaced, not just the first. The effect list itself prints +(x)% in place of the stored
// percentages.
std::unique_ptr<SOItemBase> ProgressiveWeapon() {
    auto weapon = std::make_unique<SOWeapon>();
    weapon->levelRequirement = 1;
    weapon->desc = "Strengthen [effect1]%, Burn [effect2]%, again [effect1]%.";
    weapon->progressiveStats.enabled = true;
    weapon->progressiveStats.damage = {40, 139};
    weapon->progressiveStats.effect1Percentage = {0.1f, 0.3f};
    weapon->progressiveStats.effect2Percentage = {0.05f, 0.15f};
    weapon->effects = {MakeEffect(EffectKind::Strengthen, 0.1f),
                       MakeEffect(EffectKind::Burn, 0.05f, 0.3f, ApplicationCondition::WeaponAttack, 150)};
    return weapon;
}

// Resistances follow the effects, in the order fire, lightning, earth, wind rather than the order
// assigned here. The zero for water drops out of the text, and 0.125 reads as 12.5%, so these
// percentages are not rounded to whole numbers.
std::unique_ptr<SOItemBase> ResistantClothing() {
    auto clothing = std::make_unique<SOClothing>();
    clothing->levelRequirement = 18;
    clothing->desc = "Woven on a struck loom.";
    clothing->fireResist = 0.05f;
    clothing->waterResist = 0.0f;
    clothing->earthResist = 0.1f;
    clothing->lightningResist = 0.125f;
    clothing->windResist = 0.05f;
    clothing->effects = {MakeEffect(EffectKind::Flexible, 0.04f)};
    return clothing;
}

// Covers the edges of the effect line. A chance of 1.0 or 0.0 prints no chance text, while 0.5 and
// 0.25 do. HealFixed prints its last argument, +150, instead of its 0.1 percentage, and a
// percentage of 0 still gets a line as +0%.
std::unique_ptr<SOItemBase> MixedConsumable() {
    auto consumable = std::make_unique<SOConsumable>();
    consumable->levelRequirement = 12;
    consumable->desc = "Spiced broth.";
    consumable->itemType = ConsumableType::MixedEffect;
    consumable->effects = {
        MakeEffect(EffectKind::Strengthen, 0.1f, 1.0f, ApplicationCondition::WeaponAttack),
        MakeEffect(EffectKind::HealFixed, 0.1f, 0.5f, ApplicationCondition::WeaponAttack, 150),
        MakeEffect(EffectKind::HpRegen, 0.0f, 0.0f),
        MakeEffect(EffectKind::CpRegen, 0.0f, 0.25f),
    };
    return consumable;
}

// SetAsUnequip runs on the concrete type before the pointer is converted to the base, so one
// template serves each kind of item. The resulting text has level 0 and, unlike ordinary items, no
// newline after the last line.
template <class T>
std::unique_ptr<SOItemBase> Placeholder() {
    auto item = std::make_unique<T>();
    item->SetAsUnequip();
    return item;
}

// The nonzero fireResist is what gives this row its force: with 0, code that wrongly listed
// resistances on gear would still pass.
std::unique_ptr<SOItemBase> PlainGear() {
    auto gear = std::make_unique<SOGear>();
    gear->levelRequirement = 2;
    gear->desc = "Gear.";
    gear->fireResist = 0.5f;
    return gear;
}

std::unique_ptr<SOItemBase> BareHair() {
    auto hair = std::make_unique<SOHair>();
    hair->levelRequirement = 5;
    hair->desc = "A braid.";
    return hair;
}

// Texts are compared whole, so the leading space and trailing comma of each effect count. Adjacent
// literals join before the + operators apply, which lets a row span several lines around kActive
// and kPassive.
const TooltipCase kCases[] = {
    {"fixed weapon", FixedWeapon, 1,
     "<color=#F8FF92>Weapon Lv. 3</color>\nA short blade.\n<color=#EF7C1D>Damage: 12~18</color>\n"
     " <color=yellow>Burn +10% <color=#AFFFE0>(25% chance)</color></color> (" + kActive + "),"
     " <color=yellow>Strengthen +5%</color> (" + kPassive + "),"},
    {"progressive weapon at level 1", ProgressiveWeapon, 1,
     "<color=#F8FF92>Weapon Lv. 1</color>\nStrengthen 10%, Burn 5%, again 10%.\n<color=#EF7C1D>Damage: 30~50</color>\n"
     " <color=yellow>Strengthen +(x)%</color> (" + kPassive + "),"
     " <color=yellow>Burn +(x)% <color=#AFFFE0>(30% chance)</color></color> (" + kActive + "),"},
    {"progressive weapon at level 100", ProgressiveWeapon, 100,
     "<color=#F8FF92>Weapon Lv. 1</color>\nStrengthen 30%, Burn 15%, again 30%.\n<color=#EF7C1D>Damage: 129~149</color>\n"
     " <color=yellow>Strengthen +(x)%</color> (" + kPassive + "),"
     " <color=yellow>Burn +(x)% <color=#AFFFE0>(30% chance)</color></color> (" + kActive + "),"},
    {"clothing with resistances", ResistantClothing, 1,
     "<color=#F8FF92> Lv. 18</color>\nWoven on a struck loom.\n"
     " <color=yellow>Flexible +4%</color> (" + kPassive + "),"
     " <color=yellow>Fire Resist +5%</color>, <color=yellow>Lightning Resist +12.5%</color>,"
     " <color=yellow>Earth Resist +10%</color>, <color=yellow>Wind Resist +5%</color>,"},
    {"consumable with effects and chances", MixedConsumable, 1,
     "<color=#F8FF92>Consumable Lv. 12</color>\nSpiced broth.\n"
     " <color=yellow>Strengthen +10%</color> (" + kActive + "),"
     " <color=yellow>HealFixed +150 <color=#AFFFE0>(50% chance)</color></color> (" + kActive + "),"
     " <color=yellow>HpRegen +0%</color> (" + kPassive + "),"
     " <color=yellow>CpRegen +0% <color=#AFFFE0>(25% chance)</color></color> (" + kPassive + "),"},
    {"back item placeholder", Placeholder<SOBack>, 1, "<color=#F8FF92>Back Item Lv. 0</color>\nRemove equipped item"},
    {"accessory placeholder", Placeholder<SOAccessory>, 1, "<color=#F8FF92>Accessory Lv. 0</color>\nRemove equipped item"},
    {"plain gear shows no resistances", PlainGear, 1, "<color=#F8FF92> Lv. 2</color>\nGear.\n"},
    {"item without effects ends in the newline", BareHair, 1, "<color=#F8FF92>Hair Style Lv. 5</color>\nA braid.\n"},
};

TEST(ItemTooltip, MatchesTheExactTextForEachEntry) {
    catalog_test::ActiveLevel level(1);
    for (const TooltipCase& c : kCases) {
        // The level carries over from row to row, so it is set each time and before the item is
        // made. Without this, the level 100 of the third row would leak into those after it.
        level.Set(c.level);
        std::unique_ptr<SOItemBase> item = c.make();
        EXPECT_EQ(item->GetTooltipText(), c.expected) << c.label;
    }
}

// Clothing and gear have an empty kind name, which is why their tooltips open with a space before
// "Lv.". KindNameOf accepts a null item and answers with the same empty text.
TEST(ItemTooltip, KindNamesFollowTheKindAndAMissingItemHasNone) {
    EXPECT_EQ(SOWeapon().GetKindName(), "Weapon");
    EXPECT_EQ(SOBack().GetKindName(), "Back Item");
    EXPECT_EQ(SOAccessory().GetKindName(), "Accessory");
    EXPECT_EQ(SOConsumable().GetKindName(), "Consumable");
    EXPECT_EQ(SOHair().GetKindName(), "Hair Style");
    EXPECT_EQ(SOClothing().GetKindName(), "");
    EXPECT_EQ(SOGear().GetKindName(), "");
    EXPECT_EQ(SOItemBase::KindNameOf(nullptr), "");
}

TEST(ItemTooltip, AResistanceOnlyShowsOnClothingAndOnlyWhenNotZero) {
    SOClothing clothing;
    clothing.desc = "d";
    EXPECT_EQ(clothing.GetTooltipText(), "<color=#F8FF92> Lv. 0</color>\nd\n") << "all five resistances 0";
    clothing.windResist = 0.05f;
    EXPECT_EQ(clothing.GetTooltipText(), "<color=#F8FF92> Lv. 0</color>\nd\n <color=yellow>Wind Resist +5%</color>,");
}

// Had the lower-case name counted as the placeholder, the text would be the removal line instead
// of the item's own description.
TEST(ItemTooltip, TheUnequipNameIsCaseSensitive) {
    SOBack back;
    back.name = "unequip";
    back.desc = "x";
    EXPECT_EQ(back.GetTooltipText(), "<color=#F8FF92>Back Item Lv. 0</color>\nx\n");
}

TEST(JutsuTooltip, ListsLevelDescriptionDamageCooldownAndCp) {
    SOJutsu jutsu;
    jutsu.levelRequirement = 10;
    jutsu.desc = "D";
    jutsu.minDamage = 20;
    jutsu.maxDamage = 35;
    jutsu.coolDown = 3;
    jutsu.cpCost = 40;
    // The effect is attached to show that it stays out of the text: a jutsu tooltip ends at the CP
    // line, without a newline.
    jutsu.jutsuEffect.effects = {MakeEffect(EffectKind::Burn, 0.1f)};
    EXPECT_EQ(jutsu.GetTooltipText(),
              "<color=#F8FF92>Lv. 10</color>\nD\n\n<color=#EF7C1D>Damage: 20~35</color>\nCooldown: 3\nCP: 40");
}

// The prefix is the text before the dash with its first letter raised, so "fire-0" gives "Fire";
// an id without a dash is used whole, and an empty one stays empty.
TEST(JutsuIdentity, PrefixTaijutsuAndCurrency) {
    struct Case {
        const char* id;
        const char* prefix;
        bool taijutsu;
    };
    const Case cases[] = {{"fire-0", "Fire", false}, {"taijutsu-700", "Taijutsu", true}, {"EMPTY", "EMPTY", false},
                          {"genjutsu", "Genjutsu", false}, {"", "", false}};
    for (const Case& c : cases) {
        SOJutsu jutsu;
        jutsu.id = c.id;
        EXPECT_EQ(jutsu.GetIdPrefixCapitalized(), c.prefix) << c.id;
        EXPECT_EQ(jutsu.IsTaijutsu(), c.taijutsu) << c.id;
    }

    // One object goes through all the metadata steps, so a currency remembered from an earlier
    // step would show up as a wrong answer in the last one.
    SOJutsu jutsu;
    EXPECT_EQ(jutsu.GetCurrency(), std::nullopt) << "empty metadata";
    jutsu.metadata = R"({"jutsu-prereq":"fire-2"})";
    EXPECT_EQ(jutsu.GetCurrency(), std::nullopt) << "no currency key";
    jutsu.metadata = R"({"currency":"crystal"})";
    EXPECT_EQ(jutsu.GetCurrency(), "crystal");
    jutsu.metadata = R"({"currency":7})";
    EXPECT_EQ(jutsu.GetCurrency(), "7") << "the text form of a non-text value";
    jutsu.metadata = "not json";
    EXPECT_EQ(jutsu.GetCurrency(), std::nullopt) << "unreadable metadata reads as none, no crash";
}

}  // namespace
