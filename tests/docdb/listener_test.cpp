// Live document listeners inside one process, and the trimming of the change log.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <atomic>
#include <mutex>
#include <thread>

#include "docdb_test_util.h"
#include "store_backends.h"
#include "engine/main_thread.h"

namespace docdb_test {
namespace {

using namespace docdb;

// Collects what a listener receives; safe to fill from the store's thread.
struct Received {
    // Guards items, which the store's thread may fill while the test polls size().
    std::mutex mutex;
    std::vector<Result<Snapshot>> items;

    SnapshotCallback Callback() {
        // Captures this, so a Received has to outlive the listener that it feeds.
        return [this](const Result<Snapshot>& r) {
            std::lock_guard lock(mutex);
            items.push_back(r);
        };
    }
    std::size_t size() {
        std::lock_guard lock(mutex);
        return items.size();
    }
    // The "turn" of each snapshot: -1 for a missing document, -2 for an error.
    std::vector<std::int64_t> Turns() {
        std::lock_guard lock(mutex);
        std::vector<std::int64_t> out;
        for (const auto& r : items)
            out.push_back(!r.ok() ? -2 : !r.value.exists() ? -1 : FieldOrNull(*r.value.data, "turn").ToInt64());
        return out;
    }
};

std::int64_t CountRows(const std::filesystem::path& file, const std::string& sql) {
    sqlite3* raw = nullptr;
    sqlite3_open(file.c_str(), &raw);
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(raw, sql.c_str(), -1, &st, nullptr);
    // Gives -1 when the statement fails or returns no row. Each call uses a new connection, so it
    // sees what the store has committed to the file.
    std::int64_t n = sqlite3_step(st) == SQLITE_ROW ? sqlite3_column_int64(st, 0) : -1;
    sqlite3_finalize(st);
    sqlite3_close(raw);
    return n;
}

void Exec(const std::filesystem::path& file, const std::string& sql) {
    sqlite3* raw = nullptr;
    sqlite3_open(file.c_str(), &raw);
    // The store may be writing at the same moment, so wait for the lock instead of failing at
    // once.
    sqlite3_busy_timeout(raw, 5000);
    EXPECT_EQ(sqlite3_exec(raw, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK) << sql;
    sqlite3_close(raw);
}

class ListenerTest : public ::testing::TestWithParam<BackendKind> {
protected:
    void SetUp() override {
        // Drops work that an earlier test left in the process-wide queue, before this test's store
        // can add its own.
        engine::MainThread::Clear();
        store_ = backend_->Open();
        ASSERT_TRUE(store_);
    }
    // Declared before store_, so the store is destroyed first and its backend is still there while
    // it closes.
    std::unique_ptr<StoreBackend> backend_ = MakeBackend(GetParam());
    std::unique_ptr<Store> store_;
};

INSTANTIATE_TEST_SUITE_P(Stores, ListenerTest, ::testing::ValuesIn(BackendsWithRemote()),
                         [](const auto& info) { return BackendName(info.param); });

// The SQLite store's own log, read from its file.
class SqliteListenerTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::MainThread::Clear();
        store_ = OpenStore(dir_.File());
        ASSERT_TRUE(store_);
    }
    // Members are destroyed in reverse order, so the store closes its file before the folder is
    // removed.
    ScratchDir dir_;
    std::unique_ptr<SqliteStore> store_;
};

TEST_P(ListenerTest, EverySuccessiveWriteArrivesOnceInOrder) {
    Received got;
    ListenerHandle h = store_->Listen("rooms/r1", got.Callback());
    // Waits for the snapshot of the still missing document, which becomes the leading -1. Writing
    // earlier could let the listener start at a later turn.
    ASSERT_TRUE(PumpMainUntil([&] { return got.size() == 1; }));
    for (int turn = 1; turn <= 100; ++turn) {
        ASSERT_TRUE(store_->Set("rooms/r1", {{"turn", turn}}).ok());
        // Changes to another document must not reach this listener; one would spoil both the count
        // and the order.
        ASSERT_TRUE(store_->Merge("rooms/other", {{"turn", turn}}).ok());
    }
    ASSERT_TRUE(store_->Delete("rooms/r1").ok());
    // 1 initial snapshot + 100 writes + 1 deletion = 102.
    ASSERT_TRUE(PumpMainUntil([&] { return got.size() == 102; }));

    std::vector<std::int64_t> want{-1};
    for (int turn = 1; turn <= 100; ++turn) want.push_back(turn);
    want.push_back(-1);
    EXPECT_EQ(got.Turns(), want);
    // Below any version counted from 0, so the snapshot of the missing document passes too. After
    // that each version must be strictly higher, the deletion's included.
    std::int64_t last = -1;
    for (const auto& r : got.items) {
        EXPECT_GT(r.value.version, last);
        last = r.value.version;
        EXPECT_EQ(r.value.path, "rooms/r1");
        EXPECT_EQ(r.value.id, "r1");
    }
    h.Remove();
}

TEST_P(ListenerTest, FirstSnapshotIsTheCurrentState) {
    ASSERT_TRUE(store_->Set("users/a", {{"turn", 7}}).ok());
    Received got;
    auto h = store_->Listen("users/a", got.Callback(), Delivery::StoreThread);
    std::thread::id caller = std::this_thread::get_id();
    ASSERT_TRUE(PumpMainUntil([&] { return got.size() == 1; }));
    EXPECT_EQ(got.Turns(), std::vector<std::int64_t>{7});
    // The snapshot carries the version of the stored document, so a reader can match the two.
    EXPECT_EQ(got.items[0].value.version, store_->Get("users/a").value.version);
    // Written on the store's thread, read here.
    std::atomic<std::thread::id> deliveredOn{};
    auto h2 = store_->Listen("users/a", [&](const Result<Snapshot>&) { deliveredOn = std::this_thread::get_id(); },
                             Delivery::StoreThread);
    // A default thread id stands for no delivery yet, since it equals the id of no running thread.
    ASSERT_TRUE(PumpMainUntil([&] { return deliveredOn.load() != std::thread::id{}; }));
    EXPECT_NE(deliveredOn.load(), caller);
    h.Remove();
    h2.Remove();
}

TEST_P(ListenerTest, RemoveStopsDelivery) {
    Received a, b;
    // Declared before Listen is called, so the callback can refer to the handle and remove its own
    // listener during a delivery.
    ListenerHandle ha;
    ha = store_->Listen("rooms/r1", [&](const Result<Snapshot>& r) {
        a.Callback()(r);
        // The third snapshot is turn 2, after the initial state and turn 1.
        if (a.size() == 3) ha.Remove();
    });
    auto hb = store_->Listen("rooms/r1", b.Callback());
    ASSERT_TRUE(PumpMainUntil([&] { return a.size() == 1 && b.size() == 1; }));
    for (int turn = 1; turn <= 10; ++turn) ASSERT_TRUE(store_->Set("rooms/r1", {{"turn", turn}}).ok());
    // The second listener gets the initial state plus ten turns. Its 11th shows that the later
    // writes were delivered, so a count of 3 for the first one is not just a delay.
    ASSERT_TRUE(PumpMainUntil([&] { return b.size() == 11; }));
    EXPECT_EQ(a.size(), 3u);
    EXPECT_FALSE(ha.IsActive());
    EXPECT_TRUE(hb.IsActive());

    // Removed before its first snapshot ran: nothing is delivered at all.
    Received c;
    auto hc = store_->Listen("rooms/r1", c.Callback());
    hc.Remove();
    // A second Remove on the same handle must do nothing.
    hc.Remove();
    ASSERT_TRUE(store_->Set("rooms/r1", {{"turn", 11}}).ok());
    // The active listener acts as a marker: once it has turn 11, that write has gone through
    // delivery.
    ASSERT_TRUE(PumpMainUntil([&] { return b.size() == 12; }));
    // The condition never holds, so this simply keeps the queue running for 50 ms in case a late
    // snapshot turns up.
    PumpMainUntil([] { return false; }, std::chrono::milliseconds(50));
    EXPECT_EQ(c.size(), 0u);
    hb.Remove();
    // A handle that was never attached to a listener accepts Remove as well.
    ListenerHandle().Remove();
}

TEST_P(ListenerTest, RefusedRegistrationsReportOnce) {
    Received bad, injected;
    // "rooms" names a collection, not a document, so the path itself is refused.
    auto h1 = store_->Listen("rooms", bad.Callback());
    // Set after the first Listen call, so the two errors have separate causes and the statuses
    // below can tell them apart.
    store_->InjectFailure({kOpListen, "rooms/", Status::Unavailable, "offline", 1});
    auto h2 = store_->Listen("rooms/r1", injected.Callback());
    ASSERT_TRUE(PumpMainUntil([&] { return bad.size() == 1 && injected.size() == 1; }));
    EXPECT_EQ(bad.items[0].status, Status::InvalidArgument);
    EXPECT_EQ(injected.items[0].status, Status::Unavailable);
    EXPECT_FALSE(h1.IsActive());
    EXPECT_FALSE(h2.IsActive());
    // A refused listener must stay silent even when its document changes later.
    ASSERT_TRUE(store_->Set("rooms/r1", {{"turn", 1}}).ok());
    PumpMainUntil([] { return false; }, std::chrono::milliseconds(50));
    EXPECT_EQ(injected.size(), 1u);
}

TEST_P(ListenerTest, HandlesOutliveTheStore) {
    Received got;
    auto h = store_->Listen("rooms/r1", got.Callback());
    ASSERT_TRUE(PumpMainUntil([&] { return got.size() == 1; }));
    // The store goes away while the listener is still registered; the handle must then cope with
    // Remove and report itself inactive.
    store_.reset();
    h.Remove();
    EXPECT_FALSE(h.IsActive());
}

TEST_F(SqliteListenerTest, LogIsTrimmedOnceEveryWatcherHasPassedIt) {
    const auto file = dir_.File();
    const char* count = "SELECT count(*) FROM changes";
    for (int i = 0; i < 200; ++i) ASSERT_TRUE(store_->Set("users/a", {{"turn", i}}).ok());
    // Fewer than 64 of the 200 entries may remain. The bound is not zero because trimming need not
    // follow each write.
    EXPECT_LT(CountRows(file, count), 64) << "with no listener the log is trimmed as writes go";

    // Another process's live watcher (seen only through its row) holds the log after its cursor.
    std::int64_t last = CountRows(file, "SELECT max(seq) FROM changes");
    // The row holds the watcher's name, its cursor and a heartbeat in milliseconds since the
    // epoch. The current time makes it count as alive.
    Exec(file, "INSERT INTO listener_cursors VALUES('ghost', " + std::to_string(last) + ", " +
                   std::to_string(std::chrono::duration_cast<std::chrono::milliseconds>(
                                                   std::chrono::system_clock::now().time_since_epoch())
                                                   .count()) + ")");
    for (int i = 0; i < 200; ++i) ASSERT_TRUE(store_->Set("users/a", {{"turn", i}}).ok());
    // Only entries after the cursor are counted, because those up to it may be trimmed. All 200
    // new ones must still be there.
    EXPECT_GE(CountRows(file, "SELECT count(*) FROM changes WHERE seq > " + std::to_string(last)), 200);

    // Once its heartbeat is older than the expiry it counts as dead and its hold goes.
    Exec(file, "UPDATE listener_cursors SET heartbeat=0 WHERE watcher='ghost'");
    // Trimming happens as writes go, so the expired hold shows only after more of them.
    for (int i = 0; i < 64; ++i) ASSERT_TRUE(store_->Set("users/a", {{"turn", i}}).ok());
    EXPECT_LT(CountRows(file, count), 64);
    // The dead watcher's row has to go too, not just its hold on the log.
    EXPECT_EQ(CountRows(file, "SELECT count(*) FROM listener_cursors"), 0);

    // A live listener here holds it until its heartbeat reports that it has passed.
    Received got;
    auto h = store_->Listen("users/a", got.Callback(), Delivery::StoreThread);
    ASSERT_TRUE(PumpMainUntil([&] { return got.size() == 1; }));
    for (int i = 0; i < 100; ++i) ASSERT_TRUE(store_->Set("users/a", {{"turn", i}}).ok());
    ASSERT_TRUE(PumpMainUntil([&] { return got.size() == 101; }));
    // The cursor in the file moves with the heartbeat, some time after delivery, so the row count
    // is polled.
    EXPECT_TRUE(PumpMainUntil([&] { return CountRows(file, count) < 10; }, std::chrono::seconds(10)));
    h.Remove();
    // Removing the last listener also clears its cursor row, though not necessarily before Remove
    // returns.
    EXPECT_TRUE(PumpMainUntil([&] { return CountRows(file, "SELECT count(*) FROM listener_cursors") == 0; }));
}

// Another process holding the write lock past the busy timeout is a passing state: a
// listener registered meanwhile waits for the file rather than ending.
TEST_F(SqliteListenerTest, ABusyFileDelaysARegistrationWithoutEndingIt) {
    SqliteOptions options;
    // Much shorter than the 400 ms pause below, so the registration runs past its timeout while
    // the lock is held.
    options.busy_timeout = std::chrono::milliseconds(50);
    const auto file = dir_.File("busy.sqlite");
    auto store = OpenStore(file, options);
    ASSERT_TRUE(store);
    // Written before the lock is taken, so the delayed first snapshot has turn 1 to report.
    ASSERT_TRUE(store->Set("rooms/r1", {{"turn", 1}}).ok());
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &other), SQLITE_OK);
    // Takes the write lock at once, without changing anything, and holds it until the COMMIT
    // below.
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);

    Received got;
    auto h = store->Listen("rooms/r1", got.Callback(), Delivery::StoreThread);
    PumpMainUntil([] { return false; }, std::chrono::milliseconds(400));
    // The message is built only if something arrived, since items[0] does not exist otherwise.
    EXPECT_EQ(got.size(), 0u) << (got.size() ? got.items[0].message : "");
    EXPECT_TRUE(h.IsActive());

    EXPECT_EQ(sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(other);
    // Nothing registers again: the same listener gets its first snapshot once the lock is free.
    ASSERT_TRUE(PumpMainUntil([&] { return got.size() == 1; }));
    ASSERT_TRUE(store->Set("rooms/r1", {{"turn", 2}}).ok());
    ASSERT_TRUE(PumpMainUntil([&] { return got.size() == 2; }));
    // Turn 1 appears once, so waiting for the file caused no duplicate, and the next write follows
    // as usual.
    EXPECT_EQ(got.Turns(), (std::vector<std::int64_t>{1, 2}));
    EXPECT_TRUE(h.IsActive());
    h.Remove();
}

}  // namespace
}  // namespace docdb_test
