// The flying item of a used consumable: its effect, and when the item leaves the save.
#include <gtest/gtest.h>

#include <algorithm>

#include "battle/atb_system.h"
#include "battle/battle_item_select.h"
#include "battle/battle_system.h"
#include "battle/canvas_battle_item_select.h"
#include "battle/item.h"
#include "battle/player.h"
#include "data/item_manager.h"
#include "engine/audio.h"
#include "engine/transform2d.h"
#include "game_world.h"

using namespace testing_support;

namespace {

// Follows a consumable from the tap in the picker to its effect on the fighter and its removal
// from the save. Select stores the choice, SpawnItem takes it and places an Item under the
// fighter's right hand, and the Item applies its effect after its rise and puff. Until then the
// equipped list must stay as it was, so leaving early costs nothing. The parameterised tests skip
// the flight and call ApplyConsumable directly. Later tests cover mixed items and a use with
// nothing to place.
SOConsumable Consumable(int id, ConsumableType type, int value, std::vector<Effect> effects = {}) {
    SOConsumable c;
    c.id = id;
    c.name = "Item " + std::to_string(id);
    c.desc = "A test item.";
    c.itemType = type;
    c.value = value;
    c.effects = std::move(effects);
    return c;
}

Effect Kind(EffectKind kind, float percentage = 0) {
    Effect e;
    e.name = kind;
    e.percentage = percentage;
    e.turns = 3;
    e.turnsLeft = 3;
    e.unresistable = true;
    return e;
}

class BattleItemTest : public GameWorld {
protected:
    BattleItemTest() : GameWorld(kServices) {
        items = engine::GameObject::Create("Items")->AddComponent<ItemManager>();
        // Positions in this list are not ids: index 2 holds id 3 and index 3 holds id 5. The tests
        // that index consumablesInfo depend on this order.
        items->consumablesInfo = {Consumable(0, ConsumableType::HpUp, 100), Consumable(1, ConsumableType::CpUp, 80),
                                  Consumable(3, ConsumableType::ResetStats, 0),
                                  Consumable(5, ConsumableType::MixedEffect, 0, {Kind(EffectKind::Strengthen, 0.1f)})};
        PlayerData& data = Play();
        // Id 0 is equipped twice, so a test can tell removing one copy from removing both.
        data.SetEquippedItems({0, 1, 0, 5, 3});
        SeedUserDocument();
        auto* battle = engine::GameObject::Create("Battle");
        system = battle->AddComponent<BattleSystem>();
        system->atbSystem = battle->AddComponent<ATBSystem>();
        auto* object = engine::GameObject::Create("Player");
        object->AddComponent<engine::Transform2D>();
        auto* hand = engine::GameObject::Create("RightHand", object);
        fighter = object->AddComponent<Player>();
        fighter->rightHand = hand->AddComponent<engine::Transform2D>();
        Frames(1);
        // Set after a frame has run, so that nothing the components do on starting up can
        // overwrite these values. Half HP and a quarter CP leave room for +100 and +80 without
        // reaching the top.
        fighter->SetMaxHp(1000);
        fighter->SetHp(500);
        fighter->maxCp = 200;
        fighter->cp = 50;
        fighter->effects.clear();
        fighter->shownTexts.clear();
        picker = CanvasBattleItemSelect::Create(nullptr);
        Frames(1);
    }
    // The index is the place in the picker, which follows the equipped list: entry 3 is item 5,
    // and entry 5 lies past the five equipped items and is empty.
    BattleItemSelect* Entry(std::size_t i) const {
        return picker->itemSlotContainer->child(i)->GetComponent<BattleItemSelect>();
    }
    // Uses the entry, then the item animation's event places the item.
    Item* Use(std::size_t entry) {
        Entry(entry)->Select();
        fighter->SpawnItem();
        // The item just placed is the hand's last child. A hand without children gives null, which
        // callers assert on before using the result.
        engine::GameObject* hand = fighter->rightHand->gameObject();
        return hand->childCount() ? hand->child(hand->childCount() - 1)->GetComponent<Item>() : nullptr;
    }
    std::vector<int> Saved() const { return saves->data->GetEquippedItems(); }

