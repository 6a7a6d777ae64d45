// The pet fighter: levels from XP, locks and cooldowns, turns that always end, hits and effects.
#include <gtest/gtest.h>

#include <memory>

#include "battle/canvas_pet_command.h"
#include "battle/pet.h"
#include "battle/pet_catalogue.h"
#include "battle_field.h"
#include "content/template.h"
#include "ui/text.h"

namespace {

using battle_test::Field;

// A parse error is reported with the parser's own message, which points at the faulty JSON in the
// test.
std::shared_ptr<const content::LevelCurves> Curves(const std::string& json) {
    auto parsed = content::LevelCurves::Parse(json, "test");
    EXPECT_TRUE(parsed.ok()) << parsed.message;
    return std::make_shared<const content::LevelCurves>(std::move(*parsed.table));
}

// The narrow range of 5 to 6 keeps the damage of a hit predictable enough for exact bounds.
PetAttackInfo Attack(const std::string& name, int cooldown, bool aoe = false) {
    PetAttackInfo a;
    a.name = name;
    a.animationName = "anim_" + name;
    a.minBaseDamage = 5;
    a.maxBaseDamage = 6;
    a.cooldown = cooldown;
    a.isAoe = aoe;
    return a;
}

Effect Buff(EffectTarget target) {
    Effect e;
    e.name = EffectKind::Strengthen;
    e.percentage = 0.1f;
    e.turns = 2;
    e.target = target;
    e.unresistable = true;
    e.isBuff = true;
    return e;
}

class PetTest : public ::testing::Test, public Field {
protected:
    // The master stands on the west side, so pets made for it fight the east unless a test moves
    // it first.
    PetTest() { master = Join(Fighter<EnemyNPC>("Master", "PlayerAllyNPC", WestMid, 10, 500)); }

    template <class T>
    T* Join(T* fighter) {
        spawn->Spawn({fighter});
        return fighter;
    }

    // Everything SetData reads is filled in before it is called. The pet is not passed to Spawn
    // here: SetData itself puts its battle character on the field. unlocked is the index of the
    // last usable attack, not a count, so 0 leaves one attack open.
    Pet* MakePet(std::vector<PetAttackInfo> attacks, int unlocked, int xp = 0, bool autoMode = true) {
        auto* object = engine::GameObject::Create("Pet");
        object->AddComponent<engine::Transform2D>();
        auto* meterObject = engine::GameObject::Create("Meter", engine::GameObject::Create("Holder", object));
        auto* meter = meterObject->AddComponent<CanvasATBMeter>();
        meter->meter = meterObject->AddComponent<ui::Image>();
        auto* pet = object->AddComponent<Pet>();
        pet->name = "Fox";
        pet->isAutoMode = autoMode;
        pet->atbMeter = meter;
        pet->attackInfos = std::move(attacks);
        pet->xpCurves = Curves(R"({"curves": {"xp": [100, 200, 300], "min-damage": [10, 20, 30, 40],
                                  "max-damage": [12, 22, 32, 42], "agi": [3.7, 4.2, 5.9, 6.1]}})");
        pet->SetData({unlocked, xp}, master, {});
        return pet;
    }

    EnemyNPC* Enemy(const std::string& name, int place) { return Join(Fighter<EnemyNPC>(name, "EnemyNPC", place, 5, 10000)); }

    EnemyNPC* master = nullptr;
};

TEST_F(PetTest, LevelAndXpWithinTheLevelFollowTheXpCurve) {
    Pet* pet = MakePet({Attack("a", 0)}, 0);
    // XP is paid step by step. 350 covers 100 and 200, which gives level 3 with 50 left over; 600
    // pays all three steps exactly and gives level 4 with 0. Past the last step the rest piles up,
    // 100000 - 600 = 99400, and a negative total counts as 0.
    struct Case {
        int total, level, current;
    } cases[] = {{350, 3, 50}, {99, 1, 99}, {100, 2, 0}, {600, 4, 0}, {100000, 4, 99400}, {-50, 1, 0}};
    for (const Case& c : cases) {
        EXPECT_EQ(pet->CalculateLevel(c.total), c.level) << c.total;
        EXPECT_EQ(pet->CurrentXp(), c.current) << c.total;
        EXPECT_EQ(pet->TotalXp(), std::max(0, c.total));
    }
    // The argument is the level being left: going from 2 to 3 costs the second step, 200.
    EXPECT_EQ(pet->GetXpToNextLevel(2), 200);
    // The last case held the total at 0, so adding 25 returns a new total of 25.
    EXPECT_EQ(pet->AddTotalXp(25), 25);
    EXPECT_EQ(pet->CalculateLevel(0), 1);
}

