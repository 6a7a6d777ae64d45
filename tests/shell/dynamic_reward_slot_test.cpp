// Reward codes, reward slots, previews and showcase cells against a small catalogue.
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "content/template.h"
#include "data/content_catalogue.h"
#include "data/item_manager.h"
#include "data/jutsu_manager.h"
#include "data/material_manager.h"
#include "data/resource_manager.h"
#include "engine/debug_log.h"
#include "game_world.h"
#include "shell/dynamic_reward_slot.h"
#include "shell/item_details_popup.h"
#include "shell/mod_cafe_item_slot.h"
#include "shell/reward_code.h"
#include "shell/reward_preview.h"

using namespace testing_support;

namespace {

// Fills the fields the item types share, so T needs id, name, icon and desc. Icon and description
// derive from the name: "Topknot" gets "pictures/Topknot.png" and "Topknot described".
template <class T>
T Item(int id, const std::string& name) {
    T item;
    item.id = id;
    item.name = name;
    item.icon = {"pictures/" + name + ".png"};
    item.desc = name + " described";
    return item;
}

SOClothing Clothing(int id, const std::string& name, bool female) {
    auto c = Item<SOClothing>(id, name);
    c.isFemale = female;
    return c;
}

// Fixture with a small catalogue of known ids. The expected codes, names and sprites in the tests
// come from the entries made in SetUp, so changing an id or a name there changes what the tests
// must expect.
class Rewards : public GameWorld {
protected:
    void SetUp() override {
        GameWorld::SetUp();
        auto* catalogue = engine::GameObject::Create("Catalogue");
        auto* items = catalogue->AddComponent<ItemManager>();
        items->weaponsInfo = {Item<SOWeapon>(12, "Storm Kunai")};
        items->backsInfo = {Item<SOBack>(3, "Crow Cloak")};
        items->hairsInfo = {Item<SOHair>(4, "Topknot")};
        items->accsInfo = {Item<SOAccessory>(5, "Ironbark Ring")};
        items->consumablesInfo = {Item<SOConsumable>(7, "Healing Salve")};
        // One piece for each gender, so the tests can tell which half of a clothing pair a slot
        // picked.
        items->clothesInfo = {Clothing(20, "Field Vest", false), Clothing(21, "Silk Robe", true)};
        auto* jutsu = catalogue->AddComponent<JutsuManager>();
        SOJutsu ember;
        ember.id = "fire-0";
        ember.name = "Ember Burst";
        ember.icon = {"pictures/ember.png"};
        ember.desc = "A small flame.";
        jutsu->fireJutsus = {ember};
        auto* pets = catalogue->AddComponent<ContentCatalogue>();
        SOPet fox;
        fox.SetAssetName("pet_fox");
        fox.petName = "Fox";
        fox.desc = "A quick companion.";
        fox.icon = {"pictures/fox.png"};
        pets->pets = {fox};
        auto* materials = catalogue->AddComponent<MaterialManager>();
        materials->materials = {SOMaterial{"scroll_fire", "Fire Scroll", MaterialType::Scroll, {"pictures/scroll.png"},
                                           "Teaches fire."}};
        auto* resources = catalogue->AddComponent<ResourceManager>();
        // Nine sprites numbered 0 to 8, each path naming its index. A test can read from the path
        // which one was used: 1 for tokens, 4 for gold and 8 for TP, so the list may not be
        // shorter.
        for (int i = 0; i < 9; ++i) resources->miscSprites.push_back({"misc/" + std::to_string(i) + ".png"});
        // The game starts after the managers are filled, so the catalogue is there from the first
        // moment of play.
        Play(PlayerData{});
    }

    // Returns a copy, and dereferences the lookup without a check, so id 12 must stay in SetUp.
    SOWeapon Weapon() const { return *ItemManager::Instance->GetWeapon(12); }
    SOJutsu Ember() const { return *JutsuManager::Instance->GetJutsuById("fire-0"); }

    // A slot from its template, configured before its first frame, as a screen's template does.
    DynamicRewardSlot* NewSlot(const std::function<void(DynamicRewardSlot&)>& configure) {
        // The frame comes after configure because the slot fills itself from its fields when it
        // first runs; fields set later would miss that. The null check is an EXPECT since a fatal
        // assertion cannot be used in a function returning a pointer.
        DynamicRewardSlot* slot = DynamicRewardSlot::Create(nullptr);
        EXPECT_NE(slot, nullptr);
        configure(*slot);
        world->Frames(1);
        return slot;
    }

