// The gacha and the wishing tree, opened from the village and played as a player: the
// questions, the payment, the eggs, the wish and what the document holds afterwards.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "backend/backend_config.h"
#include "economy/canvas_gacha.h"
#include "data/save_manager.h"
#include "economy/canvas_wishing_tree.h"
#include "game_world.h"
#include "shell/game_manager.h"
#include "world/village_screen.h"

using namespace testing_support;

namespace {

// The tests play both screens through their buttons: seed the user's document, open the window
// from the village menu, press, answer the question, then compare the document, the wallet, the
// notices and the chat lines. Seed must come before Open, and the reward table is replaced only
// after the window is open. RareWeapon builds an entry for that table; with a single entry the
// draw has one possible outcome. The fixture collects the chat lines, so a test can also prove
// that nothing was announced.
SOGachaReward RareWeapon(int id, int gold) {
    SOGachaReward entry;
    entry.probability = 1;
    entry.type = GachaRewardType::Permanent;
    entry.permanent = CatalogueRef{CatalogueKind::Weapon, id, {}};
    entry.goldCounterValue = gold;
    entry.isRare = true;
    return entry;
}

class GachaScreens : public GameWorld {
protected:
    GachaScreens() : GameWorld(kServices | kWallet) {
        // The probe goes to the test's own host, so the screens need no outside server.
        BackendConfig::probeHost = host->BaseUrl() + "/server-time";
        InstallCatalogues();
        gameManager->postSystemChatLine = [this](const std::string& line) { chat.push_back(line); };
    }

    // The played data is cleared and uploaded first and the given fields are merged on top, so the
    // fields win. Without weapons or recruits left over, a granted one is new and not a duplicate.
    // A failed ASSERT only leaves this helper, so callers wrap it in ASSERT_NO_FATAL_FAILURE.
    void Seed(int level, const docdb::Document& fields) {
        PlayerData& data = Play();
        data.level = level;
        data.SetAllWeapons({});
        data.recruits.clear();
        SeedUserDocument();
        ASSERT_TRUE(store->Merge(UserPath(), fields).ok());
    }

    template <class Window>
    Window* Open(const char* button, const char* name) {
        // The village is opened once per test and reused, so a test can open a window again after
        // closing it.
        if (!village) village = OpenVillage();
        if (!village) return nullptr;
        // TurnPage takes a step, not a page number: from page 1 the step is 2, and from page 3 it
        // is 0.
        village->TurnPage(3 - village->curPage);
        EXPECT_TRUE(ButtonAt(village->menuPages[3], button)->Click());
        engine::GameObject* window = nullptr;
        // The window can exist while its data is still loading, so the wait also needs the overlay
        // to be gone.
        EXPECT_TRUE(UntilReal([&] {
            window = village->gameObject()->FindChild(name);
            return window && !LoadingShown();
        }));
        Settle();
        // The result is null if the window never appeared, so callers check it before use.
        return window ? window->GetComponent<Window>() : nullptr;
    }

    // Presses the roll and answers its question with yes; the question's text comes back.
    std::string Roll(CanvasGacha* gacha, int count) {
        // Any count other than 10 presses the single roll.
        EXPECT_TRUE((count == 10 ? gacha->btnRoll10 : gacha->btnRoll1)->Click());
        if (!UntilReal([&] { return PopupShown(); })) return {};
        // Too low a level brings this notice in place of the question. It is left open for the
        // caller to check, and the empty result means that nothing was asked.
        if (Popup() == GachaRoll::kLevelTooLow) return {};
        // The text is copied before the answer, which may take the popup away.
        const std::string asked = Popup();
        EXPECT_TRUE(Answer(true));
        return asked;
    }