TEST_F(PetTest, LevelsNeverExceedEighty) {
    Pet* pet = MakePet({Attack("a", 0)}, 0);
    // 121 steps of 1 XP each: 1000 XP would reach level 122 if the curve's length were the only
    // limit.
    std::string ones = "1";
    for (int i = 0; i < 120; ++i) ones += ", 1";
    pet->xpCurves = Curves(R"({"curves": {"xp": [)" + ones + "]}}");
    EXPECT_EQ(pet->CalculateLevel(1000), Pet::kMaxLevel);
}

TEST_F(PetTest, SetDataTakesDamageAndAgilityFromTheLevelAndLocksLaterAttacks) {
    // 350 XP is level 3, so the third value of each curve applies: 30, 32 and 5.9, whose fraction
    // is dropped to give 5. The unlocked index 1 is itself usable, so locking starts at the third
    // attack.
    Pet* pet = MakePet({Attack("a", 0), Attack("b", 0), Attack("c", 0)}, 1, 350);
    EXPECT_EQ(pet->Level(), 3);
    EXPECT_EQ(pet->baseMinDamage, 30);
    EXPECT_EQ(pet->baseMaxDamage, 32);
    EXPECT_FLOAT_EQ(pet->agi, 5);
    EXPECT_FLOAT_EQ(pet->battleCharacter->agi, 5);
    EXPECT_FALSE(pet->attackInfos[1].isLocked);
    EXPECT_TRUE(pet->attackInfos[2].isLocked);
    EXPECT_TRUE(pet->battleCharacter->isPet);
    EXPECT_EQ(pet->battleCharacter->tag, "Pet");
    EXPECT_EQ(pet->battleCharacter->master, master);
    // Holds without a call to Spawn, because SetData enters the pet in the roster.
    EXPECT_NE(std::find(spawn->characters.begin(), spawn->characters.end(), pet->battleCharacter), spawn->characters.end());
}

TEST_F(PetTest, AnUnlockedIndexFromOutsideIsHeldToTheAttackList) {
    // With three attacks the valid indices are 0 to 2: 99 comes down to 2, -4 goes up to 0, and
    // the edge value 2 stays.
    for (auto [given, held] : {std::pair{99, 2}, std::pair{-4, 0}, std::pair{2, 2}}) {
        Pet* pet = MakePet({Attack("a", 0), Attack("b", 0), Attack("c", 0)}, given);
        EXPECT_EQ(pet->UnlockedSkillIndex(), held) << given;
        engine::Destroy(pet->gameObject());
    }
}

TEST_F(PetTest, MissingCurvesGiveNoNegativeDamageOrAgility) {
    Pet* pet = MakePet({Attack("a", 0)}, 0);
    pet->xpCurves = Curves(R"({"curves": {"xp": [100]}})");
    // Runs a second time because MakePet already took its values from the full curves; the new
    // ones matter only when data is set again.
    pet->SetData({0, 0}, master, {});
    EXPECT_EQ(pet->baseMinDamage, 0);
    EXPECT_EQ(pet->baseMaxDamage, 0);
    EXPECT_FLOAT_EQ(pet->agi, 0);
}

TEST_F(PetTest, AutoModeNeverDrawsALockedAttack) {
    // A target has to be present, since a turn without enemies is skipped and would break the
    // check on skipped turns.
    Enemy("E", EastMid);
    Pet* pet = MakePet({Attack("a", 0), Attack("b", 0), Attack("c", 0)}, 1);
    std::set<std::string> used;
    for (int turn = 0; turn < 60; ++turn) {
        pet->HandleMeterFull();
        ASSERT_EQ(pet->skippedTurns(), 0);
        for (const auto& a : pet->attackInfos) {
            if (a.curCooldown > 0) used.insert(a.name);
        }
    }
    EXPECT_EQ(used.count("c"), 0u);
}

TEST_F(PetTest, ACooldownCountsDownFromTheNextTurnStart) {
    Enemy("E", EastMid);
    Pet* pet = MakePet({Attack("slow", 3)}, 0);
    // Performing stores the full cooldown and does not count it down itself. The ticks then go 3,
    // 2, 1, 0, and the attack is ready again only at 0.
    pet->PerformAttack(0);
    EXPECT_EQ(pet->attackInfos[0].curCooldown, 3);
    pet->TickCooldowns();
    EXPECT_EQ(pet->attackInfos[0].curCooldown, 2);
    EXPECT_FALSE(pet->CanPerform(0));
    pet->TickCooldowns();
    pet->TickCooldowns();
    EXPECT_TRUE(pet->CanPerform(0));
}

