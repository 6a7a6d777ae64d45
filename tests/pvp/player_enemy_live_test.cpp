// The live opponent's fighter: built from the opponent's user document, which is outside
// input, so hostile documents must still give a fighter within what the game allows.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "backend/store_seed.h"
#include "battle/battle_system.h"
#include "battle/canvas_atb_meter.h"
#include "battle/canvas_char_info.h"
#include "battle/fighter_catalogue.h"
#include "battle/player_ai.h"
#include "battle_field.h"
#include "content/template.h"
#include "data/item_manager.h"
#include "data/player_status.h"
#include "data/player_talent.h"
#include "data/resource_manager.h"
#include "data/talent_manager.h"
#include "game_world.h"
#include "pvp/player_enemy_live.h"
#include "ui/builder.h"

namespace {

using docdb::List;
using docdb::Map;

// The baseline from which most cases differ by one field. Its 40 stat points lie under the 55 that
// level 12 allows (5 * 12 - 5), so the budget is not exceeded. The hair colour is written with a #
// and the name colour without one, and the cases below depend on that difference.
docdb::Document Fair() {
    return {{"name", "Rin"},
            {"level", 12},
            {"element", "Water"},
            {"stats", Map{{"ptsAgi", 10}, {"ptsHp", 20}, {"ptsStr", 10}}},
            {"gear", Map{{"weapon_id", 1},
                         {"clothing_id", 1},
                         {"hair_id", 1},
                         {"back_id", 0},
                         {"accessory_id", 2},
                         {"hair_color", "#102030"}}},
            {"callout", 1},
            {"name_color_active", "A0B0C0"}};
}

// The document is taken by value, so each case alters its own copy and calls can be nested to
// change several fields. A field that already exists is replaced.
docdb::Document With(docdb::Document doc, const std::string& field, docdb::Value value) {
    doc[field] = std::move(value);
    return doc;
}

docdb::Document Without(docdb::Document doc, const std::string& field) {
    doc.erase(field);
    return doc;
}

class PlayerEnemyLiveTest : public ::testing::Test, public battle_test::Field {
protected:
    PlayerEnemyLiveTest() : catalogues(testing_support::InstallCatalogues()) {
        auto* talents = engine::GameObject::Create("Talents")->AddComponent<TalentManager>();
        // Exactly two talents are known. The cases use the first for the extreme slot and the
        // second for the secret slots; any other name counts as unknown.
        std::vector<Talent> known(2);
        known[0].name = "Eight Extremities";
        known[1].name = "Ember Pact";
        talents->SetTalents(std::move(known));
    }

