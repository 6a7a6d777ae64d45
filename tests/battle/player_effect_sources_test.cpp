// Effects a player fighter carries from gear, passive talents and its element.
#include <gtest/gtest.h>

#include "battle/battle_system.h"
#include "battle/player.h"
#include "battle/spawn_system.h"
#include "data/player_talent.h"
#include "data/resource_manager.h"
#include "data/talent_manager.h"
#include "engine/transform2d.h"
#include "game_world.h"

using namespace testing_support;

namespace {

// Builds an effect that lasts 2 turns and cannot be resisted. The default chance of 1 keeps luck
// out of the results, so a test that wants a failed roll has to pass its own chance, as the perk
// cases do with -1.
Effect Make(EffectKind kind, EffectTarget target, ApplicationCondition condition, float percentage = 0.1f,
            float chance = 1) {
    Effect e;
    e.name = kind;
    e.target = target;
    e.applicationCondition = condition;
    e.percentage = percentage;
    e.chance = chance;
    e.turns = 2;
    e.unresistable = true;
    return e;
}

// Shared setup for gear, talent and perk tests. The fighter starts each test with no effects and
// no shown texts, and it stands in the spawn system's character list, to which tests add enemies
// through Enemy().
class EffectSourcesTest : public GameWorld {
protected:
    EffectSourcesTest() : GameWorld(kServices) {
        auto* catalogue = engine::GameObject::Create("Catalogue");
        resources = catalogue->AddComponent<ResourceManager>();
        Play();
        // The game manager's battle screen holds the registered field when there is one.
        if (!BattleSystem::Instance || !SpawnSystem::Instance) {
            auto* battle = engine::GameObject::Create("Battle");
            // The right side of the assignment is evaluated first, so the spawn system is added
            // before the battle system that points to it. Both sit on the same object.
            battle->AddComponent<BattleSystem>()->spawnSystem = battle->AddComponent<SpawnSystem>();
        }
        // Read only after the branch above, so the pointers are right whether the systems were
        // already registered or have just been created.
        system = BattleSystem::Instance;
        spawn = SpawnSystem::Instance;
        auto* object = engine::GameObject::Create("Player");
        object->AddComponent<engine::Transform2D>();
        fighter = object->AddComponent<Player>();
        Frames(1);
        // Cleared after the first frame, so anything the fighter picked up while starting does not
        // count in a test that checks for an empty or exactly sized list.
        fighter->effects.clear();
        fighter->shownTexts.clear();
        spawn->characters.push_back(fighter);
    }
    // Puts a living enemy with 100 of 100 HP into the spawn system's character list. Effects aimed
    // at all enemies find their targets among the fighters present, so a test controls who is hit
    // by when it calls this.
    Character* Enemy(const std::string& name, int position) {
        auto* object = engine::GameObject::Create(name);
        object->AddComponent<engine::Transform2D>();
        auto* enemy = object->AddComponent<Character>();
        enemy->tag = "EnemyNPC";
        enemy->position = position;
        enemy->statsMod.emplace("EnemyNPC", nullptr);
        enemy->SetMaxHp(100);
        enemy->SetHp(100);
        spawn->characters.push_back(enemy);
        return enemy;
    }

