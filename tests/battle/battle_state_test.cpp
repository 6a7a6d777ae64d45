// The battle's own state: made anew for each battle, seen from outside only while the battle runs.
#include <gtest/gtest.h>

#include "battle/battle_back.h"
#include "battle/battle_questions.h"
#include "battle/battle_screen.h"
#include "battle/battle_starter.h"
#include "battle/battle_system.h"
#include "battle/jutsu.h"
#include "data/resource_manager.h"
#include "engine/transform2d.h"
#include "game_world.h"
#include "shell/canvas_transition.h"

using namespace testing_support;

namespace {

// Runs whole battles through the game world and looks at the battle's state before, during and
// after each one. Start hands a record to the navigation and waits for the starter to finish
// setting up; a test then reads or dirties State() and hides the screen to close the battle.
// State() reaches the battle system's own object at any time, while BattleQuestions::Running() is
// what other code may see, so comparing the two shows when a battle counts as running.
class BattleStateTest : public GameWorld {
protected:
    BattleStateTest() : GameWorld(kAccess) {}
    void SetUp() override {
        PlayAs("user_state").name = "Aki";
        auto* resources = engine::GameObject::Create("Catalogues")->AddComponent<ResourceManager>();
        resources->battleBacks = {{"pictures/launcher_bg.png"}};
        screen = navigation->battleScreen;
        ASSERT_NE(screen, nullptr);
        screen->battleStarter->battleBack->backRefs = resources->battleBacks;
    }
    static BattleData Record(BattleMode mode, int stages) {
        BattleData record;
        record.mode = mode;
        for (int i = 0; i < stages; ++i)
            record.stages.push_back({-1, {Characters(AssetRef{"objects/enemies/genin_0"}, EastMid)}});
        return record;
    }
    // Returns false when set-up has not finished within the limit of 30, so callers wrap it in
    // ASSERT_TRUE and stop before reading a half-built state.
    bool Start(const BattleData& record) {
        gameManager->canvasTransition->isEventDone = false;
        navigation->StartBattle(record);
        return Until([&] { return screen->battleStarter->setupDone(); }, 30);
    }
    BattleState& State() { return screen->battleSystem->state(); }
    Jutsu* MakeJutsu() {
        auto* object = engine::GameObject::Create("Skill");
        object->AddComponent<engine::Transform2D>();
        return object->AddComponent<Jutsu>();
    }

    BattleScreen* screen = nullptr;
};

TEST_F(BattleStateTest, NothingOfOneBattleIsLeftWhenTheNextIsSetUp) {
    struct Case {
        const char* what;
        bool backToVillageFirst;
    };
    // The second case starts the next battle while the first still runs, so a reset done solely
    // when the screen closes would not pass. Set-up itself must clear the state.
    const Case cases[] = {{"after the way back", true}, {"over the running battle", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(Start(Record(BattleMode::Mission, 3)));
        Jutsu* jutsu = MakeJutsu();
        // Each value differs from what a fresh battle holds, so a field that survives shows up
        // below: stage 2 would remain where 0 is expected.
        State().stage = 2;
        State().playerFighterDown = true;
        State().lastCastJutsu = jutsu->RefAs(jutsu);
        if (c.backToVillageFirst) {
            screen->Hide();
            Frames(2);
        }
        ASSERT_TRUE(Start(Record(BattleMode::GuildBandits, 1)));
        EXPECT_EQ(State().stage, 0);
        EXPECT_FALSE(State().playerFighterDown);
        EXPECT_FALSE(State().lastCastJutsu);
        EXPECT_TRUE(State().Is(BattleMode::GuildBandits));
        // The addresses are compared, so outside code is given the battle system's own state and
        // not a copy.
        EXPECT_EQ(BattleQuestions::Running(), &State());
        screen->Hide();
        Frames(2);
    }
}

// A feature hands in its mission before or right after the start; the closing battle drops it.
TEST_F(BattleStateTest, TheMissionHandedInIsTheBattlesUntilItCloses) {
    MissionData mission;
    mission.name = "Ridge Patrol";
    // The mission is handed in before Start, so set-up must keep it while it clears the rest.
    BattleSystem::SetMission(mission);
    ASSERT_TRUE(Start(Record(BattleMode::Mission, 1)));
    ASSERT_TRUE(State().mission);
    EXPECT_EQ(State().mission->name, "Ridge Patrol");
    screen->Hide();
    Frames(2);
    EXPECT_FALSE(State().mission);
}

TEST_F(BattleStateTest, TheRestOfTheGameSeesABattleOnlyWhileItRuns) {
    EXPECT_EQ(BattleQuestions::Running(), nullptr) << "before any battle";
    ASSERT_TRUE(Start(Record(BattleMode::Expedition, 2)));
    ASSERT_NE(BattleQuestions::Running(), nullptr);
    // The expedition's stage reads 1 right after set-up, then 0 after the close, which tells a
    // running first stage from no expedition.
    EXPECT_EQ(BattleQuestions::Running()->ExpeditionStage(), 1);
    screen->Hide();
    Frames(2);
    EXPECT_EQ(BattleQuestions::Running(), nullptr) << "once back in the village";
    EXPECT_EQ(State().ExpeditionStage(), 0);
}

TEST_F(BattleStateTest, AJutsuDestroyedMidBattleLeavesNoLastCast) {
    ASSERT_TRUE(Start(Record(BattleMode::Mission, 1)));
    Jutsu* jutsu = MakeJutsu();
    State().lastCastJutsu = jutsu->RefAs(jutsu);
    ASSERT_EQ(State().lastCastJutsu.get(), jutsu);
    // The state holds a reference that has to notice its target's end; one frame is pumped before
    // it is checked.
    engine::Destroy(jutsu->gameObject());
    Frames(1);
    EXPECT_FALSE(State().lastCastJutsu);
    screen->Hide();
    Frames(2);
}

}  // namespace
