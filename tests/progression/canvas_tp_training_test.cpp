// The TP training hall: its list, and the server day that decides what is done.
#include <gtest/gtest.h>

#include "content/template.h"
#include "game_world.h"
#include "progression/canvas_tp_training.h"
#include "progression/tp_mission_slot.h"
#include "progression/tp_training_catalogue.h"

using namespace testing_support;

namespace {

// Checks that the training hall goes by the server's UTC date when it marks a training done. DayOf
// turns a time into year-month-day text, and a slot shows its check mark when the day stored for
// its training equals the server's day. The hall test sets the server clock, opens the list, then
// moves the clock past midnight and opens it again.
TEST(TpTrainingDay, TheServerDayIsItsUtcDate) {
    struct Case {
        GameUtility::DateTime when;
        const char* want;
    };
    const Case cases[] = {
        {Utc(2026, 12, 30, 23, 59, 59), "2026-12-30"},
        {Utc(2026, 12, 31, 0, 0, 0), "2026-12-31"},
        {Utc(2028, 2, 29, 12), "2028-02-29"},
        {Utc(1999, 1, 1), "1999-01-01"},
    };
    for (const Case& c : cases) EXPECT_EQ(CanvasTpTraining::DayOf(c.when), c.want);
}

class TpHall : public GameWorld {
protected:
    TpHall() : GameWorld(kServices) {
        SeedUserDocument();
        Play();
        // The template has to be registered before Instantiate can build the hall from it.
        CanvasTpTraining::RegisterTemplate();
        hall = content::Instantiate(CanvasTpTraining::kTemplate, nullptr)->GetComponent<CanvasTpTraining>();
    }
    void Open() {
        hall->Toggle();
        // The list fills over later frames. The empty check comes first because slots[0] does not
        // exist until then.
        ASSERT_TRUE(Until([this] { return !hall->slots.empty() && hall->slots[0]->ready(); }, 60));
    }
    void Close() {
        hall->gameObject()->SetActive(false);
        Frames(1);
    }
    CanvasTpTraining* hall = nullptr;
};

TEST_F(TpHall, ATrainingPaidOnTheServersDayIsDoneUntilTheServersNextDay) {
    // The record maps a training's id to the day it was last paid.
    ASSERT_TRUE(store->Merge(UserPath(), {{TpMissionSlot::kDoneField, docdb::Map{{"tp_terrace_drill", "2026-12-30"}}}}).ok());
    SetServerTime(Utc(2026, 12, 30, 23, 59, 0));
    Open();
    const std::vector<TpTraining>* trainings = TpTrainingCatalogue::Get();
    ASSERT_NE(trainings, nullptr);
    ASSERT_EQ(hall->slots.size(), trainings->size());
    for (std::size_t i = 0; i < hall->slots.size(); ++i) {
        SCOPED_TRACE(hall->slots[i]->trainingId);
        EXPECT_EQ(hall->slots[i]->checkMark->activeSelf(), hall->slots[i]->trainingId == "tp_terrace_drill");
        // A training already done today can still be pressed; only its check mark differs.
        EXPECT_TRUE(hall->slots[i]->button->interactable);
    }
    // Open works by toggling, so the hall is closed first, and the second opening has to judge the
    // day afresh.
    Close();

    // From 23:59 to 00:01 on the 31st: the stored 2026-12-30 no longer matches, although only two
    // minutes have passed.
    AdvanceServerTime(std::chrono::minutes(2));
    Open();
    for (TpMissionSlot* slot : hall->slots) EXPECT_FALSE(slot->checkMark->activeSelf()) << slot->trainingId;
}

}  // namespace