    // A failed ASSERT in here leaves this helper but not the test that called it.
    void Press(engine::GameObject* o) {
        ASSERT_TRUE(o->GetComponent<ui::Button>()->Click());
        world->Frames(1);
    }
};

TEST_F(Rewards, CodesResolveToWhatTheyName) {
    struct Row {
        const char* code;
        RewardType type;
        int amount;
        std::string entryName;
    };
    // The entry can hold several unrelated types, so the name is looked up type by type. Jutsu,
    // pets and materials are tried first, and Item() covers the wearable and consumable ones.
    auto nameOf = [](const RewardEntry& e) -> std::string {
        if (auto* j = e.As<SOJutsu>()) return j->name;
        if (auto* p = e.As<SOPet>()) return p->petName;
        if (auto* m = e.As<SOMaterial>()) return m->name;
        return e.Item() ? e.Item()->name : "?";
    };
    // For a currency the number is an amount, so "gold-250" gives 250 and "tp-0" is a valid zero.
    // For items it is an id, so "wpn-12" finds weapon 12 and the amount stays 0. Codes such as
    // "fire-0" or "pet_fox" are themselves the entry's id.
    for (const Row& row : {Row{"token-5", RewardType::Token, 5, ""}, Row{"gold-250", RewardType::Gold, 250, ""},
                           Row{"tp-0", RewardType::Tp, 0, ""},
                           Row{"wpn-12", RewardType::CatalogueEntry, 0, "Storm Kunai"},
                           Row{"back-3", RewardType::CatalogueEntry, 0, "Crow Cloak"},
                           Row{"hair-4", RewardType::CatalogueEntry, 0, "Topknot"},
                           Row{"acsy-5", RewardType::CatalogueEntry, 0, "Ironbark Ring"},
                           Row{"consumable-7", RewardType::CatalogueEntry, 0, "Healing Salve"},
                           Row{"clothing-21", RewardType::CatalogueEntry, 0, "Silk Robe"},
                           Row{"fire-0", RewardType::CatalogueEntry, 0, "Ember Burst"},
                           Row{"pet_fox", RewardType::CatalogueEntry, 0, "Fox"},
                           Row{"scroll_fire", RewardType::CatalogueEntry, 0, "Fire Scroll"}}) {
        auto resolved = RewardCode::Resolve(row.code);
        // Asserted before the lines that read through reward.
        ASSERT_TRUE(resolved) << row.code << ": " << resolved.error;
        EXPECT_EQ(resolved.reward->type, row.type) << row.code;
        EXPECT_EQ(resolved.reward->amount, row.amount) << row.code;
        EXPECT_EQ(resolved.reward->entry ? nameOf(*resolved.reward->entry) : "", row.entryName) << row.code;
    }
}

TEST_F(Rewards, BadCodesNameNothingAndSayWhy) {
    // The amount must be plain digits that fit: no number, a minus sign, a trailing letter, a
    // space and an eleven digit value are all refused. The rest are ids that are not in the
    // catalogue, words that name nothing, and a prefix in the wrong case.
    for (const char* code : {"", "gold-", "gold--5", "gold-12a", "gold- 5", "gold-99999999999", "wpn-99", "wpn-x",
                             "clothing-22", "EMPTY", "LOCKED", "fire-9", "nothing", "GOLD-5"}) {
        auto resolved = RewardCode::Resolve(code);
        EXPECT_FALSE(resolved) << code;
        EXPECT_FALSE(resolved.error.empty()) << code;
        // Describe must refuse the same codes, giving no details rather than half-filled ones.
        auto described = RewardCode::Describe(code);
        EXPECT_FALSE(described.details.has_value()) << code;
    }
    EXPECT_FALSE(RewardCode::Parse("").has_value());
}

TEST_F(Rewards, CodesDescribeWhatTheSlotShows) {
    struct Row {
        const char* code;
        int qty;
        std::string icon, name, desc;
    };
    // Expected tooltips are taken from the entries themselves, so the test checks that the text is
    // passed on and does not depend on its wording.
    const std::string weaponTip = Weapon().GetTooltipText();
    const std::string jutsuTip = Ember().GetTooltipText();
    const std::string robeTip = ItemManager::Instance->GetClothing(21)->GetTooltipText();
    // Currencies put their own amount in the name. For entries the count comes from qty: the
    // weapon with 2 reads "2x Storm Kunai" and the material with 3 "3x Fire Scroll", but a jutsu
    // keeps its bare name even with 4. Pets get a "(Pet)" prefix.
    for (const Row& row : {Row{"gold-250", 1, "misc/4.png", "250 Gold", "250 pcs of Gold"},
                           Row{"token-3", 1, "misc/1.png", "3 Tokens", "3 pcs of Tokens"},
                           Row{"tp-7", 1, "misc/8.png", "7 TP", "Used to upgrade talents skills."},
                           Row{"wpn-12", 2, "pictures/Storm Kunai.png", "2x Storm Kunai", weaponTip},
                           Row{"fire-0", 4, "pictures/ember.png", "Ember Burst", jutsuTip},
                           Row{"pet_fox", 1, "pictures/fox.png", "(Pet) Fox", "A quick companion."},
                           Row{"scroll_fire", 3, "pictures/scroll.png", "3x Fire Scroll", "Teaches fire."},
                           Row{"clothing-21", 1, "pictures/Silk Robe.png", "Silk Robe", robeTip}}) {
        auto described = RewardCode::Describe(row.code, row.qty);
        ASSERT_TRUE(described.details) << row.code << ": " << described.error;
        EXPECT_EQ(described.details->icon, row.icon) << row.code;
        EXPECT_EQ(described.details->name, row.name) << row.code;
        EXPECT_EQ(described.details->desc, row.desc) << row.code;
    }
}

TEST_F(Rewards, EveryEntryCodeReadsBackAsTheSameEntry) {
    std::vector<RewardEntry> entries = {Weapon(),
                                        *ItemManager::Instance->GetBackItem(3),
                                        *ItemManager::Instance->GetHair(4),
                                        *ItemManager::Instance->GetAccessory(5),
                                        *ItemManager::Instance->GetConsumable(7),
                                        Ember(),
                                        *ContentCatalogue::Instance->GetPet("pet_fox"),
                                        *MaterialManager::Instance->GetMaterial("scroll_fire")};
    // Goes from entry to code and back. The whole value is compared, so a code that led to another
    // entry of the same type would fail.
    for (const RewardEntry& entry : entries) {
        auto code = RewardCode::ForEntry(entry);
        ASSERT_TRUE(code.has_value());
        auto resolved = RewardCode::Resolve(*code);
        ASSERT_TRUE(resolved) << *code;
        EXPECT_EQ(resolved.reward->entry->value, entry.value) << *code;
    }
    // A clothing entry alone gives no code, although "clothing-20" can be read; slots form that
    // code from their male and female pair.
    EXPECT_FALSE(RewardCode::ForEntry(*ItemManager::Instance->GetClothing(20)).has_value());
}

TEST_F(Rewards, CurrencySlotShowsItsSpriteAndTakesTheReward) {
    DynamicRewardSlot* taken = nullptr;
    int setData = 0;
    // The callbacks capture locals by reference, which works because the slot is used only within
    // this test.
    DynamicRewardSlot* slot = NewSlot([&](DynamicRewardSlot& s) {
        s.type = RewardType::Gold;
        // For a currency slot qty is the amount itself, so 250 becomes both "250 Gold" and the
        // code "gold-250".
        s.qty = 250;
        s.previewActionButtonName = "Claim";
        s.AcquireItem = [&](DynamicRewardSlot* which) { taken = which; };
        s.OnSetData = [&](DynamicRewardSlot*) { ++setData; };
    });
    EXPECT_EQ(slot->icon->sprite, "misc/4.png");
    ASSERT_TRUE(slot->preview->itemDetails.has_value());
    EXPECT_EQ(slot->preview->itemDetails->name, "250 Gold");
    EXPECT_EQ(slot->preview->itemDetails->desc, "250 pcs of Gold");
    EXPECT_EQ(slot->preview->itemDetails->btnAction1Name, "Claim");
    EXPECT_EQ(slot->GetRewardCode(), "gold-250");
    // The slot reports its data once when it fills itself, not again on the later lookups.
    EXPECT_EQ(setData, 1);

    Press(slot->gameObject());
    ASSERT_TRUE(DetailsShown());
    EXPECT_EQ(overlay->itemDetailsPopup->itemName->text, "250 Gold");
    ASSERT_TRUE(overlay->itemDetailsPopup->btnAction1->Click());
    // The popup's action button leads back to the slot's AcquireItem, which is handed the very
    // slot that was pressed.
    EXPECT_EQ(taken, slot);
}

TEST_F(Rewards, EntrySlotsGiveTheirCodesAndCountedNames) {
    struct Row {
        std::optional<RewardEntry> reward;
        std::optional<int> cost, qty;
        std::optional<std::string> code;
        std::string name;
    };
    SOConsumable salve = *ItemManager::Instance->GetConsumable(7);
    // Items are named with their count, even 1, while a jutsu is not counted. The last row has a
    // cost and no qty: the cost is enough to fill the slot, and the missing qty counts as 0, hence
    // "0x Storm Kunai".
    for (const Row& row : {Row{Weapon(), std::nullopt, 1, "wpn-12", "1x Storm Kunai"},
                           Row{salve, std::nullopt, 3, "consumable-7", "3x Healing Salve"},
                           Row{Ember(), std::nullopt, 1, "fire-0", "Ember Burst"},
                           Row{Weapon(), 40, std::nullopt, "wpn-12", "0x Storm Kunai"}}) {
        DynamicRewardSlot* slot = NewSlot([&](DynamicRewardSlot& s) {
            s.reward = row.reward;
            s.cost = row.cost;
            s.qty = row.qty;
            s.AcquireItem = [](DynamicRewardSlot*) {};
        });
        EXPECT_EQ(slot->GetRewardCode(), row.code);
        // Asserted first because the next line reads itemDetails without a check.
        ASSERT_TRUE(slot->filled());
        EXPECT_EQ(slot->preview->itemDetails->name, row.name);
        EXPECT_EQ(slot->icon->sprite, slot->preview->itemDetails->icon);
    }
}

TEST_F(Rewards, ClothingComesFromThePairByGender) {
    SOClothing vest = *ItemManager::Instance->GetClothing(20), robe = *ItemManager::Instance->GetClothing(21);

    // One half of a pair is not enough. The slot stays unfilled with no code, and pressing it
    // gives the notice instead of details.
    DynamicRewardSlot* maleOnly = NewSlot([&](DynamicRewardSlot& s) {
        s.qty = 1;
        s.clothingRewardMale = vest;
    });
    EXPECT_FALSE(maleOnly->GetRewardCode().has_value());
    EXPECT_FALSE(maleOnly->filled());
    EXPECT_FALSE(maleOnly->preview->itemDetails.has_value());
    Press(maleOnly->gameObject());
    EXPECT_TRUE(PopupShown());
    EXPECT_EQ(Popup(), RewardPreview::kComingSoon);
    // Clears the notice so that it does not stay open over the slots that follow.
    overlay->Hide();

    DynamicRewardSlot* direct = NewSlot([&](DynamicRewardSlot& s) {
        s.qty = 1;
        s.reward = vest;
    });
    EXPECT_FALSE(direct->GetRewardCode().has_value()) << "a clothing reward takes its code from the pair";
    // Clothing given directly is still shown, and with a count, whereas the pair below shows the
    // bare name.
    EXPECT_EQ(direct->preview->itemDetails->name, "1x Field Vest");

    auto pair = [&](DynamicRewardSlot& s) {
        s.qty = 1;
        s.clothingRewardMale = vest;
        s.clothingRewardFemale = robe;
    };
    // The clothing the player wears decides the gender. 20 is the male vest and 21 the female
    // robe, so the same pair gives a different code each time. The id is set before the slot is
    // made, since the slot chooses as it fills itself.
    saves->data->clothingId = 20;
    DynamicRewardSlot* forHim = NewSlot(pair);
    EXPECT_EQ(forHim->GetRewardCode(), "clothing-20");
    EXPECT_EQ(forHim->preview->itemDetails->name, "Field Vest");
    saves->data->clothingId = 21;
    DynamicRewardSlot* forHer = NewSlot(pair);
    EXPECT_EQ(forHer->GetRewardCode(), "clothing-21");
    EXPECT_EQ(forHer->preview->itemDetails->name, "Silk Robe");
}

// With neither cost nor qty the slot does not fill itself: no callback, sprite or details.
TEST_F(Rewards, ASlotWithoutCostOrAmountShowsNothing) {
    int setData = 0;
    DynamicRewardSlot* slot = NewSlot([&](DynamicRewardSlot& s) {
        s.type = RewardType::Token;
        s.OnSetData = [&](DynamicRewardSlot*) { ++setData; };
    });
    EXPECT_EQ(setData, 0);
    EXPECT_TRUE(slot->icon->sprite.empty());
    EXPECT_FALSE(slot->preview->itemDetails.has_value());
    // The code does not depend on the slot being filled; the missing qty is written as 0.
    EXPECT_EQ(slot->GetRewardCode(), "token-0");
    // A type value that matches no known reward gives no code at all.
    slot->type = static_cast<RewardType>(9);
    EXPECT_FALSE(slot->GetRewardCode().has_value());
}

TEST_F(Rewards, PreviewsOpenTheirRecordOrANoticeOrNothing) {
    auto* withButton = engine::GameObject::Create("WithButton");
    withButton->AddComponent<ui::Button>();
    auto* preview = withButton->AddComponent<RewardPreview>();
    // A preview that was never given data answers with the notice, provided the object had its own
    // button first.
    Press(withButton);
    EXPECT_EQ(Popup(), RewardPreview::kComingSoon);
    overlay->Hide();

    preview->SetData({"pictures/x.png", "Jade Charm", "Shiny.", {}, {}, "", ""});
    Press(withButton);
    ASSERT_TRUE(DetailsShown());
    EXPECT_EQ(overlay->itemDetailsPopup->itemName->text, "Jade Charm");
    overlay->Hide();

    // Cleared is not the same as never filled: after ClearData a press opens nothing, not even the
    // notice.
    preview->ClearData();
    Press(withButton);
    EXPECT_FALSE(DetailsShown());
    EXPECT_FALSE(PopupShown());

    // No button of its own: the preview adds one, which shows only a record.
    auto* bare = engine::GameObject::Create("Bare");
    bare->AddComponent<RewardPreview>();
    // The button is there as soon as AddComponent returns, with no frame in between.
    ASSERT_NE(bare->GetComponent<ui::Button>(), nullptr);
    Press(bare);
    EXPECT_FALSE(DetailsShown());
    EXPECT_FALSE(PopupShown());
}

TEST_F(Rewards, SetAsRewardReplacesTheDetailsOfAShownReward) {
    auto* icon = engine::GameObject::Create("Icon");
    gameManager->SetAsReward(icon, {"", "First", "", {}, {}, "", ""});
    gameManager->SetAsReward(icon, {"", "Second", "", {}, {}, "", ""});
    std::vector<RewardPreview*> previews;
    icon->GetComponentsInChildren(previews);
    // The second call reuses the preview of the first. Two previews on one icon would both answer
    // the same press.
    ASSERT_EQ(previews.size(), 1u);
    Press(icon);
    EXPECT_EQ(overlay->itemDetailsPopup->itemName->text, "Second");
}

TEST_F(Rewards, ShowcaseCellsPreviewTheirEntryOrHideThemselves) {
    auto* empty = engine::GameObject::Create("EmptyCafeCell");
    // The cell is inactive while its component is added, so its start-up waits for
    // SetActive(true). That leaves room to call SetItem first, as the cells below do; without an
    // item the cell switches itself off and logs its name.
    empty->SetActive(false);
    empty->AddComponent<ModCafeItemSlot>();
    empty->SetActive(true);
    EXPECT_FALSE(empty->activeSelf());
    EXPECT_TRUE(engine::DebugLog::Contains("No item data set for mod cafe item EmptyCafeCell"));

    auto* jutsuCell = engine::GameObject::Create("JutsuCafeCell");
    jutsuCell->SetActive(false);
    jutsuCell->AddComponent<ModCafeItemSlot>()->SetItem(Ember());
    jutsuCell->SetActive(true);
    auto* preview = jutsuCell->GetComponent<RewardPreview>();
    ASSERT_NE(preview, nullptr);
    EXPECT_EQ(preview->itemDetails->name, "Ember Burst");
    // The cell adds its own preview and fills it from the entry, with the tooltip as description.
    EXPECT_EQ(preview->itemDetails->desc, Ember().GetTooltipText());

    auto* weaponCell = engine::GameObject::Create("WeaponCafeCell");
    weaponCell->SetActive(false);
    weaponCell->AddComponent<ModCafeItemSlot>()->SetItem(Weapon());
    weaponCell->SetActive(true);
    EXPECT_EQ(weaponCell->GetComponent<RewardPreview>()->itemDetails->name, "Storm Kunai");

    auto* petCell = engine::GameObject::Create("PetCafeCell");
    petCell->SetActive(false);
    petCell->AddComponent<ModCafeItemSlot>()->SetItem(*ContentCatalogue::Instance->GetPet("pet_fox"));
    petCell->SetActive(true);
    // A pet is accepted as the cell's item, but the cell adds no preview for it.
    EXPECT_EQ(petCell->GetComponent<RewardPreview>(), nullptr);
}

}  // namespace
