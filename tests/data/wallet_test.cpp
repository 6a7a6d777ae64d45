// The wallet through the real store: balances, the token log, refusals and races, error paths.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "data/wallet.h"
#include "docdb/sqlite_store.h"
#include "engine/debug_log.h"
#include "engine/device.h"
#include "game_world.h"

using namespace testing_support;

namespace backend_test {
namespace {

// Runs balance changes through the funds bar and the access layer against a real store, then
// compares the stored balance, the label, the token log and the error screen. A change only starts
// inside the call and finishes over later frames, so tests start it, settle, and look afterwards.
// The user document must carry this device's identifier, or the change is refused. The race tests
// add a second connection to the same database file, and wait in real time because file locks do
// not follow the virtual clock.
constexpr const char* kUser = "user_wallet";
constexpr const char* kUserPath = "users/user_wallet";
constexpr const char* kLogPath = "users_logs/user_wallet";

class WalletTest : public GameWorld {
protected:
    WalletTest() : GameWorld(kAccess) {}
    void SetUp() override {
        PlayAs(kUser).name = "Aki";
        Bind(engine::Device::Identifier());
        funds = CanvasFunds::Create(nullptr);
    }

    // Besides binding the device, this puts the balances back to 100 tokens and 1000 gold, the
    // numbers the tests calculate from.
    void Bind(const std::string& device, int tokens = 100, int gold = 1000) {
        ASSERT_TRUE(store->Set(kUserPath, {{"name", "Aki"}, {"device_id", device}, {"is_banned", false},
                                           {"token", tokens}, {"gold", gold}}).ok());
    }
    int Stored(const char* field) { return docdb::FieldOrNull(*store->Get(kUserPath).value.data, field).ToInt32(); }
    std::size_t LogCount() {
        auto got = store->Get(kLogPath);
        // The log document does not exist until a first change is logged, so its absence counts as
        // no entries.
        if (!got.value.exists()) return 0;
        const docdb::List* logs = docdb::FieldOrNull(*got.value.data, "logs").if_list();
        return logs ? logs->size() : 0;
    }

    // A wallet change is a chain of requests (device check, fresh read, transaction, log),
    // each started by the previous one's continuation.
    void SettleChain() {
        for (int i = 0; i < 5; ++i) Settle();
    }

    CanvasFunds* funds = nullptr;
};

TEST_F(WalletTest, TokenChangesWriteShowAndLogFromFiftyEitherWay) {
    struct Case {
        int amount;
        bool logged;
    };
    // The order keeps every spend covered: from 100 the balance goes to 50, 1, 50, 100, 100 and
    // 600. The pairs 49 and 50 mark the edge of logging on both sides of zero.
    const Case cases[] = {{-50, true}, {-49, false}, {49, false}, {50, true}, {0, false}, {500, true}};
    int balance = 100;
    std::size_t logs = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.amount);
        int finished = 0;
        funds->AddTokens(c.amount, [&] { ++finished; }, "wishing_tree");
        EXPECT_EQ(finished, 0) << "never inside the call";
        SettleChain();
        balance += c.amount;
        EXPECT_EQ(finished, 1);
        EXPECT_EQ(Stored("token"), balance);
        EXPECT_EQ(funds->token->text, std::to_string(balance));
        logs += c.logged ? 1 : 0;
        EXPECT_EQ(LogCount(), logs);
    }
    // The log is copied into a local because the reference to its first entry points inside it and
    // must not outlive it.
    docdb::Document log = *store->Get(kLogPath).value.data;
    EXPECT_EQ(docdb::FieldOrNull(log, "user_id").ToText(), kUser);
    EXPECT_EQ(docdb::FieldOrNull(log, "name").ToText(), "Aki");
    const docdb::Map& first = *(*docdb::FieldOrNull(log, "logs").if_list())[0].if_map();
    EXPECT_EQ(docdb::FieldOrNull(first, "event").ToText(), "wishing_tree");
    EXPECT_EQ(docdb::FieldOrNull(first, "type").ToText(), "token_activity");
    EXPECT_EQ(docdb::FieldOrNull(first, "value").ToInt32(), -50);
    // The logged value keeps its sign, and the logged balance is the one after the change: 100 -
    // 50 = 50.
    EXPECT_EQ(docdb::FieldOrNull(first, "balance").ToInt32(), 50);
    EXPECT_TRUE(docdb::FieldOrNull(first, "date").if_timestamp());
    EXPECT_FALSE(ErrorShown());
}

