// The level-up screen: the level write, the timed reward listing, grants and the claim.
#include <gtest/gtest.h>

#include "player/canvas_level_up.h"
#include "data/material_manager.h"
#include "data/player_materials.h"
#include "game_world.h"
#include "ui/pointer.h"
#include "ui/rect_transform.h"

using namespace testing_support;

namespace {

class LevelUpTest : public GameWorld {
protected:
    // The rewards table is replaced by two rows, so the tests do not depend on the authored
    // content: level 4 gives 10 gold, level 58 gives three items and 500 gold. Any other level,
    // such as 77, has no rewards here.
    LevelUpTest() : GameWorld(kServices | kWallet) {
        Play();
        SeedUserDocument();
        auto* catalogue = engine::GameObject::Create("Materials");
        // Material rewards need both parts: the manager that knows the scroll, and the
        // PlayerMaterials that holds the player's stock. The scroll member already has its value,
        // because default member initializers run before the constructor body.
        catalogue->AddComponent<MaterialManager>()->materials = {scroll};
        catalogue->AddComponent<PlayerMaterials>();
        screen = CanvasLevelUp::Create(nullptr);
        SOWeapon weapon;
        weapon.id = 12;
        weapon.name = "Blade";
        SOJutsu known;
        known.id = "fire-0";
        known.name = "Fire Ball";
        screen->levelUpRewards = {{4, {}, 10}, {58, {RewardEntry(weapon), RewardEntry(known), RewardEntry(scroll)}, 500}};
        // The hook is static and captures this fixture, so the destructor has to clear it; left
        // set, a later test would call into a destroyed object.
        LevelUpRewardsPanel::addMissionGold = [this](int gold) { missionGold += gold; };
    }
    ~LevelUpTest() override { LevelUpRewardsPanel::addMissionGold = nullptr; }
    // A destroyed icon can stay among the grid's children until its destruction is carried out, so
    // those pending are left out of the count.
    std::size_t Icons() {
        std::size_t n = 0;
        engine::GameObject* grid = screen->levelUpRewardsPanel->grid;
        for (std::size_t i = 0; i < grid->childCount(); ++i) n += !grid->child(i)->destroyPending();
        return n;
    }
    bool PanelShown() { return screen->levelUpRewardsPanel->gameObject()->activeSelf(); }
    bool ClaimShown() { return screen->levelUpRewardsPanel->btnClaim->gameObject()->activeSelf(); }

