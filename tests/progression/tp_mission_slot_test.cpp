// A TP training: the way into its battle, and its TP paid once a server day by the result.
#include <gtest/gtest.h>

#include "backend/command_path.h"
#include "backend/user_change_command.h"
#include "battle/battle_screen.h"
#include "battle/battle_system.h"
#include "game_world.h"
#include "progression/tp_mission_slot.h"
#include "world/canvas_mission_complete.h"

using namespace testing_support;

namespace {

// Exercises both ends of a TP training: the result screen that pays its TP, and the list entry
// that starts its battle. The result tests wrap a one-stage mission with TpMissionSlot::Limited,
// hand it to the screen and press its way back to the village, then compare the TP balance and the
// day stored under the training's id. The entry test sets the server day, clicks the button and
// follows the callback from the result back to the entry. Both callbacks are static and outlive a
// test, so whoever sets them clears them again.
MissionData Training(int tp) {
    MissionData mission;
    mission.name = "Terrace Drill";
    mission.battleType = BattleType::Misc;
    mission.SetTpReward(tp);
    mission.battleData.stages.push_back({});
    return mission;
}

class TpTrainingResult : public GameWorld {
protected:
    TpTrainingResult() : GameWorld(kAccess) {
        SeedUserDocument();
        Play();
        screen = navigation->battleScreen->canvasMissionComplete;
    }
    // One won training on that server day, through the result's button; the TP balance the
    // callback was handed, or -1 when it was not called.
    int Win(int tp, const std::string& day) {
        int reported = -1;
        CanvasMissionComplete::OnTpMissionComplete = [&reported](int balance) { reported = balance; };
        // Limited attaches the once-a-day rule to the mission under this id and day; winning again
        // with the same pair is what must not pay twice.
        screen->SetData(TpMissionSlot::Limited(Training(tp), "tp_terrace_drill", day));
        screen->BackToVillage();
        for (int k = 0; k < 4; ++k) Settle();
        // Expected for unpaid wins as well: a result whose TP was already paid that day is still
        // taken.
        EXPECT_TRUE(screen->granted());
        Frames(5);
        // The lambda holds a reference to the local above, so it has to go before this function
        // returns.
        CanvasMissionComplete::OnTpMissionComplete = nullptr;
        return reported;
    }
    // Looks the training up by its id in the map at kDoneField. A document without that map gives
    // "", which is what the failed write is checked against.
    std::string PaidOn() {
        const docdb::Document user = UserDoc();
        return docdb::FieldOrNull(user, TpMissionSlot::kDoneField).if_map()
                   ? docdb::FieldOrNull(*docdb::FieldOrNull(user, TpMissionSlot::kDoneField).if_map(), "tp_terrace_drill").ToText()
                   : "";
    }
    CanvasMissionComplete* screen = nullptr;
};

TEST_F(TpTrainingResult, TheTpIsPaidOnceADayAndTheCallbackGetsTheBalance) {
    struct Step {
        int tp;
        const char* day;
        int paid;
        bool reported;
    };
    // The steps share one document, so each meets the day the one before left. From a balance of
    // 10 the totals run 13, 13, 16, 16.
    const Step steps[] = {
        {3, "2026-12-30", 3, true},
        {3, "2026-12-30", 0, false},  // the same day again: the win counts, the TP does not
        {3, "2026-12-31", 3, true},
        {0, "2027-01-01", 0, false},  // a training of no TP pays nothing and calls nobody
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.day);
        const int before = Balance("tp");
        const int reported = Win(s.tp, s.day);
        EXPECT_EQ(Balance("tp"), before + s.paid);
        // The callback receives the new balance, not the amount: from 10, a paid step must report
        // 13 and not 3.
        EXPECT_EQ(reported, s.reported ? before + s.paid : -1);
        if (s.paid > 0) {
            EXPECT_EQ(PaidOn(), s.day);
        }
    }
}

TEST_F(TpTrainingResult, AFailedWritePaysNothingAndRecordsNothing) {
    const int before = Balance("tp");
    // Has to be armed before BackToVillage, which starts the payment. The TP and its day belong to
    // one transaction, so neither may show up when it fails.
    store->InjectFailure(FailNext(docdb::kOpTransaction, UserPath()));
    screen->SetData(TpMissionSlot::Limited(Training(3), "tp_terrace_drill", "2026-12-30"));
    screen->BackToVillage();
    for (int k = 0; k < 4; ++k) Settle();
    EXPECT_FALSE(screen->granted());
    EXPECT_EQ(Balance("tp"), before);
    EXPECT_EQ(PaidOn(), "");
    EXPECT_TRUE(screen->btnBackToVillage->interactable) << "the result can be taken again";
}