    VillageScreen* village = nullptr;
    std::vector<std::string> chat;
};

TEST_F(GachaScreens, TheMachineShowsItsTableAndATenRollPaysOnceForTenEggs) {
    // The 905 tokens cover one ten-roll at 900 and leave 5; a second payment could not go
    // unnoticed.
    ASSERT_NO_FATAL_FAILURE(Seed(20, {{"token", 905}, {"gold", 0}, {"all_weapons", docdb::List{}}}));
    CanvasGacha* gacha = Open<CanvasGacha>("BtnGacha", CanvasGacha::kTemplate);
    ASSERT_NE(gacha, nullptr);
    // The funds bar is at order 3 while the window is open and must be back at 1 once it is
    // closed.
    EXPECT_EQ(wallet->SortingOrder(), 3);
    ASSERT_FALSE(gacha->terms.entries.empty());
    EXPECT_EQ(gacha->rewardRewardGrid->childCount(), gacha->terms.entries.size());
    auto* first = gacha->rewardRewardGrid->child(0)->GetComponent<GachaRewardSlotPreview>();
    ASSERT_TRUE(first->rewardPreview->itemDetails);
    EXPECT_NE(first->rewardPreview->itemDetails->desc.find(
                  GachaRewardSlotPreview::DropRateLine(gacha->terms.entries[0].probability)),
              std::string::npos);

    // One weapon in the table: the first egg grants it, the other nine pay its gold.
    gacha->terms.entries = {RareWeapon(24, 300)};
    EXPECT_EQ(Roll(gacha, 10), "Roll 10 for <color=green>900</color> tokens?");
    ASSERT_TRUE(Until([&] { return Shown(gacha->pullResult); }));
    ASSERT_TRUE(UntilReal([&] { return !LoadingShown(); }));
    EXPECT_EQ(Balance("token"), 5);
    // The document already holds the gold for all nine duplicates, 2700, before an egg is opened;
    // opening them only reveals the results.
    EXPECT_EQ(Balance("gold"), 9 * 300);
    EXPECT_EQ(docdb::FieldOrNull(UserDoc(), "all_weapons"), docdb::Value(docdb::List{24}));
    EXPECT_EQ(Played()->GetAllWeapons(), std::vector<int>{24});
    EXPECT_TRUE(gacha->btnRoll1->interactable);

    PullResult* pull = gacha->pullResult;
    EXPECT_EQ(pull->eggCount, 10);
    for (int i = 0; i < PullResult::kEggs; ++i) {
        SCOPED_TRACE(i);
        // This is checked before every click, the tenth included, so the button may appear only
        // after the last egg.
        EXPECT_FALSE(Shown(pull->btnClose)) << "the grid's close waits for the last egg";
        ASSERT_TRUE(pull->EggAt(i)->button->Click());
        Settle();
        if (i == 0) {
            // The whole list is compared, so a second line would fail as surely as a missing one.
            EXPECT_EQ(chat, std::vector<std::string>{Played()->name + " acquired Galeheart Twin Sabres from gacha rolls!"});
        } else {
            EXPECT_TRUE(NoticeIs("You already have this reward. Item was converted to 300 gold instead."));
            DismissPopup();
        }
    }
    EXPECT_TRUE(Shown(pull->btnClose));
    EXPECT_EQ(chat.size(), 1u) << "a converted egg announces nothing";
    EXPECT_EQ(Balance("gold"), 9 * 300) << "opening an egg grants nothing more";
    gacha->Close();
    Settle();
    EXPECT_EQ(wallet->SortingOrder(), 1);
}

TEST_F(GachaScreens, ARollBelowItsLevelOrPriceIsRefusedAndSpendsNothing) {
    // Each case is one short of its limit: level 9 of 10, 99 tokens of 100, 899 of 900. The first
    // has plenty of tokens, so only the level can refuse it.
    const struct {
        const char* what;
        int level;
        int tokens;
        int count;
        const char* asked;
        const char* notice;
    } cases[] = {
        {"a level below 10", 9, 5000, 1, "", GachaRoll::kLevelTooLow},
        {"a token short of one roll", 10, 99, 1, "Roll 1 for 100 tokens?", GachaRoll::kInsufficient},
        {"a token short of ten", 10, 899, 10, "Roll 10 for <color=green>900</color> tokens?", GachaRoll::kInsufficient},
    };
    ASSERT_NO_FATAL_FAILURE(Seed(10, {}));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Seed ran once for all cases, so the level is set both in the played data and in the
        // stored document to keep the two in step.
        Played()->level = c.level;
        ASSERT_TRUE(store->Merge(UserPath(), {{"level", c.level}, {"token", c.tokens}}).ok());
        CanvasGacha* gacha = Open<CanvasGacha>("BtnGacha", CanvasGacha::kTemplate);
        ASSERT_NE(gacha, nullptr);
        // The copy is taken after the window opened, so whatever opening writes is not blamed on
        // the roll. Comparing whole documents catches a change in any field, not just the tokens.
        const docdb::Document before = UserDoc();
        EXPECT_EQ(Roll(gacha, c.count), c.asked);
        Settle();
        EXPECT_TRUE(NoticeIs(c.notice));
        DismissPopup();
        EXPECT_FALSE(LoadingShown());
        EXPECT_EQ(UserDoc(), before);
        EXPECT_FALSE(Shown(gacha->pullResult));
        gacha->Close();
        Settle();
    }
}