    ResourceManager* resources = nullptr;
    BattleSystem* system = nullptr;
    SpawnSystem* spawn = nullptr;
    Player* fighter = nullptr;
};

TEST_F(EffectSourcesTest, AgilityBonusSumsTheFirstAgiUpOfEachPieceOfGear) {
    SOWeapon blade;
    blade.effects = {Make(EffectKind::AgiUp, EffectTarget::Self, ApplicationCondition::DefaultOrPassive, 0.1f),
                     Make(EffectKind::AgiUp, EffectTarget::Self, ApplicationCondition::DefaultOrPassive, 0.4f)};
    SOClothing vest;
    vest.effects = {Make(EffectKind::Strengthen, EffectTarget::Self, ApplicationCondition::DefaultOrPassive, 0.3f),
                    Make(EffectKind::AgiUp, EffectTarget::Self, ApplicationCondition::DefaultOrPassive, 0.05f)};
    fighter->weaponInfo = blade;
    fighter->clothing = vest;
    // The other sources are emptied so that only the blade and the vest can add to the sum.
    fighter->backItem.reset();
    fighter->accessory.reset();
    fighter->playerTalent = nullptr;
    EXPECT_NEAR(fighter->GetTotalAgiUpPercent(), 0.15f, 1e-6);
}

TEST_F(EffectSourcesTest, AProgressiveWeaponWritesItsFirstThreePercentagesEachTime) {
    SOWeapon blade;
    blade.progressiveStats.enabled = true;
    // Both numbers in each pair are equal, so the expected percentage is the same whichever end of
    // the pair is used.
    blade.progressiveStats.effect1Percentage = {0.2f, 0.2f};
    blade.progressiveStats.effect2Percentage = {0.3f, 0.3f};
    blade.progressiveStats.effect3Percentage = {0.4f, 0.4f};
    // The authored values differ from the progressive ones, so an entry that was not overwritten
    // shows up at once. The fourth has no progressive pair and has to keep its 0.05.
    for (float authored : {0.01f, 0.02f, 0.03f, 0.05f})
        blade.effects.push_back(Make(EffectKind::Strengthen, EffectTarget::Self, ApplicationCondition::WeaponAttack, authored));
    fighter->weaponInfo = blade;
    fighter->clothing.reset();
    fighter->hairItem.reset();
    fighter->ApplyGearEffects(ApplicationCondition::WeaponAttack, nullptr);
    // The size is asserted first because the lines below index up to 3, and reading past the end
    // of a vector is undefined.
    ASSERT_EQ(fighter->weaponInfo->effects.size(), 4u);
    EXPECT_FLOAT_EQ(fighter->weaponInfo->effects[0].percentage, 0.2f);
    EXPECT_FLOAT_EQ(fighter->weaponInfo->effects[1].percentage, 0.3f);
    EXPECT_FLOAT_EQ(fighter->weaponInfo->effects[2].percentage, 0.4f);
    EXPECT_FLOAT_EQ(fighter->weaponInfo->effects[3].percentage, 0.05f) << "past the third: as authored";
    EXPECT_TRUE(fighter->HasEffect(EffectKind::Strengthen));
}

// The same list is applied twice, first with no enemy on the field and then with two. An entry
// takes effect only if its condition equals the one passed in, and its target kind then decides
// who receives it.
TEST_F(EffectSourcesTest, EffectsGoWhereTheirTargetSaysAtTheirMomentOnly) {
    const std::vector<Effect> list = {
        Make(EffectKind::Weaken, EffectTarget::EnemyAll, ApplicationCondition::Charge),
        Make(EffectKind::Strengthen, EffectTarget::Self, ApplicationCondition::Charge),
        Make(EffectKind::Flexible, EffectTarget::Self, ApplicationCondition::WeaponAttack),
    };
    fighter->ApplyEffectsByCondition(list, ApplicationCondition::Charge, nullptr);
    EXPECT_TRUE(fighter->HasEffect(EffectKind::Strengthen));
    EXPECT_FALSE(fighter->HasEffect(EffectKind::Flexible)) << "another moment";
    EXPECT_FALSE(fighter->HasEffect(EffectKind::Weaken)) << "no enemy: dropped, not turned on the fighter";

    // Created only now, since the first call needs a field without enemies. Two of them show that
    // EnemyAll reaches more than one position.
    Character* a = Enemy("A", EastMid);
    Character* b = Enemy("B", EastTop);
    fighter->ApplyEffectsByCondition(list, ApplicationCondition::Charge, nullptr);
    EXPECT_TRUE(a->HasEffect(EffectKind::Weaken));
    EXPECT_TRUE(b->HasEffect(EffectKind::Weaken));
}

// A damage-taken effect aimed at one enemy lands on the attacker, not on the last target.
TEST_F(EffectSourcesTest, AReceiveDamageEffectLandsOnTheAttacker) {
    Character* lastTarget = Enemy("A", EastMid);
    Character* attacker = Enemy("B", EastBot);
    // The current target and the fighter whose turn it is are set to different enemies, so the
    // result tells which of them was chosen. With a null target, ReceiveDamage goes by the turn.
    fighter->currentTarget = lastTarget;
    system->SetWhosTurn(attacker);
    fighter->ApplyEffectsByCondition({Make(EffectKind::Burn, EffectTarget::Enemy, ApplicationCondition::ReceiveDamage)},
                                     ApplicationCondition::ReceiveDamage, nullptr);
    EXPECT_TRUE(attacker->HasEffect(EffectKind::Burn));
    EXPECT_FALSE(lastTarget->HasEffect(EffectKind::Burn));
    // A given target overrides both.
    fighter->ApplyEffectsByCondition({Make(EffectKind::Bleed, EffectTarget::Enemy, ApplicationCondition::WeaponAttack)},
                                     ApplicationCondition::WeaponAttack, lastTarget);
    EXPECT_TRUE(lastTarget->HasEffect(EffectKind::Bleed));
}

// One row of the perk table. The chance is given to every perk in the list, an empty text means
// that nothing may be shown, and added tells whether the fighter ends up with an effect.
struct PerkCase {
    const char* element;
    float chance;
    std::string text;
    bool added;
};

class ElementalPerkTest : public EffectSourcesTest, public ::testing::WithParamInterface<PerkCase> {};

TEST_P(ElementalPerkTest, ThePerkOfTheElementRollsItsChance) {
    const PerkCase& c = GetParam();
    resources->elementalPerkEffects.clear();
    // Fills seven entries, with the enum values 0 to 6 as kinds. The list has to be long enough
    // for the element under test, because a list that is too short gives no perk.
    for (int i = 0; i < 7; ++i) {
        Effect perk = Make(static_cast<EffectKind>(i), EffectTarget::Self, ApplicationCondition::DefaultOrPassive, 0.1f, c.chance);
        resources->elementalPerkEffects.push_back(perk);
    }
    fighter->statsMod->element = c.element;
    fighter->RollElementalPerk();
    EXPECT_EQ(!fighter->effects.empty(), c.added);
    if (c.text.empty()) {
        EXPECT_TRUE(fighter->shownTexts.empty());
    } else {
        // Asserted before front() is called, since front() on an empty container is undefined.
        ASSERT_FALSE(fighter->shownTexts.empty());
        EXPECT_EQ(fighter->shownTexts.front().text, c.text);
    }
}

// Fire and Lightning add their effect silently, while Wind, Water and Earth also show a text.
// Water with chance -1 covers a roll that cannot succeed, and Taijutsu gets nothing even at chance
// 1.
INSTANTIATE_TEST_SUITE_P(Elements, ElementalPerkTest,
                         ::testing::Values(PerkCase{"Fire", 1, "", true}, PerkCase{"Lightning", 1, "", true},
                                           PerkCase{"Wind", 1, "Breeze", true}, PerkCase{"Water", 1, "Excitation", true},
                                           PerkCase{"Earth", 1, "Harden", true}, PerkCase{"Water", -1, "", false},
                                           PerkCase{"Taijutsu", 1, "", false}),
                         [](const auto& info) {
                             // The suffix keeps the two Water rows apart, as WaterRolls and
                             // WaterNothing. GoogleTest needs unique names made of letters, digits
                             // and underscores.
                             return std::string(info.param.element) + (info.param.added ? "Rolls" : "Nothing");
                         });

// Only the first entry exists, and Earth's perk lies beyond it. The roll has to end without an
// effect instead of reading outside the list.
TEST_F(EffectSourcesTest, AShortPerkListGivesNoPerk) {
    resources->elementalPerkEffects = {Make(EffectKind::Strengthen, EffectTarget::Self, ApplicationCondition::DefaultOrPassive)};
    fighter->statsMod->element = "Earth";
    fighter->RollElementalPerk();
    EXPECT_TRUE(fighter->effects.empty());
}

// A passive secret skill gives its effects at its level, with one turn more than its curve;
// at level 0 it gives nothing.
TEST_F(EffectSourcesTest, PassiveSecretSkillsApplyAtTheirLevel) {
    TalentSkill veil;
    veil.name = "Veil";
    veil.talentType = TalentType::Secret;
    veil.isPassive = true;
    // Minimum and maximum are equal on all three curves, so the expected numbers do not depend on
    // how a level is placed between them.
    veil.minEffectTurns = veil.maxEffectTurns = 2;
    veil.minEffectChance = veil.maxEffectChance = 1;
    veil.minEffectPercentage = veil.maxEffectPercentage = 0.3f;
    // The authored effect carries Make's default percentage of 0.1. The 0.3 expected below can
    // therefore only come from the skill's curve.
    veil.jutsuEffect.effects = {Make(EffectKind::Protection, EffectTarget::Self, ApplicationCondition::DefaultOrPassive)};
    Talent ember;
    ember.name = "Ember";
    ember.talentSkills = {veil};
    auto* manager = engine::GameObject::Create("Talents")->AddComponent<TalentManager>();
    manager->SetTalents({ember});
    auto* talents = engine::GameObject::Create("FighterTalents")->AddComponent<PlayerTalent>();
    fighter->playerTalent = talents;

    for (int level : {0, 1}) {
        fighter->effects.clear();
        // The level is found by name, so the keys Ember and Veil have to match the talent and the
        // skill registered with the manager.
        talents->SetSecretTalent(0, TalentData{{"Ember", docdb::Value(docdb::Map{{"Veil", level}})}});
        fighter->ApplyPassiveTalentEffects(ApplicationCondition::DefaultOrPassive, nullptr);
        if (level == 0) {
            EXPECT_TRUE(fighter->effects.empty());
            continue;
        }
        ASSERT_EQ(fighter->effects.size(), 1u);
        EXPECT_EQ(fighter->effects[0].name, EffectKind::Protection);
        // The curve gives 2 turns and the passive adds one, which makes 3.
        EXPECT_EQ(fighter->effects[0].turns, veil.GetEffectTurns(1) + 1);
        EXPECT_FLOAT_EQ(fighter->effects[0].percentage, 0.3f);
    }
    // The skill is still at level 1 after the loop, so an empty list here is due to the condition
    // and not to the level.
    fighter->effects.clear();
    fighter->ApplyPassiveTalentEffects(ApplicationCondition::WeaponAttack, nullptr);
    EXPECT_TRUE(fighter->effects.empty()) << "a passive effect waits for its own moment";
}

}  // namespace