    SOMaterial scroll{"scroll_fire_1", "Fire Scroll", MaterialType::Scroll, {}, ""};
    CanvasLevelUp* screen = nullptr;
    int missionGold = 0;
};

TEST_F(LevelUpTest, ListsTheRewardsOneByOneAndGrantsThem) {
    screen->Show(58, 120);
    EXPECT_TRUE(screen->gameObject()->activeSelf());

    // The timings count from Show, so nothing waits on the store before they are checked.
    world->Advance(2.9);
    EXPECT_FALSE(PanelShown());
    world->Advance(0.2);
    ASSERT_TRUE(PanelShown());
    EXPECT_EQ(Icons(), 1u) << "the gold icon first";
    EXPECT_EQ(missionGold, 500);
    // At 3.6 s there are two icons and at 4.6 s all four, which fits one icon every half second
    // from the panel's opening: gold, weapon, jutsu, scroll.
    world->Advance(0.5);
    EXPECT_EQ(Icons(), 2u);
    world->Advance(1.0);
    EXPECT_EQ(Icons(), 4u);
    EXPECT_FALSE(ClaimShown());
    // This brings the clock to 5.2 s, past the 5 s at which the claim button is due; at 4.6 s it
    // was still hidden.
    world->Advance(0.6);
    EXPECT_TRUE(ClaimShown()) << "the claim button 2 s after the panel";
    // The checks from here on read the document and the level text, which depend on the write
    // having finished.
    Settle();
    EXPECT_EQ(docdb::FieldOrNull(UserDoc(), "level").ToInt32(), 58);
    EXPECT_EQ(docdb::FieldOrNull(UserDoc(), "xp").ToInt32(), 120);
    EXPECT_EQ(screen->level->text, "58") << "shown once the write is in";

    EXPECT_EQ(saves->data->GetAllWeapons(), (std::vector<int>{0, 12, 12, 12})) << "owned again";
    EXPECT_EQ(saves->data->allJutsus, (std::vector<std::string>{"lightning-0", "lightning-3", "fire-0"}));
    EXPECT_EQ(saves->data->jsonMaterials, R"({"scroll":{"scroll_fire_1":13}})");

    // OK stays hidden while the rewards are open. Claiming closes the panel and brings OK up, and
    // OK then closes the whole screen.
    EXPECT_FALSE(screen->btnOk->gameObject()->activeSelf());
    ASSERT_TRUE(screen->levelUpRewardsPanel->btnClaim->Click());
    EXPECT_FALSE(PanelShown());
    ASSERT_TRUE(screen->btnOk->Click());
    world->Frames(1);
    EXPECT_FALSE(screen->gameObject()->activeSelf());
    // The grid is emptied on closing, so the next level-up does not start with old icons.
    EXPECT_EQ(Icons(), 0u);
    EXPECT_FALSE(screen->levelUpScreen->activeSelf());
}

TEST_F(LevelUpTest, ShowWhileVisibleHidesButStillWrites) {
    screen->Show(4, 1);
    world->Frames(1);
    // The second Show finds the screen open and hides it, but its level must still reach the
    // document: 5, not 4.
    screen->Show(5, 2);
    EXPECT_FALSE(screen->gameObject()->activeSelf());
    Settle();
    EXPECT_EQ(docdb::FieldOrNull(UserDoc(), "level").ToInt32(), 5);
}

TEST_F(LevelUpTest, ALevelWithoutRewardsOffersTheClaimAlone) {
    // Level 77 has no row in the table. The panel still opens after 3 s, but with nothing to list
    // the claim button comes at once instead of 2 s later.
    screen->Show(77, 0);
    world->Advance(3.1);
    ASSERT_TRUE(PanelShown());
    world->Frames(1);
    EXPECT_TRUE(ClaimShown());
    EXPECT_EQ(Icons(), 0u);
    EXPECT_EQ(missionGold, 0);
}

// The authored rewards of the sample content, and the screen's column as the player meets it:
// banner, stat line, panel and OK never lie over each other and every shown button takes the
// press at its centre.
class LevelUpOnSampleContent : public GameWorld {
protected:
    // Unlike LevelUpTest, this fixture leaves the screen's own rewards table in place and installs
    // the catalogues it refers to.
    LevelUpOnSampleContent() : GameWorld(kServices | kWallet) {
        InstallCatalogues();
        engine::GameObject::Create("Stock")->AddComponent<PlayerMaterials>();
        Play();
        SeedUserDocument();
        screen = CanvasLevelUp::Create(nullptr);
    }
    // The comparisons are strict, so rectangles that merely touch do not overlap: one from y 0 to
    // 10 and one starting at y 10 are apart.
    static bool Overlap(const ui::Rect& a, const ui::Rect& b) {
        return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
    }
    // Presses the centre, so a rectangle at x 100 with width 40 is tested at x 120. The object hit
    // is resolved to its click handler, so a label on the button counts as the button, while
    // something else lying over it does not.
    static bool TakesThePress(ui::Button* button) {
        const ui::Rect r = ui::VisibleRect(button->gameObject());
        return ui::ClickHandlerOf(ui::HitTest({r.x + r.w / 2, r.y + r.h / 2})) == button->gameObject();
    }
    CanvasLevelUp* screen = nullptr;
};

TEST_F(LevelUpOnSampleContent, EveryLevelHasItsRewardsAndTheColumnStaysApart) {
    for (int level = 2; level <= 100; ++level) {
        bool found = false;
        for (const LevelUpReward& reward : CanvasLevelUp::AuthoredRewards()) found = found || reward.level == level;
        if (!found) ADD_FAILURE() << "no rewards for level " << level;
        // Stops at the first gap, so a missing stretch of levels gives one failure instead of one
        // for each level.
        if (!found) break;
    }
    screen->Show(5, 0);
    Advance(3.1);
    engine::GameObject* panel = screen->levelUpRewardsPanel->gameObject();
    ASSERT_TRUE(panel->activeSelf());
    // 5.1 s after Show, so the listing is complete and the claim button is due.
    Advance(2.0);
    ASSERT_TRUE(screen->levelUpRewardsPanel->btnClaim->gameObject()->activeSelf());
    EXPECT_EQ(screen->levelUpRewardsPanel->grid->childCount(), 4u) << "gold, a scroll, a hair style and a back item";
    const ui::Rect banner = ui::WorldRectOf(screen->levelUpScreen);
    const ui::Rect points = ui::WorldRectOf(screen->statPoint->gameObject());
    // The rectangle is copied while the panel is open. After the claim closes the panel, it still
    // tells where the panel was, and OK is checked against it.
    const ui::Rect rewards = ui::WorldRectOf(panel);
    EXPECT_FALSE(Overlap(banner, points));
    EXPECT_FALSE(Overlap(banner, rewards));
    EXPECT_FALSE(Overlap(points, rewards)) << "the panel cuts the stat point line";
    EXPECT_FALSE(screen->statPoint->IsOverflowing());
    EXPECT_TRUE(TakesThePress(screen->levelUpRewardsPanel->btnClaim));
    ASSERT_TRUE(screen->levelUpRewardsPanel->btnClaim->Click());
    ASSERT_TRUE(screen->btnOk->gameObject()->activeSelf());
    EXPECT_TRUE(TakesThePress(screen->btnOk));
    EXPECT_TRUE(Overlap(ui::WorldRectOf(screen->btnOk->gameObject()), rewards)) << "OK takes the closed panel's place";
    // New hairs are added at the end, so the last entry is the hair style this level granted.
    EXPECT_EQ(saves->data->GetAllHairs().back(), 2);
}

}  // namespace