TEST_F(GachaScreens, TheTreeGrantsOneWishADay) {
    // The 1 under "wishing_tree" is the wish still allowed today; the wish brings it down to 0.
    ASSERT_NO_FATAL_FAILURE(
        Seed(20, {{"gold", 0}, {"all_weapons", docdb::List{}}, {"metadata", docdb::Map{{"wishing_tree", 1}}}}));
    CanvasWishingTree* tree = Open<CanvasWishingTree>("BtnWishingTree", CanvasWishingTree::kTemplate);
    ASSERT_NE(tree, nullptr);
    EXPECT_EQ(wallet->SortingOrder(), 3);
    EXPECT_EQ(tree->rewardGrid->childCount(), tree->terms.entries.size());
    // The gold value is 0 because the player owns no weapon and the draw cannot be a duplicate.
    tree->terms.entries = {RareWeapon(5, 0)};

    ASSERT_TRUE(tree->btnWish->Click());
    ASSERT_TRUE(UntilReal([&] { return PopupShown(); }));
    EXPECT_EQ(Popup(), CanvasWishingTree::kAskWish);
    ASSERT_TRUE(Answer(true));
    ASSERT_TRUE(Until([&] { return Shown(tree->rewardResult); }));
    // The weapon is saved with the game too, behind the loading overlay.
    ASSERT_TRUE(UntilReal([&] { return !LoadingShown(); }));
    Settle();
    EXPECT_EQ(tree->rewardName->text, "Ashen Oath Blade");
    EXPECT_EQ(IntAt(UserPath(), WishingTreeWish::kAllowanceField), 0);
    EXPECT_EQ(docdb::FieldOrNull(UserDoc(), "all_weapons"), docdb::Value(docdb::List{5}));
    EXPECT_TRUE(chat.empty()) << "the tree announces nothing";
    EXPECT_FALSE(LoadingShown());

    ASSERT_TRUE(ButtonAt(tree->rewardResult, "BtnOk")->Click());
    // This copy already holds the first wish. The second press still asks its question and is
    // refused only after the yes, so the comparison shows that answering changed nothing.
    const docdb::Document before = UserDoc();
    ASSERT_TRUE(tree->btnWish->Click());
    ASSERT_TRUE(UntilReal([&] { return PopupShown(); }));
    ASSERT_TRUE(Answer(true));
    Settle();
    EXPECT_TRUE(NoticeIs(WishingTreeWish::kAlreadyWished));
    DismissPopup();
    EXPECT_EQ(UserDoc(), before);
    EXPECT_FALSE(Shown(tree->rewardResult));
    EXPECT_FALSE(LoadingShown());
}

// The wallet's rule: a token change above 49 in size is logged, under the tree's reason.
TEST_F(GachaScreens, ATokenWishShowsOnTheFundsBarAndALargeOneIsLogged) {
    ASSERT_NO_FATAL_FAILURE(Seed(20, {{"token", 0}}));
    CanvasWishingTree* tree = Open<CanvasWishingTree>("BtnWishingTree", CanvasWishingTree::kTemplate);
    ASSERT_NE(tree, nullptr);
    const std::string logPath = std::string("users_logs/") + kUserId;
    // The cases lie on both sides of the limit, 49 and 60. The second number is the count of log
    // entries so far, not of new ones.
    const struct {
        int tokens;
        std::size_t logs;
    } cases[] = {{49, 0}, {60, 1}};
    int balance = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tokens);
        // Each wish uses up the allowance, so it is restored here; otherwise the second case would
        // be refused.
        ASSERT_TRUE(store->Merge(UserPath(), {{"metadata", docdb::Map{{"wishing_tree", 1}}}}).ok());
        SOGachaReward entry;
        entry.probability = 1;
        entry.type = GachaRewardType::Token;
        entry.intValue = c.tokens;
        tree->terms.entries = {entry};
        ASSERT_TRUE(tree->btnWish->Click());
        ASSERT_TRUE(UntilReal([&] { return PopupShown(); }));
        ASSERT_TRUE(Answer(true));
        ASSERT_TRUE(Until([&] { return Shown(tree->rewardResult); }));
        Settle();
        // The grants add up over the cases: 49 after the first, 109 after the second.
        balance += c.tokens;
        EXPECT_EQ(tree->rewardName->text, std::to_string(c.tokens) + " Tokens");
        EXPECT_EQ(Balance("token"), balance);
        // The bar must follow the new balance while the window stays open.
        EXPECT_EQ(wallet->token->text, std::to_string(balance));
        const std::optional<docdb::Document> log = Doc(logPath);
        // The log document may not exist while nothing has been logged; that counts as zero
        // entries.
        const docdb::List* logs = log ? docdb::FieldOrNull(*log, "logs").if_list() : nullptr;
        ASSERT_EQ(logs ? logs->size() : 0u, c.logs);
        if (logs && !logs->empty()) {
            // The newest entry is the last one, and it must carry the tree's reason and this
            // wish's amount, not the balance of 109.
            EXPECT_EQ(docdb::FieldOrNull(*logs->back().if_map(), "event").ToText(), WishingTreeWish::kTokenReason);
            EXPECT_EQ(docdb::FieldOrNull(*logs->back().if_map(), "value").ToInt32(), c.tokens);
        }
        ASSERT_TRUE(ButtonAt(tree->rewardResult, "BtnOk")->Click());
    }
}

}  // namespace