// A turn that does not hand control back would leave the meters halted for good, so a pet with
// nothing ready must skip and resume them. Checked both for a pet that picks for itself and for
// one that waits for commands.
TEST_F(PetTest, EveryTurnEndsEvenWhenNoAttackIsReady) {
    Enemy("E", EastMid);
    for (bool autoMode : {true, false}) {
        Pet* pet = MakePet({Attack("a", 5), Attack("b", 5)}, 1, 0, autoMode);
        // Set to 4 by hand, so that a tick at the start of the turn still leaves both attacks
        // unready.
        pet->attackInfos[0].curCooldown = 4;
        pet->attackInfos[1].curCooldown = 4;
        // Called before the turn so that the resume seen afterwards belongs to this turn and not
        // to the previous pass.
        atb->Cancel();
        pet->HandleMeterFull();
        EXPECT_EQ(pet->skippedTurns(), 1) << autoMode;
        EXPECT_TRUE(atb->resumeWaiting()) << autoMode;
        ASSERT_FALSE(pet->battleCharacter->shownTexts.empty());
        EXPECT_EQ(pet->battleCharacter->shownTexts.back().text, "Skip");
        engine::Destroy(pet->gameObject());
    }
}

TEST_F(PetTest, ACommandedAttackThatCannotBeUsedPassesTheTurn) {
    Enemy("E", EastMid);
    Pet* pet = MakePet({Attack("a", 0), Attack("b", 0)}, 0, 0, false);
    // One locked index, one past the end of the list and one below zero: each has to end the turn
    // and not touch the list out of range.
    for (int index : {1, 7, -1}) {
        atb->Cancel();
        pet->OnSelectAttack(index);
        EXPECT_TRUE(atb->resumeWaiting()) << index;
    }
    EXPECT_EQ(pet->skippedTurns(), 3);
}

TEST_F(PetTest, AnAttackWithoutEnemiesPassesTheTurn) {
    // The field holds just the pet and its master, both on the west, so there is nobody to hit.
    Pet* pet = MakePet({Attack("a", 0)}, 0);
    pet->HandleMeterFull();
    EXPECT_EQ(pet->skippedTurns(), 1);
    EXPECT_TRUE(atb->resumeWaiting());
}

// An area attack goes over several fighters within one PerformAttack. The text count shows that no
// enemy was hit twice, and the master's full HP shows that the pet's own side is spared.
TEST_F(PetTest, AnAreaAttackHitsEachOpposingFighterOnce) {
    EnemyNPC* a = Enemy("A", EastMid);
    EnemyNPC* b = Enemy("B", EastTop);
    Join(Fighter<EnemyNPC>("Ally", "PlayerAllyNPC", WestTop, 5, 10000));
    Pet* pet = MakePet({Attack("wide", 0, true)}, 0);
    Pet* other = MakePet({Attack("a", 0)}, 0);
    (void)other;
    pet->PerformAttack(0);
    EXPECT_EQ(a->shownTexts.size(), 1u);
    EXPECT_EQ(b->shownTexts.size(), 1u);
    EXPECT_LT(a->Hp(), 10000);
    EXPECT_LT(b->Hp(), 10000);
    EXPECT_EQ(master->Hp(), 500);
    // The flag may be up only while the area hits run; left up, it would affect the next attack.
    EXPECT_FALSE(pet->isAreaPass);
}

TEST_F(PetTest, AHitRollsFromTheBaseAndAttackRangesWithTheUpperEndLeftOut) {
    EnemyNPC* e = Enemy("E", EastMid);
    Pet* pet = MakePet({Attack("a", 0)}, 0, 350);
    // Without critical hits and misses, the two damage rolls are the only chance left in a hit.
    pet->stats->Effective().critChance = 0;
    pet->stats->Effective().accuracy = 1;
    for (int i = 0; i < 30; ++i) {
        const int before = e->Hp();
        pet->PerformAttack(0);
        const int dealt = before - e->Hp();
        // At level 3 the base range of 30 to 32 and the attack's 5 to 6 are rolled separately and
        // added, so a hit does at least 35 and stays below 38. Thirty hits take less than 1140 of
        // the 10000 HP, so the enemy never falls and HP differences stay true.
        EXPECT_GE(dealt, 30 + 5);
        EXPECT_LT(dealt, 32 + 6);
    }
}

