// Instant battles: each call on its own copy of the mission, the dialogue before anything of the battle.
#include <gtest/gtest.h>

#include "battle/battle_screen.h"
#include "battle/battle_system.h"
#include "battle/to_battle.h"
#include "game_world.h"
#include "shell/canvas_transition.h"
#include "world/canvas_dialogue.h"

using namespace testing_support;

namespace {

// Gives a ToBattle one named mission with a single empty stage and starts it through
// StartInstantBattle. The tests then read what came of it from the battle system's state, the
// dialogue canvas and the screen transition.
class InstantBattle : public GameWorld {
protected:
    InstantBattle() {
        PlayAs("instant-player");
        starter = engine::GameObject::Create("Exam")->AddComponent<ToBattle>();
        starter->msnData.name = "Exam Stage";
        starter->msnData.battleData.stages.push_back({});
    }
    ToBattle* starter = nullptr;
};

TEST_F(InstantBattle, EachCallWorksOnItsOwnCopy) {
    starter->StartInstantBattle();
    ASSERT_TRUE(BattleSystem::Instance->state().mission);
    // Changes the running battle's mission. If it shared its data with msnData, the second start
    // would carry this name and both checks below would fail.
    BattleSystem::Instance->state().mission->name = "changed by the battle";
    starter->StartInstantBattle();
    EXPECT_EQ(starter->msnData.name, "Exam Stage") << "the authored mission is never changed";
    EXPECT_EQ(BattleSystem::Instance->state().mission->name, "Exam Stage");
    // The battle screen comes up some time after the call, so the test waits for it before hiding
    // it.
    ASSERT_TRUE(Until([&] { return Shown(navigation->battleScreen); }, 10));
    navigation->battleScreen->Hide();
}

TEST_F(InstantBattle, WithADialogueNothingOfTheBattleStartsBeforeItCloses) {
    starter->msnData.dialogue = SODialogue{"dlg_instant", true, {{{}, "Proctor"}}, {{"Proctor", "Begin.", {}}}, {}};
    starter->StartInstantBattle();
    ASSERT_TRUE(CanvasDialogue::Instance->Running());
    EXPECT_FALSE(gameManager->canvasTransition->IsBusy());
    EXPECT_FALSE(Shown(navigation->battleScreen));
    CanvasDialogue::Instance->Next();
    CanvasDialogue::Instance->Next();
    EXPECT_FALSE(CanvasDialogue::Instance->Running());
    // Checked without waiting: closing the dialogue is itself what sets the transition going.
    EXPECT_TRUE(gameManager->canvasTransition->IsBusy());
    ASSERT_TRUE(Until([&] { return Shown(navigation->battleScreen); }, 10));
    navigation->battleScreen->Hide();
}

}  // namespace
