// The field and roster: places, the questions about sides, deaths ending a stage, body sorting.
#include <gtest/gtest.h>

#include <set>

#include "battle/battle_starter.h"
#include "battle_field.h"
#include "engine/sprite_renderer.h"

namespace {

using battle_test::Field;

// The tests put fighters on the six places through the SpawnSystem and then check positions,
// roster queries, the end of a stage and the draw order of bodies. The fixture replaces
// BattleStarter's stage-end hook with a counter, so a finished stage shows up as a number. Timed
// effects are checked by advancing the world to just before and just after they are due.
class Roster : public ::testing::Test, public Field {
protected:
    void SetUp() override {
        BattleStarter::ShowNextStagePointer = [this] {
            ++stageEnds;
            return true;
        };
    }
    // The hook belongs to BattleStarter and outlives the fixture, while the lambda holds this.
    // Left in place, it would call into a destroyed test.
    void TearDown() override { BattleStarter::ShowNextStagePointer = nullptr; }
    int stageEnds = 0;
};

TEST_F(Roster, FightersStandOnTheirPlacesFacingEachOther) {
    auto* west = Fighter("W", "PlayerAllyNPC", WestTop, 10);
    auto* east = Fighter("E", "EnemyNPC", EastBot, 10);
    // The offset must be set before Spawn, which adds it to the place. It also goes into
    // originalPosition, checked below on y.
    east->spawnOffset = {0.5f, -0.25f};
    spawn->Spawn({west, east});
    const auto at = [](Character* c) { return c->GetComponent<engine::Transform2D>()->WorldPosition(); };
    EXPECT_FLOAT_EQ(at(west).x, spawn->GetPosition(WestTop).x);
    EXPECT_FLOAT_EQ(at(east).x, spawn->GetPosition(EastBot).x + 0.5f);
    EXPECT_FLOAT_EQ(east->originalPosition.y, spawn->GetPosition(EastBot).y - 0.25f);
    EXPECT_FALSE(west->isFlipped);
    EXPECT_TRUE(east->isFlipped);
    // An index outside the six places gives a zero position instead of reading past the table.
    EXPECT_FLOAT_EQ(spawn->GetPosition(9).x, 0);
    EXPECT_FLOAT_EQ(spawn->GetPosition(-1).y, 0);
    EXPECT_TRUE(SpawnSystem::IsWest(WestBot));
    EXPECT_FALSE(SpawnSystem::IsWest(EastMid));
}

TEST_F(Roster, QueriesSkipPetsAndKeepRosterOrder) {
    auto* player = Fighter("Player", "Player", WestMid, 10);
    auto* ally = Fighter("Ally", "PlayerAllyNPC", WestTop, 10);
    auto* pet = Fighter("Pet", "Pet", WestBot, 10);
    pet->isPet = true;
    pet->petInstanceId = 7;
    auto* first = Fighter("First", "EnemyNPC", EastMid, 10);
    auto* second = Fighter("Second", "PlayerEnemyNPC", EastTop, 10);
    // The template tag says enemy but the place is west. The place wins: Spawn retags the fighter,
    // and the queries below count it on the player's side.
    auto* hired = Fighter<EnemyNPC>("Hired", "EnemyNPC", WestBot, 10);
    spawn->Spawn({player, ally, pet, first, second, hired});
    // The pet is in the roster as well as in the pet list. The character queries must skip it by
    // its isPet flag, while GetPet finds it by its instance id, 7.
    spawn->pets.push_back(pet);

    EXPECT_EQ(spawn->GetAllCharacters(), (std::vector<Character*>{player, ally, first, second, hired}));
    EXPECT_EQ(spawn->GetAllEnemies(), (std::vector<Character*>{first, second}));
    EXPECT_EQ(spawn->GetAllCharactersOnPlayerSide(), (std::vector<Character*>{player, ally, hired}));
    EXPECT_EQ(spawn->GetAvailableEnemy(), first);
    // An enemy template on a west place fights for the player and is no enemy.
    EXPECT_EQ(hired->tag, "EnemyAllyNPC");
    EXPECT_EQ(spawn->GetEnemyCount(), 2);
    EXPECT_EQ(spawn->GetAvailablePlayer(), player);
    EXPECT_EQ(spawn->GetPet(7), pet);
    EXPECT_EQ(spawn->GetPet(8), nullptr);

    std::set<Character*> east, west;
    // Each round makes two picks per side, 400 in all, so with a fair draw a fighter who can be
    // picked is practically certain to turn up. Comparing whole sets also catches a pick from the
    // wrong side or of the pet.
    for (int i = 0; i < 200; ++i) {
        east.insert(spawn->GetRandomAvailableEnemy());
        east.insert(spawn->GetRandomCharacterEast());
        west.insert(spawn->GetRandomCharacterOnPlayerSide());
        west.insert(spawn->GetRandomCharacterWest());
    }
    EXPECT_EQ(east, (std::set<Character*>{first, second}));
    EXPECT_EQ(west, (std::set<Character*>{player, ally, hired}));

    // A pet is never destroyed with the fighters.
    spawn->RemoveAllCharacters();
    EXPECT_TRUE(spawn->characters.empty());
    world.Frames(1);
    EXPECT_FALSE(pet->gameObject()->destroyPending());
    spawn->RemoveAllPets();
    // Checked before another frame runs, while the pet's object can still be asked about its
    // pending removal.
    EXPECT_TRUE(pet->gameObject()->destroyPending());
}

TEST_F(Roster, AnEmptySideGivesNobody) {
    EXPECT_EQ(spawn->GetAvailableEnemy(), nullptr);
    EXPECT_EQ(spawn->GetRandomAvailableEnemy(), nullptr);
    EXPECT_EQ(spawn->GetRandomCharacterOnPlayerSide(), nullptr);
    EXPECT_EQ(spawn->GetRandomCharacterWest(), nullptr);
    EXPECT_EQ(spawn->GetRandomCharacterEast(), nullptr);
    EXPECT_EQ(spawn->GetAvailablePlayer(), nullptr);
    auto* pet = Fighter("Pet", "Pet", EastMid, 10);
    pet->isPet = true;
    // The pet stands on an east place and is in the roster, so the null below comes from skipping
    // pets and not from an empty list.
    spawn->Spawn({pet});
    EXPECT_EQ(spawn->GetRandomCharacterEast(), nullptr) << "a pet is nobody to pick";
    EXPECT_EQ(spawn->GetEnemyCount(), 0);
}

TEST_F(Roster, TheLastEnemysFallEndsTheStageTwoSecondsLaterOnce) {
    auto* player = Fighter("Player", "PlayerAllyNPC", WestMid, 10);
    auto* ally = Fighter("Ally", "PlayerAllyNPC", WestTop, 10);
    std::vector<battle_test::TestFighter*> enemies{Fighter("E1", "EnemyNPC", EastMid, 10), Fighter("E2", "EnemyNPC", EastTop, 10),
                                   Fighter("E3", "EnemyNPC", EastBot, 10)};
    spawn->Spawn({player, ally, enemies[0], enemies[1], enemies[2]});
    atb->StartAllAtbMeters();
    atb->Pause();
    ally->CutHp(1000);
    enemies[0]->CutHp(1000);
    enemies[1]->CutHp(1000);
    // Three seconds is longer than the two-second delay, so a countdown wrongly started by the
    // ally or by the first two enemies would have shown by now. Five fighters less three fallen
    // leaves two on the meters.
    world.Advance(3);
    EXPECT_FALSE(spawn->finishing());
    EXPECT_EQ(stageEnds, 0);
    EXPECT_EQ(atb->atbCharacters.size(), 2u) << "the fallen leave the meters";

    enemies[2]->CutHp(1000);
    EXPECT_TRUE(spawn->finishing());
    // 1.9 s is just short of the delay and the next 0.2 s brings the total to 2.1 s, just past it.
    // The 3 s after that would reveal a second call of the hook.
    world.Advance(1.9);
    EXPECT_EQ(stageEnds, 0);
    world.Advance(0.2);
    EXPECT_EQ(stageEnds, 1);
    world.Advance(3);
    EXPECT_EQ(stageEnds, 1);
    EXPECT_EQ(spawn->characters, (std::vector<Character*>{player}));
}

TEST_F(Roster, BodiesSinkByTheirPlaceOnceAfterASecond) {
    struct Case {
        int place;
        int want;
    };
    // Each body part starts at 10. A middle place lowers it by 50 to -40, a top place by 100 to
    // -90, and a bottom place leaves it at 10, on both sides alike.
    const Case cases[] = {{WestMid, -40}, {WestTop, -90}, {WestBot, 10}, {EastMid, -40}, {EastTop, -90}, {EastBot, 10}};
    std::vector<std::pair<Character*, int>> made;
    for (const Case& c : cases) {
        auto* f = Fighter("F" + std::to_string(c.place), "EnemyNPC", c.place, 10);
        auto* part = engine::GameObject::Create("Body", f->gameObject())->AddComponent<engine::SpriteRenderer>();
        part->sortingOrder = 10;
        f->bodyParts.push_back(part);
        // The fighters are spawned one at a time, so each call has to add to the roster and keep
        // those before.
        spawn->Spawn({f});
        made.emplace_back(f, c.want);
    }
    spawn->ChangeCharactersBodySortingOrder();
    world.Advance(0.9);
    // made[1] is the WestTop fighter, whose order is due to change. A bottom place would prove
    // nothing here, as its wanted order equals its start.
    EXPECT_EQ(made[1].first->bodyParts[0]->sortingOrder, 10);
    spawn->ChangeCharactersBodySortingOrder();  // a second call within the second
    world.Advance(1.5);
    // The shift must not be applied twice: a second one would take a top fighter from -90 to -190.
    spawn->ChangeCharactersBodySortingOrder();  // and one after
    world.Advance(1.5);
    for (const auto& [fighter, want] : made) {
        SCOPED_TRACE(fighter->name);
        EXPECT_EQ(fighter->bodyParts[0]->sortingOrder, want);
        // The remembered original order is the shifted one, so restoring from it keeps the
        // fighter's depth.
        EXPECT_EQ(fighter->bodyPartsOriginalOrder, std::vector<int>{want});
        EXPECT_TRUE(fighter->IsBodyOrderSorted);
    }
}

}  // namespace