TEST_F(PetTest, AnEnemyAllEffectEndsTheEffectPass) {
    EnemyNPC* a = Enemy("A", EastMid);
    EnemyNPC* b = Enemy("B", EastTop);
    Pet* pet = MakePet({Attack("a", 0)}, 0);
    // The order in the list matters: the effect on all enemies reaches both of them and then ends
    // the pass, so the owner's buff behind it is not applied.
    pet->attackInfos[0].effects = {Buff(EffectTarget::EnemyAll), Buff(EffectTarget::PetOwner)};
    pet->stats->Effective().accuracy = 1;
    pet->PerformAttack(0);
    EXPECT_EQ(a->effects.size(), 1u);
    EXPECT_EQ(b->effects.size(), 1u);
    EXPECT_TRUE(master->effects.empty());

    // With the owner's buff first and no enemy-wide effect before it, the master does get it.
    pet->attackInfos[0].effects = {Buff(EffectTarget::PetOwner), Buff(EffectTarget::Self)};
    pet->PerformAttack(0);
    EXPECT_EQ(master->effects.size(), 1u);
}

TEST_F(PetTest, APetOnTheEastSideAttacksTheWest) {
    // Has to change before MakePet, because the pet takes its side from the master. The other
    // fighter carries the same tag as the master, so position and not tag decides who is an
    // opponent.
    master->position = EastMid;
    EnemyNPC* west = Join(Fighter<EnemyNPC>("W", "PlayerAllyNPC", WestTop, 5, 10000));
    Pet* pet = MakePet({Attack("a", 0)}, 0);
    pet->Flip();
    const auto opposing = pet->GetOpposingCharacters();
    ASSERT_EQ(opposing.size(), 1u);
    EXPECT_EQ(opposing[0], west);
}

TEST_F(PetTest, ADestroyedPetLeavesTheRosterAndTheMeters) {
    Enemy("E", EastMid);
    Pet* pet = MakePet({Attack("a", 0)}, 0);
    // Entered by hand, since the fixture's pet is in the characters list but not in pets, and the
    // test checks that it leaves both.
    spawn->pets.push_back(pet->battleCharacter);
    atb->StartAllAtbMeters();
    // The master, the enemy and the pet.
    ASSERT_EQ(atb->atbCharacters.size(), 3u);
    engine::Destroy(pet->gameObject());
    // The frame lets the destruction run its course before the lists are read; a pointer left in
    // any of them would dangle.
    world.Frames(1);
    EXPECT_EQ(atb->atbCharacters.size(), 2u);
    EXPECT_TRUE(spawn->pets.empty());
    for (Character* c : spawn->characters) EXPECT_FALSE(c->isPet);
}

TEST_F(PetTest, APetThatComesAfterTheMetersStartedGetsItsMeter) {
    Enemy("E", EastMid);
    // The meters start before the pet exists, so the pet has to be entered during SetData; nothing
    // later in the test would do it.
    atb->StartAllAtbMeters();
    Pet* pet = MakePet({Attack("a", 0)}, 0);
    const auto& entries = atb->atbCharacters;
    EXPECT_TRUE(std::any_of(entries.begin(), entries.end(), [pet](const AtbEntry& e) { return e.character == pet->battleCharacter; }));
}

TEST_F(PetTest, ABattleWithAPetKeepsGoingUntilOneSideFalls) {
    EnemyNPC* enemy = Enemy("E", EastMid);
    // Lowered from 10000 so that the fight ends soon: at 35 or slightly more a hit, about a dozen
    // hits are enough.
    enemy->SetHp(400);
    // The other fighters pass their turns; only the pet deals damage.
    for (Character* c : {static_cast<Character*>(enemy), static_cast<Character*>(master)})
        c->atbMeter->GetComponent<CanvasATBMeter>()->OnMeterFull = [this] { atb->Resume(); };
    Pet* pet = MakePet({Attack("a", 0), Attack("b", 2, true)}, 1, 350);
    atb->StartAllAtbMeters();
    // The limit turns a stalled battle into a failure instead of an endless loop.
    ASSERT_TRUE(world.Until([this] { return spawn->GetEnemyCount() == 0; }, 600));
    // The first attack has no cooldown, so some attack is ready on each turn, even while the area
    // attack recovers.
    EXPECT_EQ(pet->skippedTurns(), 0);
}

// ---- The command panel --------------------------------------------------------------------------

class PetCommandTest : public PetTest {
protected:
    // The master is tagged as the player before a test makes its pet, and the enemy gives
    // commanded attacks a target. The panel is built first, so it is already there when a pet's
    // meter fills.
    PetCommandTest() {
        canvas = engine::GameObject::Create("Canvas");
        panel = CanvasPetCommand::Build(canvas);
        master->tag = "Player";
        Enemy("E", EastMid);
    }
    // Within a slot, child 1 is the icon, child 2 the cooldown cover with its number as first
    // child, and child 3 the lock.
    engine::GameObject* Slot(int i) { return panel->container->child(static_cast<std::size_t>(i)); }
    engine::GameObject* canvas = nullptr;
    CanvasPetCommand* panel = nullptr;
};

