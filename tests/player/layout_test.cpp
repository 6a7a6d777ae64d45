// Headless layout check of the player's screens: every shown text fits its rectangle.
#include <gtest/gtest.h>

#include "player/canvas_gear.h"
#include "player/canvas_items.h"
#include "player/canvas_level_up.h"
#include "player/canvas_profile.h"
#include "player/canvas_team.h"
#include "data/item_manager.h"
#include "player/rank_progress.h"
#include "player/teammate_preview.h"
#include "game_world.h"
#include "ui/rect_transform.h"

using namespace testing_support;

namespace {

// Builds the player's screens without a display, fills them with long texts and walks the object
// tree for text that overflows its rectangle. The walk turns back at an inactive object and skips
// its children, so a panel has to be shown before its texts count. Findings carry their path in
// the tree and are gathered in a list, so one run reports them together.
void CollectOverflowing(engine::GameObject* object, const std::string& path, std::vector<std::string>& out) {
    if (!object->activeSelf()) return;
    const std::string here = path + "/" + object->name();
    if (auto* text = object->GetComponent<ui::Text>()) {
        if (!text->text.empty() && text->IsOverflowing()) out.push_back(here + " \"" + text->PlainText() + "\"");
    }
    for (std::size_t i = 0; i < object->childCount(); ++i) CollectOverflowing(object->child(i), here, out);
}

class LayoutTest : public GameWorld {
protected:
    LayoutTest() : GameWorld(kServices | kWallet) {
        // The items are in place before play starts and before a screen is built. Their names and
        // descriptions are long on purpose, to strain the rectangles.
        auto* items = engine::GameObject::Create("Items")->AddComponent<ItemManager>();
        SOWeapon weapon;
        weapon.id = 12;
        weapon.name = "Blade of the Eastern Storm";
        weapon.desc = "A long blade forged in lightning.";
        weapon.effects = {{EffectKind::Strengthen, ApplicationCondition::DefaultOrPassive, 0, 0.125f, 1}};
        items->weaponsInfo = {weapon};
        SOConsumable pill;
        pill.id = 1;
        pill.name = "Great Healing Pill";
        pill.desc = "Restores a good share of HP in battle.";
        items->consumablesInfo = {pill};
        Play();
        SeedUserDocument();
    }
    void ExpectFits(engine::GameObject* root) {
        // Loads have to finish and frames have to run before measuring, or texts that arrive late
        // would be missed. ADD_FAILURE does not stop the test, so the remaining overflows are
        // still listed.
        Settle();
        world->Frames(2);
        std::vector<std::string> overflowing;
        CollectOverflowing(root, "", overflowing);
        for (const std::string& line : overflowing) ADD_FAILURE() << "overflows: " << line;
    }
};

// Proves that the walk can fail. If it found nothing by mistake, the other layout tests would pass
// without checking anything.
TEST_F(LayoutTest, TheCheckSeesAnOverflow) {
    auto* root = engine::GameObject::Create("Root");
    root->AddComponent<ui::RectTransform>()->At(0, 0, 400, 300);
    auto* label = engine::GameObject::Create("Tight", root);
    label->AddComponent<ui::RectTransform>()->At(0, 0, 60, 20);
    label->AddComponent<ui::Text>()->text = "A text far too long for its tiny rectangle";
    std::vector<std::string> overflowing;
    CollectOverflowing(root, "", overflowing);
    EXPECT_EQ(overflowing.size(), 1u);
}

TEST_F(LayoutTest, ProfileTexts) {
    saves->data->name = "Stormwar-Renji99";
    ExpectFits(CanvasProfile::Create(nullptr)->gameObject());
}

TEST_F(LayoutTest, ItemStorageTexts) { ExpectFits(CanvasItems::Create(nullptr)->gameObject()); }

TEST_F(LayoutTest, GearTexts) { ExpectFits(CanvasGear::Create(nullptr)->gameObject()); }

TEST_F(LayoutTest, TeamAndPreviewTexts) {
    CanvasTeam* team = CanvasTeam::Create(nullptr);
    // Lets the opening load finish before the two panels are filled by hand. They are given data
    // directly because the walk would pass over them while hidden.
    Settle();
    team->teammatePreview->Show({{"user_id", "user_FriendAAAAAA"}, {"name", "Longname-Of-Teammate"}, {"level", 99},
                                 {"element", "Lightning"}, {"rank", "SpecialJounin"}});
    team->searchResult->SetData({{"name", "Longname-Of-Teammate"}, {"level", 99}, {"element", "Lightning"}},
                                "user_FriendAAAAAA");
    ExpectFits(team->gameObject());
}

TEST_F(LayoutTest, LevelUpAndRankTexts) {
    CanvasLevelUp* levelUp = CanvasLevelUp::Create(nullptr);
    levelUp->Show(57, 0);
    ExpectFits(levelUp->gameObject());
    // Jounin gives the title "Road to Special Jounin", the longest one in the rank widget's tests.
    // It is set before the widget is created.
    saves->data->rank = "Jounin";
    ExpectFits(RankProgress::Create(nullptr)->gameObject());
}

}  // namespace