// Two sessions of the account, each on its own connection to the store file (two processes),
// win the same training on the same day at once: one of them is paid.
TEST_F(TpTrainingResult, TwoProcessesWinningOnOneDayArePaidOnce) {
    docdb::SqliteOptions options;
    options.file = storeFile;
    auto opened = docdb::SqliteStore::Open(std::move(options));
    ASSERT_TRUE(opened.ok()) << opened.message;
    std::unique_ptr<docdb::SqliteStore> otherStore = std::move(opened.value);
    // Its OnRewardWrite goes into all six commits. Without that hook they would add 6 x 3 = 18 TP
    // instead of 3.
    const MissionData mission = TpMissionSlot::Limited(Training(3), "tp_terrace_drill", "2026-12-30");
    const int before = Balance("tp");
    int done = 0;
    // Nothing is waited for between the commits, so the two sessions have requests open at the
    // same time.
    for (docdb::Store* session : {static_cast<docdb::Store*>(store.get()), static_cast<docdb::Store*>(otherStore.get())}) {
        for (int i = 0; i < 3; ++i) {
            CommandPath::Commit(*session,
                                UserChangeCommand::Reward(FirebaseManager::OwnUserId(), {{"tp", 3}}, {}, mission.OnRewardWrite),
                                [&](const CommandResult&) { ++done; });
        }
    }
    // Counts answers whatever their outcome. Reading the balance before the sixth could miss a
    // second payment that arrives late.
    ASSERT_TRUE(UntilReal([&] { return done == 6; }));
    EXPECT_EQ(Balance("tp"), before + 3);
    EXPECT_EQ(PaidOn(), "2026-12-30");
}

class TpSlot : public GameWorld {
protected:
    TpSlot() {
        slot = TpMissionSlot::Create(engine::GameObject::Create("List"), 0);
        slot->SetData(Training(3), "tp_terrace_drill");
        // The battle state is shared, so it is emptied here; a mission found there later can only
        // come from this entry's button.
        BattleSystem::Instance->state().mission.reset();
    }
    TpMissionSlot* slot = nullptr;
};

TEST_F(TpSlot, ADoneTrainingRefusesAndABeganOneAsksThenStartsItsBattle) {
    EXPECT_EQ(slot->msnName->text, "Terrace Drill");
    EXPECT_EQ(slot->tpValue->text, "3");
    EXPECT_FALSE(slot->button->interactable) << "no server day read yet";

    // A done training keeps its button clickable, because the click is what shows the completed
    // notice.
    slot->SetDay("2026-12-30", true);
    ASSERT_TRUE(slot->button->Click());
    EXPECT_TRUE(NoticeIs(TpMissionSlot::kCompleted)) << Popup();
    DismissPopup();
    // Gives a wrongly started battle some frames to appear before its absence is checked.
    Frames(3);
    EXPECT_FALSE(BattleSystem::Instance->state().mission) << "a done training starts no battle";

    slot->SetDay("2026-12-30", false);
    int reported = -1;
    TpMissionSlot::OnTpTrainingComplete = [&reported](int balance) { reported = balance; };
    ASSERT_TRUE(slot->button->Click());
    EXPECT_TRUE(NoticeIs("Begin TP training Terrace Drill?")) << Popup();
    // The click alone has set the result's callback, before the question is answered. Calling it
    // by hand with 42 shows the balance passes through unchanged, with no battle fought.
    ASSERT_TRUE(CanvasMissionComplete::OnTpMissionComplete);
    CanvasMissionComplete::OnTpMissionComplete(42);
    EXPECT_EQ(reported, 42) << "the result reports through the entry's callback";
    ASSERT_TRUE(PressYes());
    ASSERT_TRUE(Until([] { return BattleSystem::Instance->state().mission.has_value(); }, 10));
    EXPECT_EQ(BattleSystem::Instance->state().mission->name, "Terrace Drill");
    EXPECT_TRUE(BattleSystem::Instance->state().mission->OnRewardWrite) << "the battle carries the once-a-day rule";
    TpMissionSlot::OnTpTrainingComplete = nullptr;
    CanvasMissionComplete::OnTpMissionComplete = nullptr;
}

}  // namespace