TEST_F(PetCommandTest, SlotsShowIconsLocksAndCooldownsAndTheRestThePlaceholder) {
    Pet* pet = MakePet({Attack("a", 0), Attack("b", 3)}, 0, 0, false);
    pet->attackInfos[0].icon = {"pictures/a.png"};
    pet->attackInfos[1].curCooldown = 2;
    // Passed on only after the icon and cooldown were changed, so the slots show the new values.
    // The second attack is both locked and cooling down, and a slot shows both marks at once.
    panel->SetSkillData(pet->attackInfos);
    EXPECT_EQ(Slot(0)->child(1)->GetComponent<ui::Image>()->sprite, "pictures/a.png");
    EXPECT_FALSE(Slot(0)->child(3)->activeSelf());
    EXPECT_TRUE(Slot(1)->child(3)->activeSelf());
    EXPECT_TRUE(Slot(1)->child(2)->activeSelf());
    EXPECT_EQ(Slot(1)->child(2)->child(0)->GetComponent<ui::Text>()->text, "2");
    // Two attacks leave slots 2 and 3 without data: they show the lock but no cooldown.
    for (int i : {2, 3}) {
        EXPECT_TRUE(Slot(i)->child(3)->activeSelf());
        EXPECT_FALSE(Slot(i)->child(2)->activeSelf());
    }
}

TEST_F(PetCommandTest, TheCardShowsTheCooldownLessOneAndASecondTapPerforms) {
    // A cooldown of 3 is shown as 2, while 0 is shown as 0 and never as -1.
    std::vector<PetAttackInfo> attacks{Attack("a", 3), Attack("b", 0)};
    Pet* pet = MakePet(attacks, 1, 0, false);
    pet->HandleMeterFull();
    EXPECT_TRUE(panel->gameObject()->activeSelf());
    EXPECT_EQ(panel->pet, pet);
    panel->SelectSkill(0);
    EXPECT_TRUE(panel->skillInfo->activeSelf());
    EXPECT_EQ(panel->skillCooldown->text, "2");
    // Tapping another slot moves the selection; only a second tap on the same slot performs the
    // attack.
    panel->SelectSkill(1);
    EXPECT_EQ(panel->skillName->text, "b");
    EXPECT_EQ(panel->skillCooldown->text, "0");
    panel->SelectSkill(1);
    EXPECT_FALSE(panel->gameObject()->activeSelf());
    // Performing closes the panel and clears the selection, so the next turn starts with nothing
    // chosen.
    EXPECT_EQ(panel->selectedIndex, -1);
    EXPECT_EQ(pet->skippedTurns(), 0);
    EXPECT_EQ(spawn->characters.size(), 3u);
}

TEST_F(PetCommandTest, ALockedAttackIsShownButNotPerformed) {
    Pet* pet = MakePet({Attack("a", 0), Attack("b", 0)}, 0, 0, false);
    pet->HandleMeterFull();
    panel->SelectSkill(1);
    // For an open attack this second tap would perform it. Here the panel stays open and no attack
    // index is set, so the player can still choose another.
    panel->SelectSkill(1);
    EXPECT_TRUE(panel->gameObject()->activeSelf());
    EXPECT_TRUE(panel->skillInfo->activeSelf());
    EXPECT_EQ(pet->currentAttackIndex(), -1);
}

TEST(PetCatalogueTest, AuthoredPetsReadWithTheirFourCurves) {
    std::string error;
    auto pets = PetCatalogue::Parse(R"({"pets": [{"template": "objects/pets/x", "figure": "f.png",
        "curves": {"xp": [1], "min-damage": [1], "max-damage": [2], "agi": [3]}}]})", error);
    ASSERT_TRUE(pets) << error;
    EXPECT_EQ(pets->at(0).curves->Get("agi", 1), 3);
    // In turn: three of the four curves missing, no template or curves at all, pets that are not a
    // list, and text that is not JSON.
    for (const char* bad : {R"({"pets": [{"template": "objects/pets/x", "figure": "f.png", "curves": {"xp": [1]}}]})",
                            R"({"pets": [{"figure": "f.png"}]})", R"({"pets": 3})", "not json"}) {
        EXPECT_FALSE(PetCatalogue::Parse(bad, error)) << bad;
        EXPECT_FALSE(error.empty());
    }
}

}  // namespace
