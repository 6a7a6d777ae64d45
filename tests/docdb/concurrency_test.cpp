// Threads and processes on one store (each kind): no lost update, one winner, every version
// seen; and a writer killed at any moment leaves a sound SQLite file.
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <mutex>
#include <random>
#include <set>
#include <thread>

#include "docdb_test_util.h"
#include "store_backends.h"

namespace docdb_test {
namespace {

using namespace docdb;

// Races writers on one store of each backend kind, then kills a writer mid-commit and checks what
// the file still holds. The parameterized tests start threads on a shared store, or fork children
// that each open their own store after the fork. Children cannot report through GoogleTest, so
// they hand results back as exit codes, which the parent collects before it opens a store and
// reads the final state. The kill test adds a pipe on which the writer acknowledges each finished
// commit, which gives the parent a lower bound for what must have survived.
std::int64_t Field(Store& s, const std::string& path, const char* name) {
    auto got = s.Get(path);
    if (!got.ok() || !got.value.exists()) return -1;
    return FieldOrNull(*got.value.data, name).ToInt64(-1);
}

// Forks `n` children that wait on `go`, run `body(i)` and exit with its result; returns
// their exit codes once all have ended.
std::vector<int> RunChildren(int n, const std::function<int(int)>& body) {
    // Created before the forks, so each child inherits both ends and has to close the one it does
    // not use.
    Pipe go;
    std::vector<pid_t> pids;
    for (int i = 0; i < n; ++i)
        pids.push_back(Fork([&, i] {
            // While a child holds its own copy of the write end, its read could never see the pipe
            // closed by the parent.
            go.CloseWrite();
            go.WaitSignal();
            return body(i);
        }));
    go.CloseRead();
    // A byte in a pipe goes to one reader only, so n children need n signals. Sending them after
    // the last fork lets the children start close together.
    for (int i = 0; i < n; ++i) go.Signal();
    std::vector<int> codes;
    // Waits in fork order, so codes[i] is the result of child i, whichever ended first.
    for (pid_t pid : pids) codes.push_back(WaitExit(pid));
    return codes;
}

class Concurrency : public ::testing::TestWithParam<BackendKind> {};

TEST_P(Concurrency, EightThreadsOfIncrementsLoseNothing) {
    auto backend = MakeBackend(GetParam());
    auto store = backend->Open();
    ASSERT_TRUE(store);
    std::vector<std::jthread> threads;
    for (int t = 0; t < 8; ++t)
        threads.emplace_back([&, t] {
            for (int i = 0; i < 1000; ++i) {
                // Odd threads increment the top-level n and even threads the nested hits.n, so
                // each counter gets 4 threads x 1000 = 4000 increments while both share one
                // document.
                Outcome o = t % 2 ? store->Merge("counters/c", {{"n", Increment(1)}})
                                  : store->Commit({{WriteKind::Merge, "counters/c", {{"hits", Map{{"n", Increment(1)}}}}}});
                // A failed assertion returns from this lambda only. The other threads run on, and
                // the totals below then miss their mark as well.
                ASSERT_TRUE(o.ok()) << o.message;
            }
        });
    // Destroying a jthread joins it, so all the increments are finished before the document is
    // read.
    threads.clear();
    auto doc = *store->Get("counters/c").value.data;
    EXPECT_EQ(FieldOrNull(doc, "n"), Value(4000));
    EXPECT_EQ(*FindPath(doc, "hits.n"), Value(4000));
}

TEST_P(Concurrency, FourProcessesOfIncrementsLoseNothing) {
    auto backend = MakeBackend(GetParam());
    // The parent has no store open here; each child opens its own after the fork.
    auto codes = RunChildren(4, [&](int p) {
        auto store = backend->Open();
        if (!store) return 10;
        for (int i = 0; i < 1000; ++i) {
            // Half start from a missing document through merges, half update the field.
            Outcome o = p % 2 ? store->Merge("counters/c", {{"n", Increment(1)}})
                              : store->Update("counters/c", {{"n", Increment(1)}});
            // Update refuses a missing document, which can happen until some child has created it.
            // Falling back to Merge keeps each pass at one increment, so the total is 4 x 1000
            // whichever child comes first.
            if (o.status == Status::NotFound) o = store->Merge("counters/c", {{"n", Increment(1)}});
            if (!o.ok()) return 11;
        }
        return 0;
    });
    EXPECT_EQ(codes, std::vector<int>(4, 0));
    auto store = backend->Open();
    ASSERT_TRUE(store);
    EXPECT_EQ(Field(*store, "counters/c", "n"), 4000);
}

TEST_P(Concurrency, ArrayUnionsFromFourProcessesKeepEachTokenOnce) {
    auto backend = MakeBackend(GetParam());
    auto codes = RunChildren(4, [&](int p) {
        auto store = backend->Open();
        if (!store) return 10;
        for (int k = 0; k < 100; ++k) {
            // The first token, such as "p2-17", is unique to one process and pass. The other two
            // are the same in all 400 merges and must end up stored once each.
            List tokens{"p" + std::to_string(p) + "-" + std::to_string(k), "common", Map{{"b", 2}, {"a", 1}}};
            if (!store->Merge("guilds/g1", {{"z_activities", ArrayUnion(tokens)}}).ok()) return 11;
        }
        return 0;
    });
    EXPECT_EQ(codes, std::vector<int>(4, 0));
    auto store = backend->Open();
    ASSERT_TRUE(store);
    auto guild = store->Get("guilds/g1");
    ASSERT_TRUE(guild.ok() && guild.value.exists());
    const List& got = *FieldOrNull(*guild.value.data, "z_activities").if_list();
    // 400 unique tokens, plus "common", plus the map.
    EXPECT_EQ(got.size(), 4u * 100 + 2);
    std::set<std::string> texts;
    for (const Value& v : got)
        if (v.if_text()) texts.insert(*v.if_text());
    // The map is not text, so 401 distinct strings remain. Together with the size check this rules
    // out a duplicate hiding a lost token.
    EXPECT_EQ(texts.size(), 4u * 100 + 1);
}

TEST_P(Concurrency, TwoProcessesRacingForARoomMakeOneWinner) {
    auto backend = MakeBackend(GetParam());
    constexpr int kRooms = 30;
    {
        // The inner scope closes this store before RunChildren forks.
        auto store = backend->Open();
        ASSERT_TRUE(store);
        for (int r = 0; r < kRooms; ++r)
            ASSERT_TRUE(store->Set("pvp_rooms/r" + std::to_string(r), {{"host", "h"}, {"guest", ""}}).ok());
    }
    auto codes = RunChildren(2, [&](int p) {
        auto store = backend->Open();
        if (!store) return 200;
        // The number of wins travels back as the exit code. It is at most 30, so it cannot be
        // confused with the error codes 200 and 201.
        int won = 0;
        for (int r = 0; r < kRooms; ++r) {
            std::string room = "pvp_rooms/r" + std::to_string(r);
            Outcome o = store->RunTransaction(
                [&](Transaction& t) {
                    auto got = t.Get(room);
                    if (!got.ok()) return got.outcome();
                    // The guest is read inside the transaction, so the decision to take the room
                    // and the write depend on the same state. If both children see an empty guest,
                    // only one of them may commit on that basis.
                    if (!FieldOrNull(*got.value.data, "guest").ToText().empty())
                        return Outcome{Status::Aborted, "room is full"};
                    t.Merge(room, {{"guest", "c" + std::to_string(p)}});
                    return Outcome{};
                },
                {.max_attempts = 20});
            // Aborted is the expected result for the child that finds the room taken; another
            // failure ends the child with 201.
            if (o.ok()) ++won;
            else if (o.status != Status::Aborted) return 201;
        }
        return won;
    });
    ASSERT_EQ(codes.size(), 2u);
    // A room won twice would raise the sum above 30, and a room nobody won would lower it.
    EXPECT_EQ(codes[0] + codes[1], kRooms);
    auto store = backend->Open();
    ASSERT_TRUE(store);
    int byFirst = 0;
    for (int r = 0; r < kRooms; ++r) {
        std::string guest = FieldOrNull(*store->Get("pvp_rooms/r" + std::to_string(r)).value.data, "guest").ToText();
        EXPECT_TRUE(guest == "c0" || guest == "c1") << guest;
        byFirst += guest == "c0";
    }
    // Compares what child 0 believes it won with what is stored. A win overwritten by the other
    // child would pass the sum in some mixes but fail here.
    EXPECT_EQ(byFirst, codes[0]);
}

TEST_P(Concurrency, ListenerInAnotherProcessSeesEveryVersionInOrder) {
    auto backend = MakeBackend(GetParam());
    constexpr int kTurns = 300;
    Pipe go;
    // Forked before the parent opens its store; the child opens its own once it is signalled.
    pid_t writer = Fork([&] {
        go.CloseWrite();
        go.WaitSignal();
        auto store = backend->Open();
        if (!store) return 10;
        for (int turn = 1; turn <= kTurns; ++turn) {
            if (!store->Set("pvp_rooms/r1", {{"turn", turn}}).ok()) return 11;
            // Writes to a second document fall between the watched ones, so the listener has to
            // skip them without losing its place.
            if (!store->Merge("pvp_rooms/noise", {{"turn", turn}}).ok()) return 12;
        }
        return 0;
    });
    go.CloseRead();

    auto store = backend->Open();
    ASSERT_TRUE(store);
    std::mutex mutex;
    std::vector<std::int64_t> turns;
    auto h = store->Listen(
        "pvp_rooms/r1",
        [&](const Result<Snapshot>& r) {
            std::lock_guard lock(mutex);
            // A missing document counts as 0 and an error as -2, so a clean run reads 0, 1, 2 up
            // to 300.
            turns.push_back(!r.ok() ? -2 : !r.value.exists() ? 0 : FieldOrNull(*r.value.data, "turn").ToInt64());
        },
        Delivery::StoreThread);
    auto count = [&] {
        std::lock_guard lock(mutex);
        return turns.size();
    };
    // The writer is held back until the first snapshot has arrived. Otherwise the listener could
    // start at a later turn, and the leading 0 would be missing.
    ASSERT_TRUE(PumpMainUntil([&] { return count() == 1; }));
    go.Signal();
    EXPECT_EQ(WaitExit(writer), 0);
    // One initial snapshot plus 300 turns. The last ones may arrive after the writer has exited,
    // hence the wait.
    EXPECT_TRUE(PumpMainUntil([&] { return count() == kTurns + 1; }));
    h.Remove();
    std::vector<std::int64_t> want;
    for (int turn = 0; turn <= kTurns; ++turn) want.push_back(turn);
    std::lock_guard lock(mutex);
    EXPECT_EQ(turns, want);
}

INSTANTIATE_TEST_SUITE_P(Stores, Concurrency, ::testing::ValuesIn(AllBackends()),
                         [](const auto& info) { return BackendName(info.param); });

std::string IntegrityCheck(const std::filesystem::path& file) {
    sqlite3* raw = nullptr;
    sqlite3_open(file.c_str(), &raw);
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(raw, "PRAGMA integrity_check", -1, &st, nullptr);
    // A sound file yields the single row "ok". No row at all gives "?", which fails the comparison
    // too. The text is copied here because finalizing the statement frees it.
    std::string out = sqlite3_step(st) == SQLITE_ROW ? reinterpret_cast<const char*>(sqlite3_column_text(st, 0)) : "?";
    sqlite3_finalize(st);
    sqlite3_close(raw);
    return out;
}

// Ties length and letter to gen, so a pad from another generation shows up. Lengths run from 100
// to 5099: gen 200 gives 100 + 7400 % 5000 = 2500 times 's'. Needs gen to be zero or more.
std::string Pad(std::int64_t gen) { return std::string(static_cast<std::size_t>(100 + gen * 37 % 5000), char('a' + gen % 26)); }

TEST(Crashes, WriterKilledAtRandomMomentsLeavesOldOrNewState) {
    ScratchDir dir;
    const auto file = dir.File();
    {
        auto store = OpenStore(file);
        ASSERT_TRUE(store);
        ASSERT_TRUE(store->Commit({{WriteKind::Set, "crash/a", {{"gen", 0}, {"pad", Pad(0)}}},
                                   {WriteKind::Set, "crash/b", {{"gen", 0}}},
                                   {WriteKind::Set, "crash/c", {{"count", 0}}}})
                        .ok());
        // The same query runs again after each kill, to compare its ordering data with the
        // documents.
        ASSERT_TRUE(store->RunQuery(Query("crash").OrderBy("gen", Direction::Descending)).ok());
    }
    // A fixed seed repeats the same delays in each run, though the moment of the kill still varies
    // with scheduling.
    std::mt19937 rng(20240501);
    for (int round = 0; round < 10; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        Pipe acks;
        pid_t writer = Fork([&] {
            acks.CloseRead();
            auto store = OpenStore(file);
            if (!store) return 10;
            // Continues from the stored generation, so count keeps equal to gen across rounds. The
            // loop has no end of its own: the writer stops by the kill or by an error code.
            for (std::int64_t gen = Field(*store, "crash/a", "gen") + 1;; ++gen) {
                Outcome o = store->Commit({{WriteKind::Set, "crash/a", {{"gen", gen}, {"pad", Pad(gen)}}},
                                           {WriteKind::Merge, "crash/b", {{"gen", gen}}},
                                           {WriteKind::Update, "crash/c", {{"count", Increment(1)}}}});
                if (!o.ok()) return 11;
                // Sent only after the commit has returned. So few bytes go into a pipe in one
                // piece, so the parent never reads half a number. If the pipe is full the writer
                // blocks here, with still just one commit unacknowledged.
                if (write(acks.write_end(), &gen, sizeof gen) != sizeof gen) return 12;
            }
        });
        // Without this the draining loop below would wait forever, because the parent itself would
        // keep the pipe open.
        acks.CloseWrite();
        std::int64_t acked = -1, gen = 0;
        // Blocks until one commit is done, so the kill never lands while the store is still being
        // opened. A writer that fails early closes the pipe, and the read returns 0.
        ASSERT_EQ(read(acks.read_end(), &acked, sizeof acked), static_cast<ssize_t>(sizeof acked))
            << "the writer acknowledges its first write";
        std::this_thread::sleep_for(std::chrono::microseconds(rng() % 100'000));
        kill(writer, SIGKILL);
        // Reaping the child first means that nothing more can enter the pipe. The loop then drains
        // it to the end and keeps the last acknowledged generation.
        EXPECT_EQ(WaitExit(writer), -2) << "the writer died of the signal, not of an error";
        while (read(acks.read_end(), &gen, sizeof gen) == sizeof gen) acked = gen;

        // The first connection after the kill, so SQLite recovers from whatever journal the writer
        // left as part of this check.
        EXPECT_EQ(IntegrityCheck(file), "ok");
        auto store = OpenStore(file);
        ASSERT_TRUE(store);
        auto a = store->Get("crash/a");
        ASSERT_TRUE(a.ok()) << a.message;
        std::int64_t now = FieldOrNull(*a.value.data, "gen").ToInt64();
        EXPECT_GE(now, acked) << "every acknowledged write is there";
        // With 41 acknowledged, 41 and 42 are both valid: the kill may fall between the commit of
        // 42 and its acknowledgement.
        EXPECT_LE(now, acked + 1) << "at most the one write in flight";
        EXPECT_EQ(FieldOrNull(*a.value.data, "pad"), Value(Pad(now)));
        EXPECT_EQ(Field(*store, "crash/b", "gen"), now) << "a batch is all or nothing";
        // Both started at 0 and each batch raises both by one, so a half-applied or repeated batch
        // would separate them.
        EXPECT_EQ(Field(*store, "crash/c", "count"), now);
        auto top = store->RunQuery(Query("crash").OrderBy("gen", Direction::Descending));
        ASSERT_TRUE(top.ok());
        // crash/c has no gen field and so stays out of the ordering; a and b must both appear with
        // the current value.
        ASSERT_EQ(top.value.size(), 2u);
        EXPECT_EQ(FieldOrNull(*top.value[0].data, "gen"), Value(now));
        EXPECT_EQ(FieldOrNull(*top.value[1].data, "gen"), Value(now));
    }
}

}  // namespace
}  // namespace docdb_test