TEST_F(WalletTest, GoldChangesAreNeverLoggedAndZeroRewritesTheBalance) {
    bool finished = false;
    // A change of 0 is not skipped: it runs the whole chain, calls back, and fills the label with
    // the stored 1000.
    funds->AddGold(0, [&] { finished = true; });
    SettleChain();
    EXPECT_TRUE(finished);
    EXPECT_EQ(Stored("gold"), 1000);
    EXPECT_EQ(funds->gold->text, "1000");
    funds->AddGold(-400);
    SettleChain();
    EXPECT_EQ(Stored("gold"), 600);
    EXPECT_EQ(funds->gold->text, "600");
    EXPECT_EQ(LogCount(), 0u);
}

TEST_F(WalletTest, ASpendTheBalanceDoesNotCoverWritesNothing) {
    bool finished = false;
    // Gives the label a known number first, so that an unwanted update after the refusal would
    // show.
    funds->SetToken(100);
    funds->AddTokens(-150, [&] { finished = true; }, "tavern recruit Kaseth");
    SettleChain();
    EXPECT_FALSE(finished);
    EXPECT_EQ(Stored("token"), 100) << "never a negative balance";
    EXPECT_EQ(funds->token->text, "100") << "the label keeps its number";
    EXPECT_EQ(LogCount(), 0u) << "a refused change is not logged";
    EXPECT_EQ(ShownCode(), CodeOf(ErrorCode::FBFS_CantUpdateUser));
}

TEST_F(WalletTest, ErrorPathsChangeNothingAndCallNothingBack) {
    struct Case {
        const char* name;
        std::function<void()> arrange;
        ErrorCode code;
    };
    const Case cases[] = {
        {"device mismatch", [this] { Bind("another-device"); }, ErrorCode::SYS_SINGLE_SESSION_VIOLATION},
        {"failed read", [this] { store->InjectFailure(FailNext(docdb::kOpGet, kUserPath)); },
         ErrorCode::FBFS_CantGetUser},
        {"failed write", [this] { store->InjectFailure(FailNext(docdb::kOpTransaction, kUserPath)); },
         ErrorCode::FBFS_CantUpdateUser},
    };
    // Each change on its own: an injected failure fails one request only.
    const std::function<void(CanvasFunds&, int&)> changes[] = {
        [](CanvasFunds& f, int& finished) { f.AddTokens(-60, [&finished] { ++finished; }, "Buy onigiri"); },
        [](CanvasFunds& f, int& finished) { f.AddGold(-60, [&finished] { ++finished; }); },
    };
    // Both changes ask for 60, which either balance covers, so only the arranged fault can stop
    // them. A token change of that size would also be logged if it got through.
    for (const Case& c : cases) {
        for (const auto& change : changes) {
            SCOPED_TRACE(c.name);
            // The error screen stays up from the round before; hidden first, the code read at the
            // end belongs to this round.
            gameManager->canvasError->gameObject()->SetActive(false);
            Bind(engine::Device::Identifier());
            funds->SetToken(100);
            funds->SetGoldText(1000);
            // Must follow Bind, which would otherwise undo the device mismatch by writing the
            // right identifier again.
            c.arrange();
            int finished = 0;
            change(*funds, finished);
            SettleChain();
            // A second round gives a late write or callback time to appear before the checks that
            // nothing happened.
            SettleChain();
            EXPECT_EQ(finished, 0);
            EXPECT_EQ(Stored("token"), 100);
            EXPECT_EQ(Stored("gold"), 1000);
            EXPECT_EQ(funds->token->text, "100");
            EXPECT_EQ(funds->gold->text, "1000");
            EXPECT_EQ(LogCount(), 0u);
            EXPECT_EQ(ShownCode(), CodeOf(c.code));
            // An injected failure that was not used up would otherwise hit the next round's
            // requests.
            store->ClearInjectedFailures();
        }
    }
}

