// The shared purchase order, driven through the real store as a player answers it.
#include <gtest/gtest.h>

#include "game_world.h"
#include "shell/purchase_flow.h"

using namespace testing_support;

namespace {

// Runs single purchases from question to notice against the test world's store. The fixture builds
// a payable order, each test bends part of it, and the outcome is read back from the balances, the
// stored document, the loading overlay and the popup. The order's write callback runs inside the
// flow and leaves its observations in two fixture fields, so a test can tell what had already
// happened by then. Work finishes over later frames, so tests wait for a notice or settle the
// world before checking.
class PurchaseFlowTest : public GameWorld {
protected:
    PurchaseFlowTest() : GameWorld(kServices | kWallet) {
        Play();
        SeedUserDocument();
    }
    // A purchase of 100 tokens whose write stores "bought" and records what it saw.
    PurchaseFlow::Purchase Standard() {
        PurchaseFlow::Purchase p;
        p.question = "Buy it?\nCost: 100 Tokens";
        p.price = 100;
        p.reason = "Test purchase";
        // The update finishes later, so its callback keeps its own copy of done. The flow's notice
        // is the text handed to done, here "Bought!".
        p.write = [this](const docdb::Document&, PurchaseFlow::Written done) {
            tokensAtWrite = Balance("token");
            loadingAtWrite = LoadingShown();
            access->UpdateUserDocument({{"bought", true}}, [done] { done("Bought!"); });
        };
        return p;
    }
    bool Bought() { return docdb::FieldOrNull(UserDoc(), "bought").ToBool(); }