    ItemManager* items = nullptr;
    BattleSystem* system = nullptr;
    Player* fighter = nullptr;
    CanvasBattleItemSelect* picker = nullptr;
};

TEST_F(BattleItemTest, ThePickerShowsTheEquippedItemsAndHidesEmptyEntries) {
    picker->Toggle();
    Frames(1);
    ASSERT_TRUE(Shown(picker));
    EXPECT_EQ(Entry(0)->name->text, "Item 0");
    EXPECT_EQ(Entry(3)->name->text, "Item 5");
    EXPECT_TRUE(Entry(3)->mainPanel->activeSelf());
    EXPECT_EQ(Entry(5)->name->text, "-");
    EXPECT_FALSE(Entry(5)->mainPanel->activeSelf());
    Entry(5)->Select();
    EXPECT_TRUE(BattleItemSelect::selectedItem.empty()) << "an empty entry ignores the tap";
    bool menuOpened = false;
    // The callback is static and captures a local by reference, so it is cleared at the end of the
    // test; left in place, it would refer to a variable that is gone.
    Player::screens.toggleMenu = [&](bool open) { menuOpened = open; };
    picker->Back();
    EXPECT_FALSE(Shown(picker));
    EXPECT_TRUE(menuOpened);
    Player::screens.toggleMenu = nullptr;
}

// The item leaves the equipped list and the save when its effect applies, not at the tap.
TEST_F(BattleItemTest, TheItemLeavesTheSaveWhenItsEffectApplies) {
    picker->Toggle();
    Frames(1);
    Item* item = Use(0);
    ASSERT_NE(item, nullptr);
    EXPECT_FALSE(Shown(picker)) << "the picker closes";
    EXPECT_TRUE(BattleItemSelect::selectedItem.empty()) << "the fighter took the selection";
    EXPECT_EQ(Saved(), (std::vector<int>{0, 1, 0, 5, 3})) << "not taken during the animation";
    EXPECT_EQ(fighter->Hp(), 500);
    // The raw pointer can't be used once the object is destroyed, so a Ref is taken beforehand; it
    // turns false when the item goes.
    engine::Ref<Item> alive = item->RefAs(item);
    Advance(Item::kRiseTime + Item::kPuffTime + 0.2);
    EXPECT_FALSE(alive) << "the item object goes once applied";
    EXPECT_EQ(fighter->Hp(), 600);
    // Removing the first 0 from 0, 1, 0, 5, 3 leaves 1, 0, 5, 3. Taking the later copy would leave
    // 0, 1, 5, 3, and taking both would leave 1, 5, 3. The fighter's own list has to change in the
    // same way as the save.
    EXPECT_EQ(Saved(), (std::vector<int>{1, 0, 5, 3})) << "the first of two copies goes";
    EXPECT_EQ(fighter->equippedItems, (std::vector<int>{1, 0, 5, 3}));
    ASSERT_FALSE(fighter->shownTexts.empty());
    EXPECT_EQ(fighter->shownTexts.back().text, "+100");
}

TEST_F(BattleItemTest, LeavingTheBattleMidAnimationKeepsTheItem) {
    picker->Toggle();
    Frames(1);
    Item* item = Use(1);
    ASSERT_NE(item, nullptr);
    Advance(Item::kRiseTime / 2);
    // The battle screen goes (a retreat, a lost connection): the item object goes with it.
    engine::Destroy(fighter->gameObject());
    Frames(2);
    // Time runs on after the fighter is gone, so an effect that still fired late would show as a
    // shortened list.
    Advance(2);
    EXPECT_EQ(Saved(), (std::vector<int>{0, 1, 0, 5, 3}));
}

struct ConsumableCase {
    const char* name;
    // An index into consumablesInfo and not an item id, so 2 means the ResetStats item with id 3.
    int itemIndex;
    std::vector<Effect> onFighter;
    int hp;
    int cp;
    std::string text;
    DamageTextKind kind;
    // Heal sounds played: one for HP gained, none for a loss, a blocked heal or no text.
    int healSounds;
    // Last and with a default, so that just the two cases near full HP need to give it.
    int startHp = 500;
};

class ConsumableEffectTest : public BattleItemTest, public ::testing::WithParamInterface<ConsumableCase> {};

TEST_P(ConsumableEffectTest, AppliesToThePlayerFighter) {
    const ConsumableCase& c = GetParam();
    fighter->effects = c.onFighter;
    fighter->SetHp(c.startHp);
    const auto& consumable = items->consumablesInfo[static_cast<std::size_t>(c.itemIndex)];
    auto* object = engine::GameObject::Create("Flying");
    Item* item = object->AddComponent<Item>();
    item->consumableInfo = consumable;
    // The played list may already hold sounds from the set-up. Its length is kept rather than an
    // iterator, which could become invalid when the list grows.
    const std::size_t from = engine::AudioMixer::Played().size();
    item->ApplyConsumable();
    // The second call must change nothing: HP, the text count, the save and the heal sound are all
    // checked as if there had been one.
    item->ApplyConsumable();
    EXPECT_EQ(fighter->Hp(), c.hp);
    EXPECT_EQ(fighter->cp, c.cp);
    // Asserted because the next lines read element 0. The item without a battle use also shows one
    // text, an empty one, and still leaves the save.
    ASSERT_EQ(fighter->shownTexts.size(), 1u) << "one text, applied once";
    EXPECT_EQ(fighter->shownTexts[0].text, c.text);
    EXPECT_EQ(fighter->shownTexts[0].kind, c.kind);
    EXPECT_EQ(Saved().size(), 4u) << "applied once, taken once";
    const auto& played = engine::AudioMixer::Played();
    EXPECT_EQ(std::count_if(played.begin() + static_cast<std::ptrdiff_t>(from), played.end(),
                            [](const engine::PlayedClip& p) { return p.clip == "audio/sfx/heal.wav"; }),
              c.healSounds);
}

// Bonuses add up before they are applied: 0.15 and 0.1 make 100 x 1.25 = 125, where compounding
// would give 126.5. Poison turns that same amount into a loss, 500 to 375, yet the text keeps the
// HpUp kind. From 975 the bar can rise by just 25, so the text says +25.
INSTANTIATE_TEST_SUITE_P(
    Kinds, ConsumableEffectTest,
    ::testing::Values(
        ConsumableCase{"Heal", 0, {}, 600, 50, "+100", DamageTextKind::HpUp, 1},
        ConsumableCase{"BoostedHeal",
                       0,
                       {Kind(EffectKind::HealItemValueIncrease, 0.15f), Kind(EffectKind::HealItemValueIncrease, 0.1f)},
                       625, 50, "+125", DamageTextKind::HpUp, 1},
        ConsumableCase{"PoisonedHeal",
                       0,
                       {Kind(EffectKind::HealItemValueIncrease, 0.15f), Kind(EffectKind::HealItemValueIncrease, 0.1f),
                        Kind(EffectKind::Poison)},
                       375, 50, "-125", DamageTextKind::HpUp, 0},
        // The text is what the bar did, not what the item could have done.
        ConsumableCase{"HealNearTheTop", 0, {}, 1000, 50, "+25", DamageTextKind::HpUp, 1, 975},
        ConsumableCase{"HealAtTheTop", 0, {}, 1000, 50, "+0", DamageTextKind::HpUp, 0, 1000},
        ConsumableCase{"InjuredHeal", 0, {Kind(EffectKind::InternalInjury)}, 500, 50, "+0", DamageTextKind::HpUp, 0},
        ConsumableCase{"Chakra", 1, {}, 500, 130, "+80", DamageTextKind::CpUp, 0},
        ConsumableCase{"NoBattleUse", 2, {}, 500, 50, "", DamageTextKind::HpUp, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(BattleItemTest, AMixedItemHandsItsEffectsToTheEffectSystemWithoutAText) {
    auto* object = engine::GameObject::Create("Flying");
    Item* item = object->AddComponent<Item>();
    item->consumableInfo = items->consumablesInfo[3];
    item->ApplyConsumable();
    EXPECT_TRUE(fighter->HasEffect(EffectKind::Strengthen));
    // Texts of other kinds are allowed; what must not appear is a heal text, since this item's
    // value is 0.
    for (const auto& text : fighter->shownTexts) EXPECT_NE(text.kind, DamageTextKind::HpUp);
    EXPECT_EQ(Saved(), (std::vector<int>{0, 1, 0, 3}));
}

// The item animation's event with nothing to place (the picker went first) ends the action
// there instead of holding every meter; a placed item ends it itself when it applies.
TEST_F(BattleItemTest, AnItemUseWithNothingToPlaceLetsTheBattleGoOn) {
    ATBSystem* atb = BattleSystem::Instance ? BattleSystem::Instance->atbSystem : nullptr;
    ASSERT_NE(atb, nullptr);
    for (const bool selected : {true, false}) {
        SCOPED_TRACE(selected ? "an item selected" : "nothing selected");
        // Cleared for each round, so that a warning can't be carried over from one round to the
        // other.
        engine::DebugLog::ClearRecent();
        atb->Cancel();
        picker->Toggle();
        Frames(1);
        Entry(0)->Select();
        // Clearing the selection after the tap stands in for the picker having gone before the
        // animation's event arrives.
        if (!selected) BattleItemSelect::selectedItem.clear();
        fighter->SpawnItem();
        // Checked straight after SpawnItem, while a placed item is still in flight and the battle
        // must be held. With nothing placed, no item will ever end the action, so SpawnItem has to
        // do so itself and log the warning.
        EXPECT_EQ(atb->resumeWaiting(), !selected);
        EXPECT_EQ(engine::DebugLog::Contains("no item to place", engine::LogLevel::Warning), !selected);
        // Gives a placed item time to finish before the next round starts.
        Advance(2);
    }
}

}  // namespace
