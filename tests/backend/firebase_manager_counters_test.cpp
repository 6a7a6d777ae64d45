// Currency, counter, preset and daily reset operations, through the real store and server clock.
#include <gtest/gtest.h>

#include "backend/server_time.h"
#include "economy/shop_operations.h"
#include "game_world.h"
#include "pvp/pvp_operations.h"

using namespace testing_support;

namespace save_test {
namespace {

using docdb::Document;
using docdb::Map;
using namespace std::chrono_literals;

// Checks that balances, counters, presets and the daily reset stay correct when operations
// overlap, come from two clients or run on the wrong device. Tests seed the user document, start
// operations on the shared access object or on the shop and PvP wrappers around it, wait until the
// callbacks report, and then read the stored document back. Concurrency tests add a second client
// with its own connection to the same database file. This constant is the day number handed to the
// offline arena wins, which makes them count towards one day's cap.
constexpr int kArenaDay = 20818;

class CountersTest : public GameWorld {
public:
    CountersTest() : GameWorld(kServices) {}
    void SetUp() override {
        Play();
        SeedUserDocument();
    }
    // The pointer refers to a static copy of the document that the next call overwrites, so use it
    // before calling At or IntAt again. A missing path gives null.
    const docdb::Value* At(const char* path) {
        static docdb::Document last;
        last = UserDoc();
        return docdb::FindPath(last, path);
    }
    int IntAt(const char* path) {
        const docdb::Value* v = At(path);
        // An unlikely number stands for a missing field, so that absence is not mistaken for a
        // stored 0.
        return v ? v->ToInt32() : -12345;
    }
    // A second client of the same account on its own connection to the same store file.
    FirebaseManager* SecondClient() {
        docdb::SqliteOptions options;
        options.file = world->dataDir() / "docdb.sqlite";
        auto opened = docdb::SqliteStore::Open(options);
        EXPECT_TRUE(opened.ok());
        secondStore = std::move(opened.value);
        auto* client = engine::GameObject::Create("SecondClient")->AddComponent<FirebaseManager>();
        // The client gets a raw pointer while the fixture keeps ownership, so secondStore has to
        // live as long as the client uses it.
        client->UseStore(secondStore.get());
        return client;
    }
    // A destructor body runs before members are destroyed, so the world, with the second client in
    // it, goes while secondStore still exists. Left to the base class, the world would be torn
    // down after the store its client points to.
    ~CountersTest() override { world.reset(); }