    // Stays at -1 until the write runs, so a write that never came cannot pass for one that saw a
    // balance of 50.
    int tokensAtWrite = -1;
    bool loadingAtWrite = false;
};

TEST_F(PurchaseFlowTest, PaysFromTheFreshBalanceThenWritesThenNotifies) {
    // 40 does not cover the price of 100, yet the question must still appear: the balance is
    // judged only after the yes. With 150 by then, the spend leaves 50.
    SetBalance("token", 40);
    ASSERT_TRUE(PurchaseFlow::Run(Standard()));
    ASSERT_TRUE(Until([&] { return PopupShown(); }));
    EXPECT_EQ(Popup(), "Buy it?\nCost: 100 Tokens");
    // Topped up while the question is open: the read after yes sees it.
    SetBalance("token", 150);
    ASSERT_TRUE(Answer(true));
    ASSERT_TRUE(NoticeIs("Bought!"));
    EXPECT_EQ(overlay->confirmationPanel->tone(), NoticeTone::Success) << "a purchase made looks done";
    EXPECT_EQ(Balance("token"), 50);
    EXPECT_EQ(tokensAtWrite, 50) << "the write comes after the spend";
    EXPECT_TRUE(loadingAtWrite);
    EXPECT_TRUE(Bought());
    EXPECT_FALSE(LoadingShown());
    EXPECT_FALSE(ErrorShown());
    // A token change of 50 or more is logged with the reason.
    auto log = Doc(std::string("users_logs/") + kUserId);
    ASSERT_TRUE(log.has_value());
    std::string all;
    // A log without a list of entries leaves the text empty, and the search below then fails with
    // that empty text printed.
    if (const docdb::List* entries = docdb::FieldOrNull(*log, "logs").if_list())
        for (const docdb::Value& e : *entries)
            if (const docdb::Map* m = e.if_map()) all += docdb::FieldOrNull(*m, "event").ToText() + ";";
    EXPECT_NE(all.find("Test purchase"), std::string::npos) << all;
}

// Every refusal hides the overlay, shows its message, spends and writes nothing.
TEST_F(PurchaseFlowTest, RefusalsSpendNothing) {
    struct Case {
        const char* what;
        int balance;
        std::function<void(PurchaseFlow::Purchase&)> shape;
        const char* message;
    };
    // Each case starts from an order that would go through and changes one thing, so the message
    // names the stage that stopped it. The first is short by one token, 99 against 100; the others
    // hold 500, so lack of money cannot be the cause.
    const Case cases[] = {
        {"balance one short", 99, [](auto&) {}, "Not enough tokens."},
        {"early limit", 500, [](auto& p) { p.refuseEarly = [] { return PurchaseFlow::Refusal("Limit reached."); }; },
         "Limit reached."},
        {"check says taken", 500,
         [](auto& p) { p.check = [](PurchaseFlow::RefusalCallback cb) { cb("Name already taken."); }; },
         "Name already taken."},
        {"document says no", 500,
         [](auto& p) {
             p.refuse = [](const docdb::Document& d) -> PurchaseFlow::Refusal {
                 // Matches only if the document still shows the full 500. Had the 100 been taken
                 // first it would read 400, nothing would be refused and the case would fail.
                 if (docdb::FieldOrNull(d, "token").ToInt32() == 500) return "Unable to further increase.";
                 return std::nullopt;
             };
         },
         "Unable to further increase."},
        {"preparation finds nothing", 500,
         [](auto& p) {
             p.prepare = [](const docdb::Document&, PurchaseFlow::RefusalCallback cb) { cb("Nobody found."); };
         },
         "Nobody found."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetBalance("token", c.balance);
        // A new order for each pass, so no hook set by an earlier case is carried into the next.
        auto p = Standard();
        c.shape(p);
        // Run returns true even for the orders refused later, the early limit included, so its
        // result says nothing about whether the purchase succeeds.
        ASSERT_TRUE(PurchaseFlow::Run(std::move(p)));
        ASSERT_TRUE(Answer(true));
        EXPECT_TRUE(NoticeIs(c.message)) << Popup();
        EXPECT_EQ(overlay->confirmationPanel->tone(), NoticeTone::Error) << "a refusal looks like one";
        EXPECT_FALSE(LoadingShown());
        EXPECT_EQ(Balance("token"), c.balance);
        EXPECT_FALSE(Bought());
        // Dismisses the refusal notice, so the next pass starts without an open popup.
        ASSERT_TRUE(Answer(true));
    }
}

TEST_F(PurchaseFlowTest, NoSpendsNothingAndGoldUsesTheGoldPurse) {
    ASSERT_TRUE(PurchaseFlow::Run(Standard()));
    ASSERT_TRUE(Answer(false));
    Settle();
    EXPECT_FALSE(LoadingShown());
    EXPECT_EQ(Balance("token"), 20);

    auto p = Standard();
    p.currency = "gold";
    p.price = 500;
    p.notEnough = "Not enough gold.";
    // Passed without a move because the same order is run again below.
    ASSERT_TRUE(PurchaseFlow::Run(p));
    ASSERT_TRUE(Answer(true));
    ASSERT_TRUE(NoticeIs("Bought!"));
    // The purse held exactly the price: 500 - 500 = 0, so an exact balance is enough. The second
    // run then meets 0 against 500 and is refused.
    EXPECT_EQ(Balance("gold"), 0);
    EXPECT_EQ(Balance("token"), 20);
    ASSERT_TRUE(Answer(true));
    ASSERT_TRUE(PurchaseFlow::Run(p));
    ASSERT_TRUE(Answer(true));
    EXPECT_TRUE(NoticeIs("Not enough gold."));
}

TEST_F(PurchaseFlowTest, StopsWhenTheScreenIsGone) {
    // 500 covers the price of 100, so an unspent balance at the end comes from the lost owner and
    // not from a shortage.
    SetBalance("token", 500);
    auto* screen = engine::GameObject::Create("Screen");
    auto p = Standard();
    p.owner = screen->AddComponent<engine::Behaviour>()->lifeToken();
    p.hasOwner = true;
    ASSERT_TRUE(PurchaseFlow::Run(std::move(p)));
    engine::Destroy(screen);
    // Lets the destruction take effect before the yes is given. The question itself outlives the
    // screen and can still be answered.
    world->Frames(2);
    ASSERT_TRUE(Answer(true));
    Settle();
    EXPECT_EQ(Balance("token"), 500);
    EXPECT_FALSE(Bought());
}

}  // namespace
