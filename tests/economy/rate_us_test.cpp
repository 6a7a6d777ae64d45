// The rate prompt played headless: what each answer pays and marks, and what it opens.
#include <gtest/gtest.h>

#include "economy/canvas_rate_us.h"
#include "economy/rate_game.h"
#include "game_world.h"
#include "services/store_page.h"
#include "shell/game_utility.h"

using namespace testing_support;

namespace {

// Plays the rate prompt on a bare scene and checks four effects of an answer: the token balance,
// the mark in the user document, the notice and the store pages opened. The store page is shared
// through a static, so the fixture resets it before and after every test. The table test gives a
// first answer and then rates again on the same document; the other test reads the log entry.
class RateUsTest : public GameWorld {
protected:
    RateUsTest() : GameWorld(kServices | kWallet) {
        services::StorePage::Reset();
        SeedUserDocument();
        Play();
        scene = engine::GameObject::Create("Game");
        scene->AddComponent<ui::RectTransform>()->Stretch();
        prompt = CanvasRateUs::Build(scene);
    }
    ~RateUsTest() override { services::StorePage::Reset(); }

    const std::vector<std::string>& Opened() {
        // The cast is to a reference, so an installed page of another type throws std::bad_cast
        // instead of giving null.
        return dynamic_cast<services::LocalStorePage&>(services::StorePage::Installed()).opened();
    }
    void Show() {
        prompt->gameObject()->SetActive(true);
        Frames(2);
    }

    engine::GameObject* scene = nullptr;
    CanvasRateUs* prompt = nullptr;
};

// Each answer once on a fresh document (or one a device marked already); a later prompt's
// rating then pays nothing, whichever way the first went.
TEST_F(RateUsTest, ARatingPaysOnceWithItsMarkAndEveryOtherAnswerOnlyMarks) {
    enum class Press { Rate, RateTwice, Never };
    struct Case {
        const char* what;
        bool markedAlready;
        Press press;
        int tokens;
        const char* notice;
        std::size_t storeOpened;
    };
    const Case cases[] = {
        {"a rating", false, Press::Rate, 200, CanvasRateUs::kRewarded, 1},
        {"a second press before the answer", false, Press::RateTwice, 200, CanvasRateUs::kRewarded, 1},
        {"a document rated on another device", true, Press::Rate, 0, RateGame::kAlreadyRated, 0},
        {"a refusal", false, Press::Never, 0, nullptr, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case counts its opened pages from zero, so the record of the previous case has to
        // go first.
        services::StorePage::Reset();
        SeedUserDocument();
        if (c.markedAlready) {
            // The mark is stored as false and the rating is still refused: what counts is that the
            // field is there, not its value.
            ASSERT_TRUE(store->Merge(UserPath(), {{RateGame::kRatedField, false}}).ok());
        }
        const int tokens = Balance("token");
        Show();
        if (c.press == Press::Never) {
            ASSERT_TRUE(prompt->btnNever->Click());
        } else {
            ASSERT_TRUE(prompt->btnRate->Click());
            // Calls the handler directly, so the second press arrives even if the first click has
            // switched the button off.
            if (c.press == Press::RateTwice) prompt->Rate();
        }
        ASSERT_TRUE(Until([&] { return !Shown(prompt) && UserDoc().count(RateGame::kRatedField); })) << "answered, the prompt goes";
        if (c.notice) {
            EXPECT_TRUE(NoticeIs(c.notice)) << Popup();
        }
        // Leftover popups are cleared so that the next notice checked belongs to the second
        // prompt; the bound keeps the loop finite.
        for (int shown = 0; shown < 3 && PopupShown(); ++shown) DismissPopup();
        EXPECT_EQ(Balance("token") - tokens, c.tokens);
        ASSERT_EQ(Opened().size(), c.storeOpened);
        if (c.storeOpened) {
            EXPECT_EQ(Opened().back(), GameUtility::ApplicationId);
        }

        // Every case has left a mark by now, so this rating is refused and the difference stays as
        // it was: 200 after a paid rating, 0 after the others.
        Show();
        ASSERT_TRUE(prompt->btnRate->Click());
        EXPECT_TRUE(NoticeIs(RateGame::kAlreadyRated));
        DismissPopup();
        EXPECT_EQ(Balance("token") - tokens, c.tokens) << "once per character";
    }
}

TEST_F(RateUsTest, TheRatingsTokensAreLoggedAsTheRatingsOwn) {
    Show();
    ASSERT_TRUE(prompt->btnRate->Click());
    ASSERT_TRUE(NoticeIs(CanvasRateUs::kRewarded));
    Settle();
    const std::optional<docdb::Document> log = Doc(std::string("users_logs/") + kUserId);
    // A missing document or a field that is no list gives null, which the assertion stops before
    // back() is reached.
    const docdb::List* logs = log ? docdb::FieldOrNull(*log, "logs").if_list() : nullptr;
    ASSERT_TRUE(logs && !logs->empty());
    EXPECT_EQ(docdb::FieldOrNull(*logs->back().if_map(), "event").ToText(), RateGame::kTokenReason);
    EXPECT_EQ(docdb::FieldOrNull(*logs->back().if_map(), "value").ToInt32(), RateGame::kTokens);
}

}  // namespace
