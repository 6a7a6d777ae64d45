// The leaderboard popup driven as a screen would: rows in the given order, replaced whole,
// cleared on close.
#include "social/leaderboard.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "content/template.h"
#include "test_world.h"
#include "ui/rect_transform.h"
#include "ui/widgets.h"

namespace {

// Drives one popup in a small world of its own. Members are built before SetUp runs, so the world
// already exists when the popup is instantiated.
class LeaderboardTest : public ::testing::Test {
protected:
    void SetUp() override {
        Leaderboard::RegisterTemplate();
        board = content::Instantiate(Leaderboard::kTemplate, nullptr)->GetComponent<Leaderboard>();
        ASSERT_NE(board, nullptr);
    }

    // The defaulted comparison lets a test check a whole list of rows with a single EXPECT_EQ.
    struct Row {
        std::string rank, name, score;
        friend bool operator==(const Row&, const Row&) = default;
    };
    // Reads the labels on screen and not the data passed in, so the tests see what a player would.
    std::vector<Row> Shown() const {
        std::vector<Row> rows;
        for (LeaderboardEntry* e : board->Rows()) rows.push_back({e->rank->text, e->playerName->text, e->score->text});
        return rows;
    }

    testing_support::TestWorld world;
    Leaderboard* board = nullptr;
};

TEST_F(LeaderboardTest, RowsAreNumberedInTheGivenOrderTiesIncluded) {
    // The rank comes from the position: Ren and Kai both have 450 and still get 2 and 3. Markup in
    // a name reaches the label unchanged, and a negative score keeps its sign.
    board->Show({{"Aki", 900}, {"<color=#FF8800>Ren</color>", 450}, {"Kai", 450}, {"Yui", -3}});
    EXPECT_TRUE(board->gameObject()->activeSelf());
    EXPECT_EQ(Shown(), (std::vector<Row>{{"1", "Aki", "900"},
                                         {"2", "<color=#FF8800>Ren</color>", "450"},
                                         {"3", "Kai", "450"},
                                         {"4", "Yui", "-3"}}));
    const auto rows = board->Rows();
    // Here y grows downwards, so the higher rank has the smaller value.
    EXPECT_LT(rows[0]->gameObject()->GetComponent<ui::RectTransform>()->WorldRect().y,
              rows[1]->gameObject()->GetComponent<ui::RectTransform>()->WorldRect().y)
        << "laid out top to bottom";
    EXPECT_EQ(rows[2]->gameObject()->name(), "Rank3");
}

TEST_F(LeaderboardTest, ANameWearsItsOwnersColourAndNoOtherRowDoes) {
    // Takes the label's default colour from a real row instead of repeating it here, so a restyled
    // template does not break the test. The row made for this is replaced by the next call.
    const ui::Color plain = [&] {
        board->Show({{"Aki", 1}});
        return board->Rows().front()->playerName->color;
    }();
    // The entry without a colour comes right after the coloured one, so a colour carried over to
    // the next row would show.
    board->ShowLines({{"Aki", 900, ui::Color::FromBytes(0xE0, 0xA0, 0x30)}, {"Ren", 450, std::nullopt}});
    const auto rows = board->Rows();
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0]->playerName->color, ui::Color::FromBytes(0xE0, 0xA0, 0x30));
    EXPECT_EQ(rows[1]->playerName->color, plain);
    EXPECT_EQ(Shown(), (std::vector<Row>{{"1", "Aki", "900"}, {"2", "Ren", "450"}}));
}

TEST_F(LeaderboardTest, PopsOpenInHalfASecondAlsoWhenEmpty) {
    board->Show({});
    EXPECT_TRUE(board->gameObject()->activeSelf());
    EXPECT_TRUE(Shown().empty());
    auto* window = board->window->GetComponent<ui::RectTransform>();
    // Straight after Show the window is still below half size; 0.6 seconds later the half-second
    // opening is over and it has full scale.
    EXPECT_LT(window->scale.x, 0.5f);
    world.Advance(0.6);
    EXPECT_FLOAT_EQ(window->scale.x, 1.0f);
}

TEST_F(LeaderboardTest, ASecondListReplacesTheFirstCompletely) {
    board->Show({{"Aki", 3}, {"Ren", 2}, {"Kai", 1}});
    world.Frames(1);
    board->Show({{"Yui", 8}});
    // Checked before another frame runs: Rows() already lists only the new row, although the old
    // objects may still be children of the content until that frame ends.
    EXPECT_EQ(Shown(), (std::vector<Row>{{"1", "Yui", "8"}}));
    world.Frames(1);
    EXPECT_EQ(board->content->childCount(), 1u) << "the old rows are gone at the end of the frame";
}

TEST_F(LeaderboardTest, ClosingClearsTheRowsThenRunsTheCallersAction) {
    std::vector<std::size_t> rowsWhenNotified;
    // Notes the number of rows at the moment of the call. The single 0 expected below proves both
    // that the rows went first and that the action ran exactly once.
    board->onDisable = [&] { rowsWhenNotified.push_back(board->Rows().size()); };
    board->Show({{"Aki", 3}, {"Ren", 2}});
    world.Advance(0.6);
    auto* close = board->gameObject()->FindChild("Window/TitleBand/Close")->GetComponent<ui::Button>();
    ASSERT_TRUE(close->Click());
    EXPECT_FALSE(board->gameObject()->activeSelf());
    EXPECT_EQ(rowsWhenNotified, (std::vector<std::size_t>{0}));
    // Also lets go of the reference to the local vector, which would otherwise outlive it, since
    // the popup lasts longer than the test body.
    board->onDisable = nullptr;
    board->Show({{"Kai", 1}});
    board->Close();
    EXPECT_TRUE(board->Rows().empty()) << "no action set: the rows still go";
}

}  // namespace