TEST_F(WalletTest, RefreshShowsTheStoredBalancesAndSortOrderNeedsTheBar) {
    // Written to the store directly, past the funds bar, so the labels can only get these numbers
    // from the refresh.
    ASSERT_TRUE(store->Merge(kUserPath, {{"token", 77}, {"gold", 12345}}).ok());
    funds->RefreshFunds();
    SettleChain();
    EXPECT_EQ(funds->token->text, "77");
    EXPECT_EQ(funds->gold->text, "12345");

    funds->SetFundsSortingOrder(12);
    EXPECT_EQ(funds->SortingOrder(), 12);
    CanvasFunds detached;
    detached.ChangeSortOrder(5);
    EXPECT_EQ(detached.SortingOrder(), std::nullopt) << "no bar object yet: nothing happens";
}

// A second access layer on its own connection to the same file stands for another process
// writing the same user document.
class WalletRaceTest : public WalletTest {
protected:
    void SetUp() override {
        WalletTest::SetUp();
        docdb::SqliteOptions options;
        // The same file the world's store uses, so both connections compete for one user document.
        options.file = world->dataDir() / "docdb.sqlite";
        auto opened = docdb::SqliteStore::Open(std::move(options));
        ASSERT_TRUE(opened.ok()) << opened.message;
        otherStore = std::move(opened.value);
        other = engine::GameObject::Create("OtherProcess")->AddComponent<FirebaseManager>();
        other->UseStore(otherStore.get());
    }
    void TearDown() override {
        // The second access layer holds a plain pointer to otherStore, so the world it lives in is
        // torn down while that store still exists.
        world.reset();
        otherStore.reset();
    }

    // Two connections wait on each other's locks in real time, which the virtual clock does
    // not measure: frames are pumped until the predicate holds or a real minute has passed.
    bool RealUntil(const std::function<bool()>& predicate) {
        auto give_up = std::chrono::steady_clock::now() + std::chrono::minutes(1);
        while (!predicate()) {
            if (std::chrono::steady_clock::now() > give_up) return false;
            Frames(1);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }

    std::unique_ptr<docdb::SqliteStore> otherStore;
    FirebaseManager* other = nullptr;
};

TEST_F(WalletRaceTest, TwoSpendsRacingNeverLeaveANegativeOrLostBalance) {
    int succeeded = 0;
    FirebaseManager::Instance->AddToUserBalance("token", -60, [&](int) { ++succeeded; });
    other->AddToUserBalance("token", -60, [&](int) { ++succeeded; });
    // Waits for both outcomes, one success and one refusal; stopping at the first would leave the
    // other spend still running.
    ASSERT_TRUE(RealUntil([&] { return succeeded == 1 && ErrorShown(); }));
    SettleChain();
    EXPECT_EQ(succeeded, 1) << "only one of two spends of 60 fits a balance of 100";
    // The balance alone proves little: two spends that both read 100 and both wrote 40 would end
    // here too. The count of successes rules that out.
    EXPECT_EQ(Stored("token"), 40);
}

TEST_F(WalletRaceTest, GrantsRacingFromTwoProcessesAllCount) {
    int done = 0;
    for (int i = 0; i < 10; ++i) {
        FirebaseManager::Instance->AddToUserBalance("gold", 5, [&](int) { ++done; });
        other->AddToUserBalance("gold", 7, [&](int) { ++done; });
    }
    // Stopping on an error as well avoids waiting out the full minute, and the message shows how
    // many grants had finished.
    ASSERT_TRUE(RealUntil([&] { return done == 20 || ErrorShown(); })) << done;
    EXPECT_FALSE(engine::DebugLog::Contains("Balance write", engine::LogLevel::Error));
    // That is 1120. A grant overwritten by the other connection would leave the sum 5 or 7 short
    // for each one lost.
    EXPECT_EQ(Stored("gold"), 1000 + 10 * 5 + 10 * 7);
    EXPECT_FALSE(ErrorShown());
}

}  // namespace
}  // namespace backend_test