    std::unique_ptr<docdb::SqliteStore> secondStore;
};

TEST_F(CountersTest, CurrencyBalancesAreClampedToTheirRange) {
    struct Case {
        int stored;
        int amount;
        int expected;
    } cases[] = {{10, 5, 15}, {999990, 20, 999999}, {10, -30, 0}, {0, 999999, 999999}, {5, 2147483647, 999999}};
    for (const Case& c : cases) {
        // The merge replaces just this member of metadata, which is why reward_rolls can still be
        // checked after the loop.
        ASSERT_TRUE(store->Merge(UserPath(), {{"metadata", Map{{"event_lantern", c.stored}}}}).ok());
        std::optional<int> reported;
        access->AddCurrency("event_lantern", c.amount, [&](int b) { reported = b; });
        EXPECT_TRUE(Until([&] { return reported.has_value(); }));
        EXPECT_EQ(reported, c.expected) << c.stored << " + " << c.amount;
        EXPECT_EQ(IntAt("metadata.event_lantern"), c.expected);
    }
    std::optional<int> missing;
    // No balance is stored under this name, and that reads as 0 rather than as an error.
    access->GetCurrencyBalance("event.with.dots", [&](int b) { missing = b; });
    EXPECT_TRUE(Until([&] { return missing.has_value(); }));
    EXPECT_EQ(missing, 0);
    EXPECT_EQ(IntAt("metadata.reward_rolls"), 3) << "other metadata members stay";
}

TEST_F(CountersTest, LimitedEventCoinBelongsToOneEvent) {
    auto coin = [&] {
        std::optional<std::pair<std::string, int>> got;
        access->GetLimitedEventCoin([&](std::string e, int a) { got = {e, a}; });
        EXPECT_TRUE(Until([&] { return got.has_value(); }));
        // If no callback came, the fallback pair matches no expected value, so the comparison
        // fails as well.
        return got.value_or(std::make_pair(std::string("?"), -1));
    };
    EXPECT_EQ(coin(), std::make_pair(std::string(), 0));
    struct Case {
        const char* event;
        int amount;
        int expected;
    } cases[] = {{"A", 40, 40}, {"A", 5, 45}, {"B", 7, 7}, {"A", 1, 1}};
    for (const Case& c : cases) {
        // Put back in each round to show that every one of these grants removes the older field,
        // not just the first.
        ASSERT_TRUE(store->Merge(UserPath(), {{"metadata", Map{{"event_coin", 99}}}}).ok());
        std::optional<int> reported;
        access->AddLimitedEventCoin(c.event, c.amount, [&](int n) { reported = n; });
        EXPECT_TRUE(Until([&] { return reported.has_value(); }));
        EXPECT_EQ(reported, c.expected);
        EXPECT_EQ(coin(), std::make_pair(std::string(c.event), c.expected));
        EXPECT_FALSE(At("metadata.event_coin")) << "the older field goes";
    }
}

// Grants started together (two results, or two processes) both count: each adds to the
// count as its own transaction reads it, not to a count read before the other's write.
TEST_F(CountersTest, EventGrantsStartedTogetherAllCount) {
    ASSERT_TRUE(store->Merge(UserPath(), {{"metadata", Map{{"event_lantern", 10}}}}).ok());
    int called = 0;
    // All six grants start before any waiting. The lantern must end at 10 + 3 * 5 = 25 and the
    // event coin, which starts with nothing stored, at 3 * 2 = 6; a lost update would leave less.
    for (int i = 0; i < 3; ++i) access->AddCurrency("event_lantern", 5, [&](int) { ++called; });
    for (int i = 0; i < 3; ++i) access->AddLimitedEventCoin("A", 2, [&](int) { ++called; });
    EXPECT_TRUE(Until([&] { return called == 6; }));
    EXPECT_EQ(IntAt("metadata.event_lantern"), 25);
    EXPECT_EQ(IntAt("metadata.limited_event_coin.amount"), 6);
}

TEST_F(CountersTest, TalentPointsGoThroughTheDeviceCheckAndHideTheOverlay) {
    // Removes the seeded field, so the grant has to start from an absent value.
    ASSERT_TRUE(store->Update(UserPath(), {{"tp", docdb::DeleteField()}}).ok());
    std::optional<int> balance;
    bool loadingAtCallback = true;
    access->AddTp(12, [&](int b) {
        balance = b;
        // Sampled inside the callback, because a check after the wait could not tell whether the
        // overlay was hidden before or after the caller was told.
        loadingAtCallback = LoadingShown();
    });
    EXPECT_TRUE(LoadingShown()) << "the device check shows it";
    EXPECT_TRUE(Until([&] { return balance.has_value(); }));
    EXPECT_EQ(balance, 12) << "a missing tp counts as 0";
    EXPECT_FALSE(loadingAtCallback);
    EXPECT_EQ(IntAt("tp"), 12);
}

TEST_F(CountersTest, TalentPointGrantsStartedTogetherBothCountAndAnOverdrawIsRefused) {
    ASSERT_TRUE(store->Merge(UserPath(), {{"tp", 10}}).ok());
    std::vector<int> balances;
    access->AddTp(3, [&](int b) { balances.push_back(b); });
    access->AddTp(4, [&](int b) { balances.push_back(b); });
    EXPECT_TRUE(Until([&] { return balances.size() == 2; }));
    EXPECT_EQ(IntAt("tp"), 17) << "neither grant wrote over the other";
    bool spent = false;
    // 17 - 20 would be negative. Unlike AddCurrency, which clamps at 0, this operation refuses the
    // change: an error is shown, the callback stays silent and the balance is kept.
    access->AddTp(-20, [&](int) { spent = true; });
    EXPECT_TRUE(Until([&] { return ErrorShown(); }));
    EXPECT_FALSE(spent);
    EXPECT_EQ(IntAt("tp"), 17);
}

TEST_F(CountersTest, SimpleWritesAndLists) {
    int done = 0;
    auto count = [&] { ++done; };
    ShopOperations(*access).SaveWishingTreeCount(4, count);
    ShopOperations(*access).AddVipCard("Chunin", count);
    // Adding a value a second time still calls back, so five calls give five callbacks, but the
    // list keeps a single entry.
    ShopOperations(*access).AddVipCard("Chunin", count);
    ShopOperations(*access).AddRedeemedCode("SPRING", count);
    ShopOperations(*access).AddRedeemedCode("SPRING", count);
    EXPECT_TRUE(Until([&] { return done == 5; }));
    const Document doc = UserDoc();
    EXPECT_EQ(docdb::FindPath(doc, "metadata.wishing_tree")->ToInt32(), 4);
    // The seeded coin count of 9 shows that saving the wishing tree count left its neighbours in
    // metadata alone.
    EXPECT_EQ(docdb::FindPath(doc, "metadata.pvp_coin")->ToInt32(), 9);
    EXPECT_EQ(doc.at("vip_cards"), docdb::Value(docdb::List{"Chunin"}));
    EXPECT_EQ(doc.at("redeemed_codes"), docdb::Value(docdb::List{"SPRING"}));

    // The redeemed code needs the document, and what follows it runs only once it is written.
    ASSERT_TRUE(store->Delete(UserPath()).ok());
    bool called = false;
    ShopOperations(*access).AddRedeemedCode("LATE", [&] { called = true; });
    Settle();
    EXPECT_FALSE(called);
    EXPECT_FALSE(Doc(UserPath()));
    EXPECT_FALSE(ErrorShown());
}

TEST_F(CountersTest, GearPresetsNeedTheirMap) {
    auto presets = [&] {
        // The outer optional tells whether the callback ran, the inner one whether there are
        // presets.
        std::optional<std::optional<FirebaseManager::GearPresets>> got;
        access->GetGearPresets([&](auto p) { got = p; });
        EXPECT_TRUE(Until([&] { return got.has_value(); }));
        return got.value_or(std::nullopt);
    };
    ASSERT_TRUE(store->Merge(UserPath(), {{"gear_preset_active", 2}}).ok());
    EXPECT_FALSE(presets()) << "the active index alone is not enough";
    const Map gear{{"weapon_id", 3}, {"hair_color", "#FFFFFFFF"}};
    // The second preset is an empty map and must come back as an empty document, not be left out.
    ASSERT_TRUE(store->Merge(UserPath(), {{"gear_presets", Map{{"p1", gear}, {"p2", Map{}}}}}).ok());
    auto got = presets();
    ASSERT_TRUE(got);
    EXPECT_EQ(got->first, 2);
    EXPECT_EQ(got->second, (std::map<std::string, Document>{{"p1", gear}, {"p2", {}}}));
}

TEST_F(CountersTest, PvpCountersCreateTheirMaps) {
    int done = 0;
    auto count = [&] { ++done; };
    SetBalance("level", OfflinePvpWin::kMinLevel);
    PvpOperations(*access).RecordOfflinePvpWin(kArenaDay, count);
    PvpOperations(*access).AddOfflinePvpLoss(count);
    PvpOperations(*access).IncrementOnlinePvpWins(count);
    PvpOperations(*access).AddOnlinePvpLoss(count);
    // A negative amount spends rolls: the seeded 3 - 2 leaves 1.
    ShopOperations(*access).AddRewardRolls(-2, count);
    EXPECT_TRUE(Until([&] { return done == 5; }));
    // One offline win raises both savings and wins, and is also counted in a separate field
    // together with its day. The maps did not have to exist beforehand.
    EXPECT_EQ(UserDoc().at("offline_pvp"), docdb::Value(Map{{"savings", 1}, {"wins", 1}, {"losses", 1}}));
    EXPECT_EQ(UserDoc().at(OfflinePvpWin::kTodayField), docdb::Value(Map{{"day", kArenaDay}, {"wins", 1}}));
    EXPECT_EQ(UserDoc().at("online_pvp"), docdb::Value(Map{{"wins", 1}, {"losses", 1}}));
    EXPECT_EQ(IntAt("metadata.reward_rolls"), 1);

    // The last argument limits the failure to one transaction under users/.
    store->InjectFailure({docdb::kOpTransaction, "users/", docdb::Status::Unavailable, "injected", 1});
    bool called = false;
    PvpOperations(*access).IncrementOnlinePvpWins([&] { called = true; });
    Settle();
    Settle();
    EXPECT_FALSE(called) << "a failed increment is only logged";
    EXPECT_FALSE(ErrorShown());
    EXPECT_EQ(IntAt("online_pvp.wins"), 1);
}

// The arena's wins are counted up to the day's cap however many are posted.
TEST_F(CountersTest, TwoClientsIncrementingLoseNothing) {
    FirebaseManager* other = SecondClient();
    constexpr int kEach = 40;
    SetBalance("level", OfflinePvpWin::kMinLevel);
    int done = 0;
    auto count = [&] { ++done; };
    for (int i = 0; i < kEach; ++i) {
        // Calls of both clients are interleaved without waiting, so their transactions compete for
        // the same document.
        for (FirebaseManager* client : {static_cast<FirebaseManager*>(access), other}) {
            PvpOperations(*client).AddPvpCoin(2, count);
            ShopOperations(*client).AddRewardRolls(1, count);
            PvpOperations(*client).IncrementOnlinePvpWins(count);
            PvpOperations(*client).RecordOfflinePvpWin(kArenaDay, count);
        }
    }
    // Coins, rolls and online wins call back every time: 2 clients * 40 rounds * 3 = 240. Offline
    // wins call back just up to the daily cap, so waiting for all 320 calls would never end.
    EXPECT_TRUE(Until([&] { return done == 2 * kEach * 3 + OfflinePvpWin::kDailyCap; }, 120));
    // Lets the offline wins beyond the cap finish too, so that one wrongly counted would show in
    // the checks below.
    Settle();
    // 9 seeded + 80 grants of 2 = 169 coins; in the same way the rolls reach 3 + 80 = 83.
    EXPECT_EQ(IntAt("metadata.pvp_coin"), 9 + 2 * kEach * 2);
    EXPECT_EQ(IntAt("metadata.reward_rolls"), 3 + 2 * kEach);
    EXPECT_EQ(IntAt("online_pvp.wins"), 2 * kEach);
    EXPECT_EQ(IntAt("offline_pvp.wins"), OfflinePvpWin::kDailyCap);
    EXPECT_EQ(IntAt("offline_pvp.savings"), OfflinePvpWin::kDailyCap);
}

// What the title screen does with the reset operations when a character enters: first use
// or 18 hours since the stored reset, claimed so that only one client runs it.
struct Entry {
    bool finished = false;
    bool reset = false;
};

// Reads the stored reset time, then the server's time, and claims the reset if enough hours lie
// between them. The steps run in callbacks that hold references to client and entry, so both must
// live until finished is set.
void Enter(FirebaseManager& client, Entry& entry) {
    client.CheckDailyReset([&client, &entry](GameUtility::DateTime stored, bool hadStored) {
        if (!hadStored) {
            entry.reset = true;  // the first-use write was this client's
            entry.finished = true;
            return;
        }
        ServerTime::Get([&client, &entry, stored](GameUtility::DateTime now) {
            // The distance counts in either direction. The cast drops the fraction, so 17 hours 59
            // minutes counts as 17 and is still too early.
            auto hours = std::chrono::duration_cast<std::chrono::hours>(now > stored ? now - stored : stored - now);
            if (hours.count() < 18) {
                entry.finished = true;
                return;
            }
            // Both clients can reach this point with the same stored time. Passing that time along
            // lets the claim be tied to it, and the answer tells whether this client won.
            client.ClaimDailyReset(stored, now, [&entry](bool claimed) {
                entry.reset = claimed;
                entry.finished = true;
            });
        });
    });
}

TEST_F(CountersTest, DailyResetRunsOncePerServerDayAcrossClients) {
    FirebaseManager* other = SecondClient();
    auto enterBoth = [&] {
        Entry a, b;
        // Both entries start before either is awaited, so they race for the reset. The returned
        // sum is the number of winners: 1 when a reset is due, 0 when not, and 2 would mean it ran
        // twice.
        Enter(*access, a);
        Enter(*other, b);
        EXPECT_TRUE(Until([&] { return a.finished && b.finished; }));
        return int(a.reset) + int(b.reset);
    };
    ASSERT_TRUE(store->Merge(UserPath(), {{"metadata", Map{{"event_lantern", 7}}}}).ok());
    SetServerTime(Utc(2024, 3, 1, 23));
    EXPECT_EQ(enterBoth(), 1) << "first use";
    EXPECT_EQ(UserDoc().at("last_daily_reset"), docdb::Value(docdb::Timestamp::FromDateTime(Utc(2024, 3, 1, 23))));
    // The day's refill lands with the reset time, in the winner's one write.
    EXPECT_EQ(IntAt("metadata.reward_rolls"), 5);
    EXPECT_EQ(IntAt("metadata.ninja_tower_energy"), 3);
    EXPECT_EQ(IntAt("metadata.event_lantern"), 7) << "other metadata members stay";

    ASSERT_TRUE(store->Merge(UserPath(), {{"metadata", Map{{"reward_rolls", 1}}}}).ok());  // the day's rolls spent
    // 23:00 plus 90 minutes is 00:30 on the next date. The gap counts as 1 hour, below 18, which
    // shows that a change of date alone triggers nothing.
    AdvanceServerTime(90min);  // past midnight, a new calendar day, 1.5 hours later
    EXPECT_EQ(enterBoth(), 0);
    EXPECT_EQ(IntAt("metadata.reward_rolls"), 1) << "no reset, no refill";
    // Now 17:00 on 2 March, exactly 18 hours after the reset; the test is "less than 18", so the
    // boundary itself qualifies.
    AdvanceServerTime(16h + 30min);  // 18 hours after the reset
    EXPECT_EQ(enterBoth(), 1);
    EXPECT_EQ(UserDoc().at("last_daily_reset"), docdb::Value(docdb::Timestamp::FromDateTime(Utc(2024, 3, 2, 17))));
    EXPECT_EQ(IntAt("metadata.reward_rolls"), 5);
    // Measured from the new reset at 17:00, just one hour has passed.
    AdvanceServerTime(1h);
    EXPECT_EQ(enterBoth(), 0);
}

TEST_F(CountersTest, CheckDailyResetStoresTheFirstTimeAndReportsItLater) {
    SetServerTime(Utc(2024, 3, 1, 23, 30));
    std::optional<std::pair<GameUtility::DateTime, bool>> got;
    access->CheckDailyReset([&](GameUtility::DateTime t, bool f) { got = {t, f}; });
    EXPECT_TRUE(Until([&] { return got.has_value(); }));
    // On first use the reported time is the one just written, and false says that nothing was
    // stored before.
    EXPECT_EQ(got, std::make_pair(Utc(2024, 3, 1, 23, 30), false));

    // Even 25 hours later the check just reports; replacing an old time is left to
    // ClaimDailyReset.
    AdvanceServerTime(25h);
    got.reset();
    access->CheckDailyReset([&](GameUtility::DateTime t, bool f) { got = {t, f}; });
    EXPECT_TRUE(Until([&] { return got.has_value(); }));
    EXPECT_EQ(got, std::make_pair(Utc(2024, 3, 1, 23, 30), true)) << "the stored time, not now";

}

// Every currency change is refused on a device the document is not bound to, before any
// write: only the takeover of the binding lands.
TEST_F(CountersTest, SecondDeviceChangesNoCurrency) {
    struct Case {
        const char* name;
        std::function<void(FirebaseManager&, bool&)> start;
    } cases[] = {
        {"AddTp", [](FirebaseManager& f, bool& c) { f.AddTp(5, [&c](int) { c = true; }); }},
        {"AddCurrency", [](FirebaseManager& f, bool& c) { f.AddCurrency("event_lantern", 5, [&c](int) { c = true; }); }},
        {"AddLimitedEventCoin",
         [](FirebaseManager& f, bool& c) { f.AddLimitedEventCoin("A", 5, [&c](int) { c = true; }); }},
        {"AddRewardRolls", [](FirebaseManager& f, bool& c) { ShopOperations(f).AddRewardRolls(5, [&c] { c = true; }); }},
        {"AddPvpCoin", [](FirebaseManager& f, bool& c) { PvpOperations(f).AddPvpCoin(5, [&c] { c = true; }); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Seeded anew for each case, since the refused call before it has already moved the
        // binding to this device and the next would otherwise be allowed.
        SeedUserDocument("another-device");
        gameManager->canvasError->gameObject()->SetActive(false);
        Document before = UserDoc();
        bool called = false;
        c.start(*access, called);
        Settle();
        Settle();
        EXPECT_FALSE(called);
        EXPECT_EQ(ShownCode(), CodeOf(ErrorCode::SYS_SINGLE_SESSION_VIOLATION));
        // The expected document is the old one with this device's identifier, so comparing whole
        // documents catches a stray write to any field.
        before["device_id"] = engine::Device::Identifier();
        EXPECT_EQ(UserDoc(), before) << "nothing but the binding changed";
    }
}

}  // namespace
}  // namespace save_test
