// The player status bar: what it shows of the played character and how it follows changes.
#include <string>

#include <gtest/gtest.h>

#include "content/delivery.h"
#include "game_world.h"
#include "content/template.h"
#include "hub/canvas_player_status.h"
#include "data/item_manager.h"
#include "data/so_hair.h"
#include "ui/rect_transform.h"
#include "ui/geometry.h"

using namespace testing_support;

namespace {

constexpr const char* kOwn = "user_me";

// Shares one character whose numbers the expectations below are worked out from. Changing a field
// in SetUp therefore means recalculating the HP, CP, XP and team texts in several tests.
class HudTest : public GameWorld {
protected:
    HudTest() : GameWorld(kAccess) {}
    void SetUp() override {
        PlayerData& data = PlayAs(kOwn);
        data.name = "Aki";
        data.level = 4;
        data.xp = 350;
        data.element = "Fire";
        data.rank = "Genin";
        data.ptsHp = 2;
        data.ptsCp = 1;
        data.recruits = {"Mirrun"};
        ASSERT_TRUE(store->Set(std::string("users/") + kOwn, {{"name", "Aki"}, {"is_banned", false}}).ok());
    }
    // Builds a new bar on each call and returns null if the template can't be instantiated, so the
    // first caller asserts on it. A test that calls it in a loop has to destroy the previous bar
    // itself.
    CanvasPlayerStatus* Hud() {
        CanvasPlayerStatus::RegisterTemplate();
        auto* root = content::Instantiate(CanvasPlayerStatus::kTemplate, nullptr);
        return root ? root->GetComponent<CanvasPlayerStatus>() : nullptr;
    }
    // Dereferences the saved character directly, so it may only be called while SaveManager holds
    // one.
    PlayerData& Data() { return *SaveManager::Instance->data; }
};

TEST_F(HudTest, ShowsThePlayedCharacterAtFirstActivation) {
    CanvasPlayerStatus* hud = Hud();
    ASSERT_NE(hud, nullptr);
    EXPECT_EQ(CanvasPlayerStatus::Instance, hud);
    EXPECT_EQ(hud->playerName->text, "Aki");
    EXPECT_EQ(hud->level->text, "4");
    // HP 100 + 2 x 30, CP 100 + 1 x 30; level 4 ends at floor(4^1.5 x 100) = 800 XP.
    EXPECT_EQ(hud->hpText->text, "160/160");
    EXPECT_EQ(hud->cpText->text, "130/130");
    EXPECT_EQ(hud->xpText->text, "350/800");
    EXPECT_FLOAT_EQ(hud->hpBar->fillAmount, 1);
    EXPECT_FLOAT_EQ(hud->xpBar->fillAmount, 350.0f / 800);
    // The first number is the length of the recruits list, one here. Adding a second recruit later
    // makes it 2/2.
    EXPECT_EQ(hud->teamCount->text, "1/2");
    EXPECT_FALSE(hud->vip->activeSelf());
    // No resource catalogue here: no badge rather than an empty box.
    EXPECT_FALSE(hud->rank->gameObject()->activeSelf());
}

TEST_F(HudTest, BarsClampTheirShareButShowTheRealValues) {
    CanvasPlayerStatus* hud = Hud();
    struct Case {
        int hp;
        float fill;
        const char* text;
    };
    // The fill is hp / 160 limited to 0..1, while the text keeps the raw number. 350 would give
    // about 2.19 and fills 1, 80 gives 0.5, and -20 fills 0 but still reads -20/160.
    for (const Case& c : {Case{350, 1.0f, "350/160"}, Case{80, 0.5f, "80/160"}, Case{-20, 0.0f, "-20/160"}}) {
        hud->SetHp(c.hp);
        EXPECT_FLOAT_EQ(hud->hpBar->fillAmount, c.fill) << c.hp;
        EXPECT_EQ(hud->hpText->text, c.text);
    }
    // With a maximum of zero the share can't be divided out. The bar has to show empty rather than
    // infinite or not a number.
    hud->playerStatus->maxCp = 0;
    hud->SetCp(10);
    EXPECT_FLOAT_EQ(hud->cpBar->fillAmount, 0);
}

TEST_F(HudTest, RefreshesWhenTheCharacterChanges) {
    CanvasPlayerStatus* hud = Hud();
    // Both the status value and the bar are lowered, so Restore has to bring back the two of them,
    // not just the text.
    hud->playerStatus->hp = 10;
    hud->SetHp(10);
    EXPECT_EQ(hud->hpText->text, "10/160");
    hud->Restore();
    EXPECT_EQ(hud->hpText->text, "160/160");
    EXPECT_EQ(hud->playerStatus->hp, 160);

    Data().level = 5;
    Data().xp = 20;
    Data().name = "Aki the Bold";
    Data().recruits.push_back("Oskeli");
    // The edits above go straight into the saved data, so nothing shows until LoadStatus reads it
    // again. Level 5 ends at floor(5^1.5 x 100) = 1118 XP.
    hud->LoadStatus();
    EXPECT_EQ(hud->level->text, "5");
    EXPECT_EQ(hud->playerName->text, "Aki the Bold");
    EXPECT_EQ(hud->xpText->text, "20/1118");
    EXPECT_EQ(hud->teamCount->text, "2/2");
}

TEST_F(HudTest, NameColourTakesHtmlColoursOnly) {
    CanvasPlayerStatus* hud = Hud();
    const ui::Color before = hud->playerName->color;
    hud->SetNameColor("not a colour");
    EXPECT_EQ(hud->playerName->color, before);
    // Five hex digits are no valid HTML colour, so the name keeps its previous colour instead of
    // falling back to a default.
    hud->SetNameColor("#12345");
    EXPECT_EQ(hud->playerName->color, before);
    hud->SetNameColor("#FF0000");
    EXPECT_EQ(hud->playerName->color, ui::Color::FromBytes(255, 0, 0));
    hud->SetNameColor("lime");
    EXPECT_EQ(hud->playerName->color, ui::Color::FromBytes(0, 255, 0));
}

TEST_F(HudTest, LoadedUserDocumentColoursTheNameAndShowsVip) {
    // The stored colour has no leading #, unlike the strings given to SetNameColor above, and must
    // still turn the name green.
    ASSERT_TRUE(store->Set(std::string("users/") + kOwn,
                           {{"name", "Aki"}, {"name_color_active", "00FF00"}, {"vip_cards", docdb::List{"Genin"}}})
                    .ok());
    CanvasPlayerStatus* hud = Hud();
    // CheckVip runs in the completion callback because the cards are known only once the document
    // has arrived. Settle lets that happen before the checks.
    gameManager->LoadFirestoreData([hud] { hud->CheckVip(); });
    Settle();
    EXPECT_EQ(hud->playerName->color, ui::Color::FromBytes(0, 255, 0));
    EXPECT_TRUE(hud->vip->activeSelf());
}

TEST_F(HudTest, ResetGivesBackEveryPointAndWritesTheAllocation) {
    struct Case {
        int level;
        int unspent;
    };
    // The unspent total follows from the level, not from the points that were spent. Both cases
    // fit five points per level above the first: (1 - 1) x 5 = 0 and (20 - 1) x 5 = 95.
    for (const Case& c : {Case{1, 0}, Case{20, 95}}) {
        SCOPED_TRACE(c.level);
        Data().level = c.level;
        Data().ptsHp = 3;
        Data().ptsAgi = 4;
        Data().statPts = 1;
        CanvasPlayerStatus* hud = Hud();
        bool written = false;
        hud->Reset([&written] { written = true; });
        // The bar and the saved data change at once, before Settle. Only the stored document and
        // the callback have to wait for the write.
        EXPECT_EQ(hud->hpText->text, "100/100");
        EXPECT_EQ(Data().statPts, c.unspent);
        EXPECT_EQ(Data().ptsHp, 0);
        EXPECT_EQ(Data().ptsAgi, 0);
        Settle();
        EXPECT_TRUE(written);
        const docdb::Document doc = *store->Get(std::string("users/") + kOwn).value.data;
        const docdb::Map& stats = *doc.at("stats").if_map();
        EXPECT_EQ(stats.at("statPts"), docdb::Value(c.unspent));
        EXPECT_EQ(stats.at("ptsHp"), docdb::Value(0));
        // Destruction is completed by a later frame, so one is run before the next pass builds its
        // own bar.
        engine::Destroy(hud->gameObject());
        Frames(1);
    }
}

TEST_F(HudTest, HairShowsOnTheHeadOfTheWornClothing) {
    CanvasPlayerStatus* hud = Hud();
    SOHair hair;
    hair.hair.reference = "pictures/catalogue/hair_portrait/topknot.png";
    hair.canvasPlayerStatusHairTransform.pos = {3, -12, 0};
    hair.canvasPlayerStatusHairTransform.size = {120, 70};
    hud->SetHair(hair, "#FF0000FF");
    // No item catalogue here: the clothing reads as not female.
    EXPECT_TRUE(hud->headMale->activeSelf());
    EXPECT_FALSE(hud->headFemale->activeSelf());
    EXPECT_EQ(hud->hairMale->sprite, hair.hair.reference);
    // Both hair pictures receive the sprite, but only the one on the active head is switched on.
    EXPECT_EQ(hud->hairFemale->sprite, hair.hair.reference);
    EXPECT_TRUE(hud->hairMale->gameObject()->activeSelf());
    EXPECT_FALSE(hud->hairFemale->gameObject()->activeSelf());
    auto* rect = hud->hairMale->GetComponent<ui::RectTransform>();
    EXPECT_EQ(rect->position, (ui::Vec2{3, -12}));
    EXPECT_EQ(rect->size, (ui::Vec2{120, 70}));
    // Red was passed in, yet the picture keeps a white tint, so the sprite shows in its own
    // colours.
    EXPECT_EQ(hud->hairMale->color, (ui::Color{1, 1, 1, 1}));
    // The heads under the hair are pictures of the content, not plain squares.
    for (engine::GameObject* head : {hud->headMale, hud->headFemale}) {
        const std::string& picture = head->GetComponent<ui::Image>()->sprite;
        EXPECT_TRUE(content::Delivery::Resolve(picture)) << head->name() << ": " << picture;
    }
}

TEST_F(HudTest, BarShownBeforeACharacterLoadsOnceOneIsEntered) {
    // The copy has to be taken before reset, which destroys the character held by the save
    // manager.
    PlayerData entered = Data();
    SaveManager::Instance->data.reset();
    CanvasPlayerStatus* hud = Hud();
    EXPECT_EQ(hud->playerStatus, nullptr);
    // The character is put back while the bar is off, so it is the enabling that must load it.
    hud->gameObject()->SetActive(false);
    SaveManager::Instance->data = entered;
    hud->gameObject()->SetActive(true);
    EXPECT_EQ(hud->playerName->text, "Aki");
}

// A logout keeps the played character, so the next scene's bar is enabled with it at once,
// before its catalogues have loaded; the hair must still show when the player enters.
TEST_F(HudTest, BarEnabledBeforeTheItemCatalogueShowsTheHairOnceItAnswers) {
    Data().hairId = 4;
    CanvasPlayerStatus* hud = Hud();
    ASSERT_EQ(ItemManager::Instance, nullptr);
    EXPECT_FALSE(hud->hairMale->gameObject()->activeSelf());
    hud->gameObject()->SetActive(false);

    auto* items = engine::GameObject::Create("Catalogue")->AddComponent<ItemManager>();
    SOHair topknot;
    topknot.id = 4;
    topknot.hair.reference = "pictures/catalogue/hair_portrait/topknot.png";
    // The list is filled before the bar is enabled again, because that is when the hair is looked
    // up. Id 4 matches the hairId set above.
    items->hairsInfo = {topknot};
    hud->gameObject()->SetActive(true);
    EXPECT_TRUE(hud->hairMale->gameObject()->activeSelf());
    EXPECT_EQ(hud->hairMale->sprite, topknot.hair.reference);
}

}  // namespace
