// Skill objects placed on battle places: the target's, the caster's own, or the far middle.
#include <gtest/gtest.h>

#include "battle/spawn.h"
#include "skill_test_support.h"

namespace {

// Each test makes a skill object with a Spawn component, sets its flags and offset, and runs a
// frame in which the object is moved to its place. The place is derived from the caster, found by
// whose turn it is, and from the caster's target. The caster, target and turn are therefore set
// before the frame runs.
class SpawnTest : public ::testing::Test, public skill_test::SkillField {};

TEST_F(SpawnTest, ThePlaceFollowsTheFlagsAndTheOffsetTheCastersFacing) {
    struct Case {
        const char* what;
        int casterPlace;
        bool toSelf, mid;
        int wantPlace;
    };
    const Case cases[] = {
        {"at the target", WestMid, false, false, EastTop},
        {"at the caster", WestMid, true, false, WestMid},
        {"middle across from a west caster", WestTop, false, true, EastMid},
        {"middle across from an east caster", EastTop, false, true, WestMid},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Player* caster = Caster(c.casterPlace);
        // The target stands across from the caster but on a top or bottom place, so landing at the
        // target cannot be mistaken for landing in the middle.
        auto* target = Fighter<EnemyNPC>("T", "EnemyNPC", SpawnSystem::IsWest(c.casterPlace) ? EastTop : WestBot, 50);
        spawn->Spawn({caster, target});
        targets->SetCustomTarget(target);
        system->SetWhosTurn(caster);
        engine::GameObject* o = Skill<Spawn, SkillBase>();
        auto* s = o->GetComponent<Spawn>();
        s->offset = {1.5f, 0.5f};
        s->spawnToSelf = c.toSelf;
        s->forceMidSpawn = c.mid;
        world.Frames(1);
        const int place = c.toSelf || c.mid ? c.wantPlace : target->position;
        // The x offset is mirrored with the caster: 1.5 becomes -1.5 for an east caster, while y
        // stays 0.5.
        const float dx = caster->isFlipped ? -1.5f : 1.5f;
        const engine::Vec2 want = spawn->GetPosition(place) + engine::Vec2{dx, 0.5f};
        const engine::Vec2 at = o->GetComponent<engine::Transform2D>()->WorldPosition();
        EXPECT_NEAR(at.x, want.x, 1e-4);
        EXPECT_NEAR(at.y, want.y, 1e-4);
        EXPECT_EQ(caster->isFlipped, !SpawnSystem::IsWest(c.casterPlace)) << "east casters are mirrored";
        spawn->RemoveAllCharacters();
        engine::Destroy(o);
        // This frame carries out the removals, so the next row starts without the old fighters and
        // skill object.
        world.Frames(1);
    }
}

TEST_F(SpawnTest, WithoutACasterTheObjectStaysWhereItWasMade) {
    engine::GameObject* o = Skill<Spawn, SkillBase>();
    o->GetComponent<engine::Transform2D>()->localPosition = {3, 4};
    // Even a forced middle needs a caster, whose side decides which middle is meant.
    o->GetComponent<Spawn>()->forceMidSpawn = true;
    world.Frames(2);
    EXPECT_EQ(o->GetComponent<engine::Transform2D>()->WorldPosition(), (engine::Vec2{3, 4}));
}

}  // namespace