    // The name label has to be attached before the document is applied, because the tests read the
    // shown name and its colour from it.
    PlayerEnemyLive* Opponent() {
        auto* live = Fighter<PlayerEnemyLive>("Rival", "PlayerEnemyLive", EastMid, 3);
        auto* panel = ui::build::Panel(live->gameObject(), "CharInfo", {0, 0, 260, 72}, {0, 0, 0, 1});
        auto* info = panel->AddComponent<CanvasCharInfo>();
        info->name = ui::build::Label(panel, "Name", {0, 0, 250, 40}, "", 20);
        live->canvasCharInfo = info;
        return live;
    }
    engine::GameObject* catalogues;
};

// Each document is read twice: once by AiDocument::Read for its list of dropped fields, and once
// by a new fighter that must come out built, at full health and within the point limits.
TEST_F(PlayerEnemyLiveTest, HostileDocumentsGiveAFighterTheGameAllows) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // A talent field maps the talent's name to a map of names and numbers. A plain string in its
    // place, as in one case below, is dropped.
    const Map ember{{"Ember Pact", Map{{"Cinder Lash", 3}}}};
    const Map eight{{"Eight Extremities", Map{{"Extreme Gate", 2}}}};
    const Map unknown{{"No Such Talent", Map{{"x", 10}}}};
    struct Case {
        const char* what;
        docdb::Document doc;
        int level;
        Element element;
        std::string shownName;
        bool recoloured;
        bool talents;
        int secretSlots;
        // Paths of the fields Read reports as dropped, with a dot for nesting. Not every refused
        // value is listed: a level of 2^60 is clamped, the element Plasma becomes Fire and a
        // malformed colour is ignored, all with an empty list.
        std::vector<std::string> dropped;
    };
    const Case cases[] = {
        {"fair", Fair(), 12, Element::Water, "Rin", true, false, 0, {}},
        {"empty", {}, 1, Element::Fire, "", false, false, 0, {}},
        {"no element", Without(Fair(), "element"), 12, Element::Fire, "Rin", true, false, 0, {}},
        {"unknown element", With(Fair(), "element", "Plasma"), 12, Element::Fire, "Rin", true, false, 0, {}},
        {"huge level", With(Fair(), "level", std::int64_t{1} << 60), AiDocument::kMaxLevel, Element::Water, "Rin", true, false, 0, {}},
        {"level not a number", With(Fair(), "level", nan), 1, Element::Water, "Rin", true, false, 0, {}},
        {"huge stats", With(Fair(), "stats", Map{{"ptsAgi", 1e18}, {"ptsHp", std::int64_t{1} << 40}, {"ptsRes", -9}}), 12,
         Element::Water, "Rin", true, false, 0, {}},
        {"name with markup shows as typed", With(Fair(), "name", "<color=red>Boss</color>"), 12, Element::Water,
         "<color=red>Boss</color>", true, false, 0, {}},
        {"long name is cut", With(Fair(), "name", std::string(300, 'x')), 12, Element::Water,
         std::string(AiDocument::kMaxNameLength, 'x'), true, false, 0, {}},
        {"colour with a sign", With(Fair(), "name_color_active", "#A0B0C0"), 12, Element::Water, "Rin", false, false, 0, {}},
        {"colour with markup", With(Fair(), "name_color_active", "A0B0C0><b>"), 12, Element::Water, "Rin", false, false, 0, {}},
        {"unknown gear", With(Fair(), "gear", Map{{"weapon_id", 9999}, {"accessory_id", -4}, {"hair_color", "red"}}), 12,
         Element::Water, "Rin", true, false, 0, {"gear.weapon_id", "gear.accessory_id"}},
        {"secret talents", With(With(Fair(), "talent_secret_1", ember), "talent_secret_2", ember), 12, Element::Water, "Rin", true,
         true, 2, {}},
        {"extreme talent", With(Fair(), "talent_extreme", eight), 12, Element::Water, "Rin", true, true, 0, {}},
        {"unknown talents", With(With(Fair(), "talent_extreme", unknown), "talent_secret_1", "Ember Pact"), 12, Element::Water, "Rin",
         true, false, 0, {"talent_extreme", "talent_secret_1"}},
        {"third secret slot is not the live fighter's", With(Fair(), "talent_secret_3", ember), 12, Element::Water, "Rin", true, false,
         0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(AiDocument::Read(c.doc).dropped, c.dropped);
        PlayerEnemyLive* live = Opponent();
        // Taken before setup, because the recoloured check only asks whether the colour changed. A
        // refused name colour must leave the label exactly as it was.
        const ui::Color before = live->canvasCharInfo->name->color;
        live->SetupFromUserDocument(c.doc);
        EXPECT_TRUE(live->built());
        EXPECT_TRUE(live->isFlipped);
        EXPECT_EQ(live->level, c.level);
        EXPECT_EQ(live->element, c.element);
        EXPECT_GE(live->MaxHp(), 1);
        EXPECT_EQ(live->Hp(), live->MaxHp());
        EXPECT_TRUE(std::isfinite(live->agi));
        EXPECT_GE(live->cp, 0);
        const ui::Text* label = live->canvasCharInfo->name;
        EXPECT_EQ(label->text, c.shownName);
        // With rich text off, a name such as <color=red>Boss</color> is drawn as those characters
        // and cannot restyle the label.
        EXPECT_FALSE(label->richText);
        EXPECT_EQ(label->color != before, c.recoloured);
        const PlayerData& d = live->opponentData;
        EXPECT_LE(d.ptsAgi, PlayerStatus::MaxAgiPoints);
        // Casting the first term makes the whole left-to-right sum 64-bit, so large point values
        // cannot overflow it and slip under the limit. At level 12 the limit is 55; at level 1 it
        // is 0, so an empty document may have no points at all.
        EXPECT_LE(static_cast<std::int64_t>(d.ptsAgi) + d.ptsCon + d.ptsCp + d.ptsFlex + d.ptsHp + d.ptsPur + d.ptsRes + d.ptsStr,
                  5 * d.level - 5);
        // A fighter must end up with a weapon the catalogue knows, even when the document asks for
        // 9999. An accessory may be missing, and -1 is the id that says so.
        EXPECT_TRUE(ItemManager::Instance->GetWeapon(d.weaponId));
        EXPECT_EQ(live->accessory.has_value(), d.accId != -1);
        EXPECT_EQ(live->playerTalent != nullptr, c.talents);
        EXPECT_EQ(live->GetComponent<PlayerTalent>() != nullptr, c.talents) << "no talent maps leave the component untouched";
        if (live->playerTalent) {
            int slots = 0;
            // Counts filled slots instead of naming them: the same talent in two secret fields
            // fills two slots, while an extreme talent alone fills none.
            for (int slot = 0; slot < kSecretTalentSlots; ++slot) slots += live->playerTalent->HasSecretTalent(slot) ? 1 : 0;
            EXPECT_EQ(slots, c.secretSlots);
        }
        // The fighter leaves the spawn list before it is destroyed, so the list holds no dangling
        // pointer when the frame runs and the next case begins.
        std::erase(spawn->characters, live);
        engine::Destroy(live->gameObject());
        world.Frames(1);
    }
}

// The looks and the clothing's resistances are the opponent's, not the local save's.
TEST_F(PlayerEnemyLiveTest, AFairDocumentDressesTheFighterInTheOpponentsGear) {
    PlayerEnemyLive* live = Opponent();
    docdb::Document doc = Fair();
    // Changes the nested gear map inside this test's own copy. Item 4 is used because its fire
    // resistance is above zero, as checked below; with zero, the comparison with statsMod could
    // pass without the clothing being applied.
    doc["gear"].if_map()->insert_or_assign("clothing_id", 4);
    live->SetupFromUserDocument(doc);
    // All three are dereferenced below, so the test has to stop here if one is missing.
    ASSERT_TRUE(live->accessory && live->weaponInfo && live->clothing);
    EXPECT_EQ(live->accessory->id, 2);
    EXPECT_EQ(live->weaponInfo->id, 1);
    EXPECT_EQ(live->clothing->id, 4);
    EXPECT_EQ(live->opponentData.hairColor, "#102030");
    EXPECT_GT(live->clothing->fireResist, 0);
    EXPECT_FLOAT_EQ(live->statsMod->fireResistance, live->clothing->fireResist);
    EXPECT_FLOAT_EQ(live->statsMod->windResistance, live->clothing->windResist);
    EXPECT_FALSE(live->callout.empty());
}

// Built as a template builds it: the meter is in place when the fighter wakes, and filling
// it neither takes a turn nor keeps the handler a test put there first.
TEST_F(PlayerEnemyLiveTest, AFullMeterStartsNothing) {
    // The tree is put together while detached, so atbMeter is already set when Attach brings the
    // fighter to life. Attaching first would wake it without a meter.
    std::unique_ptr<engine::GameObject> tree = engine::GameObject::CreateDetached("Rival");
    tree->AddComponent<engine::Transform2D>();
    auto* live = tree->AddComponent<PlayerEnemyLive>();
    auto* meter = engine::GameObject::Create("Meter", tree.get())->AddComponent<CanvasATBMeter>();
    bool acted = false;
    meter->OnMeterFull = [&acted] { acted = true; };
    live->atbMeter = meter->gameObject();
    // Moving the unique_ptr hands over ownership but does not move the objects, so live and meter
    // still point at the same components afterwards.
    engine::GameObject::Attach(std::move(tree), nullptr);
    EXPECT_EQ(live->tag, "PlayerEnemyLive");
    EXPECT_EQ(meter->owner, live);
    // A handler must be present, but not the one set above: calling it has to leave acted false,
    // which shows that waking the fighter replaced it.
    ASSERT_TRUE(meter->OnMeterFull);
    meter->OnMeterFull();
    EXPECT_FALSE(acted);
    // The opponent's fighter must not take the place of the local player in Player::Instance.
    EXPECT_NE(Player::Instance, live);
}


// ---- Placed from its template, reading the opponent's stored document ---------------------------

class LiveOpponentPlacedTest : public testing_support::GameWorld {
protected:
    LiveOpponentPlacedTest() : GameWorld(kAccess) {
        catalogues = testing_support::InstallCatalogues();
        FighterCatalogue::EnsureLoaded();
        // EXPECT is used because gtest's ASSERT macros return from the function and so cannot be
        // used in a constructor.
        EXPECT_TRUE(StoreSeed::Apply(*store).error.empty());
    }
    // The user id is set right after the template is instantiated and before the test runs any
    // frames, so the fighter knows whose document to read. The result is null when the template or
    // its component is missing, and callers must check for that.
    PlayerEnemyLive* Place(const std::string& userId) {
        engine::GameObject* made = content::Instantiate("objects/player/live_enemy", nullptr);
        auto* live = made ? made->GetComponent<PlayerEnemyLive>() : nullptr;
        EXPECT_NE(live, nullptr);
        if (live) live->userId = userId;
        return live;
    }
    engine::GameObject* catalogues = nullptr;
};

TEST_F(LiveOpponentPlacedTest, TheTemplateReadsTheOpponentAndNeverActsOnItsOwn) {
    PlayerEnemyLive* live = Place("user_SeedRivalKenta");
    ASSERT_NE(live, nullptr);
    EXPECT_EQ(live->tag, "PlayerEnemyLive");
    EXPECT_NE(Player::Instance, live);
    // The fighter is not ready when Place returns, so the test runs the world until the document
    // has been read and applied. Reading the name or callout earlier would see an unbuilt fighter.
    ASSERT_TRUE(Until([&] { return live->built(); }));
    EXPECT_EQ(live->name, "Kenta");
    EXPECT_EQ(live->callout, ResourceManager::Instance->callouts[2]);
    auto* meter = live->atbMeter ? live->atbMeter->GetComponent<CanvasATBMeter>() : nullptr;
    ASSERT_TRUE(meter && meter->OnMeterFull);
    EXPECT_EQ(meter->owner, live);
    const int hp = live->Hp();
    // Fires the meter by hand and then runs a few frames, so that an action started with a delay
    // would also show up as a change in health or turn.
    meter->OnMeterFull();
    world->Frames(3);
    EXPECT_EQ(live->Hp(), hp);
    // A world without a BattleSystem counts as nobody's turn, so the check holds either way.
    EXPECT_EQ(BattleSystem::Instance ? BattleSystem::Instance->WhosTurn() : nullptr, nullptr);
}

// An id with no stored document must not leave the fighter waiting forever: it is still built, at
// level 1 and with at least 1 health, as from an empty document.
TEST_F(LiveOpponentPlacedTest, AMissingDocumentStillGivesAnOpponent) {
    PlayerEnemyLive* live = Place("user_NobodyHere");
    ASSERT_NE(live, nullptr);
    ASSERT_TRUE(Until([&] { return live->built(); }));
    EXPECT_EQ(live->level, 1);
    EXPECT_GE(live->MaxHp(), 1);
}

}  // namespace
