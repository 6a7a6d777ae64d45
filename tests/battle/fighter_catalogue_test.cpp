// Every authored fighter builds into a fighter with its body, animations and widgets.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <set>
#include <sstream>

#include "battle/canvas_char_info.h"
#include "battle/canvas_effects.h"
#include "battle/canvas_health_meter.h"
#include "battle/enemy_npc.h"
#include "battle/enemy_npc_dynamic_stats_override.h"
#include "battle/fighter_catalogue.h"
#include "battle/jutsu_visual_catalogue.h"
#include "battle/pet_catalogue.h"
#include "content/delivery.h"
#include "content/template.h"
#include "test_world.h"

namespace {

// Checks the authored fighter catalogue by parsing it, registering its definitions as templates
// and instantiating them as a battle would. The order is Parse, then Register, then
// content::Instantiate with the template name, which finds what Register stored. Two tests walk
// the shipped catalogue, so an edit to that content can fail them without a code change. The
// others use a hand-made definition, broken JSON texts, and the load and reset functions of three
// battle catalogues.
std::string ContentText() {
    // A file that can't be opened yields an empty string here. Parse refuses empty text, so the
    // tests stop at their ASSERT on the parsed result instead of passing over an empty list.
    std::ifstream in(content::Delivery::ContentDir() / FighterCatalogue::kReference);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

TEST(FighterCatalogue, EveryAuthoredFighterBuilds) {
    testing_support::TestWorld world;
    std::string error;
    auto fighters = FighterCatalogue::Parse(ContentText(), error);
    ASSERT_TRUE(fighters) << error;
    int ranksWithBands = 0;
    for (const char* rank : {"genin", "chunin", "jounin", "specialjounin", "ninjatutor"}) {
        bool band = false;
        for (int n = 0; n < 3; ++n) {
            const std::string name = std::string("objects/enemies/") + rank + "_" + std::to_string(n);
            bool found = false;
            // The whole list is searched for each name, because all three numbered variants of a
            // rank must exist. A band on one of the three is enough for the rank to count.
            for (const auto& f : *fighters) {
                if (f.templateName == name) {
                    found = true;
                    band = band || f.levelBand.has_value();
                }
            }
            EXPECT_TRUE(found) << name;
        }
        ranksWithBands += band ? 1 : 0;
    }
    EXPECT_EQ(ranksWithBands, 5) << "every rank has a level-banded enemy";
    for (const auto& f : *fighters) {
        SCOPED_TRACE(f.templateName);
        FighterCatalogue::Register(f);
        engine::GameObject* o = content::Instantiate(f.templateName, nullptr);
        ASSERT_NE(o, nullptr);
        auto* c = o->GetComponent<Character>();
        ASSERT_NE(c, nullptr);
        // HP and the band are compared for plain enemies; the body, widget and animation checks
        // below hold for the other kinds as well.
        if (f.kind == "EnemyNPC") {
            EXPECT_EQ(c->MaxHp(), f.hp);
            EXPECT_EQ(c->RawHp(), 0) << "HP moved into the store";
            EXPECT_EQ(o->GetComponent<EnemyNPCDynamicStatsOverride>() != nullptr, f.levelBand.has_value());
        }
        // A fighter without parts is drawn as one layer from its own figure, and one with parts
        // gets a layer per part. The size is asserted before the loop because the loop indexes
        // bodyParts by the same number.
        const std::size_t layers = f.parts.empty() ? 1 : f.parts.size();
        ASSERT_EQ(c->bodyParts.size(), layers);
        for (std::size_t i = 0; i < layers; ++i) {
            EXPECT_EQ(c->bodyParts[i]->sprite, (f.parts.empty() ? f.figure : f.parts[i].figure) + "_idle.png");
            EXPECT_EQ(c->bodyParts[i]->sortingOrder, static_cast<int>(i)) << "layers draw bottom first";
        }
        EXPECT_NE(c->healthMeter, nullptr);
        ASSERT_NE(c->canvasCharInfo, nullptr);
        // The meters' numbers fit at their largest, a raid boss's six figures each side.
        const std::string most = std::to_string(std::max(f.hp, 999999)) + "/" + std::to_string(std::max(f.hp, 999999));
        // The longest text is at least 999999/999999, and a fighter authored with more HP than
        // that is measured with its own longer number. Both meters get the same text, so chakra is
        // held to the width that health needs.
        for (ui::Text* meter : {c->canvasCharInfo->health, c->canvasCharInfo->chakra}) {
            ASSERT_NE(meter, nullptr);
            meter->text = most;
            EXPECT_FALSE(meter->IsOverflowing()) << meter->gameObject()->name() << " " << most;
        }
        ASSERT_NE(c->canvasEffects, nullptr);
        CanvasEffects* bar = c->canvasEffects->GetComponent<CanvasEffects>();
        ASSERT_NE(bar, nullptr) << "every fighter has its effect bar";
        // The button the bar refers to must be this very child object; a second button with the
        // same look would fail.
        EXPECT_EQ(c->canvasEffects->FindChild("BtnPreview"), bar->btnShowEffects->gameObject());
        ASSERT_NE(c->animator, nullptr);
        for (const char* state : {"Idle", "Attack", "Cast", "Hit", "Fall"}) EXPECT_TRUE(c->animator->HasState(state)) << state;
        engine::Destroy(o);
    }
    world.Frames(2);
}

// Every authored enemy can take its turn: a normal attack, each attack's state landing its hit
// at a keyframe, drops of known materials, and the specials of the stronger ranks.
TEST(FighterCatalogue, EveryEnemysAttacksLandFromTheirAnimations) {
    testing_support::TestWorld world;
    std::string error;
    auto fighters = FighterCatalogue::Parse(ContentText(), error);
    ASSERT_TRUE(fighters) << error;
    // The ids a drop may name. A new material used in the catalogue has to be added here as well,
    // or the drop check below fails for the fighter that leaves it.
    const std::set<std::string> materials{"scroll_fire", "scroll_water", "scroll_earth", "scroll_lightning", "scroll_wind", "boar_bristle",
                                          "scroll_taijutsu", "scroll_genjutsu", "magatama_crimson", "white_fur",
                                          "ore_emberstone", "lantern_petal"};
    int withSpecial = 0;
    for (const auto& f : *fighters) {
        // The player's fighter and those built from other players' documents attack as players do.
        if (f.kind == "Player" || f.kind == "PlayerAllyNPC" || f.kind == "PlayerEnemyNPC" || f.kind == "PlayerEnemyLive") continue;
        SCOPED_TRACE(f.templateName);
        FighterCatalogue::Register(f);
        engine::GameObject* o = content::Instantiate(f.templateName, nullptr);
        auto* e = o->GetComponent<EnemyNPC>();
        // Whatever kind is left after the skip above must carry an EnemyNPC component, so a new
        // player-like kind has to join that condition.
        ASSERT_NE(e, nullptr);
        ASSERT_FALSE(e->normalAttacks.empty());
        withSpecial += e->hasSpecialAttack ? 1 : 0;
        for (std::size_t i = 0; i < f.attacks.size(); ++i) {
            ASSERT_TRUE(e->animator->HasState(f.attacks[i].name)) << f.attacks[i].name;
            // Attacks and their animations are matched by position. at() throws when an attack has
            // no animation at its index, which fails the test instead of reading past the end.
            const auto& events = f.attackAnimations.at(i).events;
            // The event is matched by its exact function name. An attack whose animation lacks it
            // would play without any keyframe that lands the hit.
            EXPECT_TRUE(std::any_of(events.begin(), events.end(), [](const auto& k) { return k.function == "InflictDamage"; }))
                << f.attacks[i].name;
        }
        for (const auto& d : f.drops) EXPECT_TRUE(materials.count(d.material.id)) << d.material.id;
        // Hired allies fight on the player's side and leave nothing behind.
        if (!f.templateName.starts_with("objects/allies/")) {
            EXPECT_FALSE(f.drops.empty());
        }
        EXPECT_TRUE(e->animator->HasState("Hurt"));
        EXPECT_TRUE(e->animator->HasState("Die"));
        engine::Destroy(o);
    }
    // A lower bound, so adding fighters with specials doesn't break the test. Hired allies count
    // towards it too, since the loop doesn't skip them.
    EXPECT_GE(withSpecial, 10);
    world.Frames(2);
}

TEST(FighterCatalogue, AnimationsSwapTheFramesAndReturnToIdle) {
    testing_support::TestWorld world;
    FighterDefinition d;
    // Template name and figure are all this definition sets; the animations come without any being
    // authored.
    d.templateName = "test/fighter";
    d.figure = "pictures/battle/fighters/enemy_genin_1";
    FighterCatalogue::Register(d);
    auto* c = content::Instantiate(d.templateName, nullptr)->GetComponent<Character>();
    world.Frames(1);
    EXPECT_EQ(c->animator->currentState(), "Idle");
    c->animator->Play("Attack");
    // No frame runs between Play and this check, so Play itself has to swap the sprite. The second
    // that follows is longer than the attack, which must then fall back to Idle and put the idle
    // picture back without being told to.
    EXPECT_EQ(c->bodyParts[0]->sprite, d.figure + "_attack.png");
    world.Advance(1.0);
    EXPECT_EQ(c->animator->currentState(), "Idle");
    EXPECT_EQ(c->bodyParts[0]->sprite, d.figure + "_idle.png");
}

TEST(FighterCatalogue, MalformedFilesAreRefusedWithTheirReason) {
    // The smallest accepted shape has a template and a figure, or parts that have figures. Many of
    // the texts start from it and spoil one value: a minimum damage of 9 over a maximum of 3, an
    // event at time 2 in an animation of length 1, or a drop chance of 1.5.
    for (const char* text : {"", R"({"fighters": 3})", R"({"fighters": [{"kind": "EnemyNPC"}]})",
                             R"({"fighters": [{"template": "a", "figure": "f", "kind": "Dragon"}]})",
                             R"({"fighters": [{"template": "a", "figure": "f", "hp": 0}]})",
                             R"({"fighters": [{"template": "a"}]})",
                             R"({"fighters": [{"template": "a", "parts": [{"name": "Body"}]}]})",
                             R"({"fighters": [{"template": "a", "figure": "f", "attacks": [{"minDamage": 9, "maxDamage": 3}]}]})",
                             R"({"fighters": [{"template": "a", "figure": "f", "levelBand": {"levelMin": 1, "levelMax": 5, "statOvLow": {"hpMultiplier": -2}}}]})",
                             R"({"fighters": [{"template": "a", "figure": "f", "attacks": [{"name": "S", "maxDamage": 3, "isSpecial": true}]}]})",
                             R"({"fighters": [{"template": "a", "figure": "f", "attacks": [{"maxDamage": 3, "element": "Ice"}]}]})",
                             R"({"fighters": [{"template": "a", "figure": "f", "attacks": [{"maxDamage": 3, "effects": [{"name": "Frostbite"}]}]}]})",
                             R"({"fighters": [{"template": "a", "figure": "f", "attacks": [{"maxDamage": 3, "length": 1, "events": [{"time": 2, "function": "InflictDamage"}]}]}]})",
                             R"({"fighters": [{"template": "a", "figure": "f", "drops": [{"material": "scroll_fire", "maxQty": 2, "chance": 1.5}]}]})",
                             R"({"fighters": [{"template": "a", "figure": "f", "drops": [{"maxQty": 2, "chance": 0.5}]}]})",
                             R"({"fighters": [{"template": "a", "figure": "f", "apDiff": -1}]})"}) {
        std::string error;
        EXPECT_FALSE(FighterCatalogue::Parse(text, error)) << text;
        // Parse is given text and not a path, so it has to put the catalogue's reference into the
        // message itself. Without it, a reader of the error could not tell which content file to
        // open.
        EXPECT_NE(error.find(FighterCatalogue::kReference), std::string::npos) << error;
    }
}

// A battle loads these catalogues once per program; dropping one (a new world in the same
// program) must take its templates with it, or the next world still builds the old fighters.
TEST(FighterCatalogue, ResetDropsTheTemplatesEachBattleCatalogueRegistered) {
    testing_support::TestWorld world;
    struct Case {
        const char* name;
        // Plain function pointers are enough because the load and reset functions are static, and
        // they let one loop body serve three unrelated classes.
        void (*load)();
        void (*reset)();
        const char* prefix;
    };
    for (const Case& c : {Case{"fighters", FighterCatalogue::EnsureLoaded, FighterCatalogue::Reset, "objects/enemies/"},
                          Case{"jutsu visuals", JutsuVisualCatalogue::EnsureLoaded, JutsuVisualCatalogue::Reset, "objects/jutsu/"},
                          Case{"pets", PetCatalogue::EnsureLoaded, PetCatalogue::Reset, "objects/pets/"}}) {
        // Counts anew at each call, so the same lambda serves before and after the reset. The
        // names are held in a local so that begin and end belong to one list, and rfind from
        // position 0 matches at the start of the name alone.
        auto registered = [&c] {
            const std::vector<std::string> names = content::Templates::Names();
            return std::count_if(names.begin(), names.end(),
                                 [&c](const std::string& n) { return n.rfind(c.prefix, 0) == 0; });
        };
        c.load();
        // Without this check the zero after the reset would prove nothing, as a load that
        // registered no templates would pass too.
        EXPECT_GT(registered(), 0) << c.name;
        c.reset();
        EXPECT_EQ(registered(), 0) << c.name;
    }
}

}  // namespace
