// The local saved games: round trip per account, refusals, corrupt and torn files, conflicts.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <random>
#include <string>
#include <string_view>
#include <thread>

#include "ack_pipe.h"
#include "engine/debug_log.h"
#include "engine/main_thread.h"
#include "engine/paths.h"
#include "services/local_saved_games.h"
#include "services/play_games.h"
#include "test_world.h"

namespace {

using services::ConflictResolutionStrategy;
using services::DataSource;
using services::LocalSavedGames;
using services::LocalSignIn;
using services::SavedGameMetadata;
using services::SavedGameStatus;

// Runs main-thread completions until the predicate holds; works without an engine, so forked
// children use it too.
bool DrainUntil(const std::function<bool()>& done) {
    // Draining comes before the test, so a completion that is already queued counts on the first
    // pass. 20000 passes with a sleep of 200 microseconds allow at least 4 seconds before the wait
    // is given up.
    for (int i = 0; i < 20000; ++i) {
        engine::MainThread::Drain();
        if (done()) return true;
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    return false;
}

// Starts as InternalError, so a completion that doesn't arrive reads as a failure and not as an
// opened game.
struct Opened {
    SavedGameStatus status = SavedGameStatus::InternalError;
    SavedGameMetadata metadata;
};

// Turns the asynchronous open into a blocking call: the completion fills a local, and DrainUntil
// runs the main-thread queue until that local is set. The completion captures the local by
// reference, so it has to run before this returns.
Opened Open(services::SavedGameClient& client, const std::string& name,
            ConflictResolutionStrategy strategy = ConflictResolutionStrategy::UseLongestPlaytime) {
    std::optional<Opened> out;
    client.OpenWithAutomaticConflictResolution(name, DataSource::ReadCacheOrNetwork, strategy,
                                               [&](SavedGameStatus s, const SavedGameMetadata& m) { out = {s, m}; });
    // Checked before the first drain. A client that called back from inside the call would already
    // have filled the optional here.
    EXPECT_FALSE(out) << "completion ran inside the call";
    EXPECT_TRUE(DrainUntil([&] { return out.has_value(); }));
    return out.value_or(Opened{});
}

// Copies the bytes out of the callback's reference, so the result can be used after the completion
// has returned. A read that isn't answered yields InternalError with no bytes.
std::pair<SavedGameStatus, std::string> Read(services::SavedGameClient& client, const SavedGameMetadata& m) {
    std::optional<std::pair<SavedGameStatus, std::string>> out;
    client.ReadBinaryData(m, [&](SavedGameStatus s, const std::string& bytes) { out = {{s, bytes}}; });
    EXPECT_TRUE(DrainUntil([&] { return out.has_value(); }));
    return out.value_or(std::make_pair(SavedGameStatus::InternalError, std::string()));
}

Opened Commit(services::SavedGameClient& client, const SavedGameMetadata& m, std::string bytes,
              std::string description = "Last saved: now", std::chrono::milliseconds played = {}) {
    std::optional<Opened> out;
    services::SavedGameMetadataUpdate update;
    update.description = std::move(description);
    // A zero played time leaves the delta unset, which is how the tests commit without reporting
    // any play time.
    if (played.count() != 0) update.playedTimeDelta = played;
    client.CommitUpdate(m, update, std::move(bytes), [&](SavedGameStatus s, const SavedGameMetadata& r) { out = {s, r}; });
    EXPECT_TRUE(DrainUntil([&] { return out.has_value(); }));
    return out.value_or(Opened{});
}

// Opens, commits and returns the committed metadata, or fails the test.
SavedGameMetadata Save(services::SavedGameClient& client, const std::string& name, const std::string& bytes) {
    // Uses EXPECT and not ASSERT, because ASSERT returns from the function without a value and
    // this one returns metadata. A failed open therefore still goes on to the commit, which then
    // fails too.
    Opened opened = Open(client, name);
    EXPECT_EQ(opened.status, SavedGameStatus::Success);
    Opened committed = Commit(client, opened.metadata, bytes);
    EXPECT_EQ(committed.status, SavedGameStatus::Success);
    return committed.metadata;
}

// googletest builds a new fixture for each test, so the folder, the account and the client start
// afresh. The main-thread queue and the debug log are reached through static calls and outlive a
// test, which is why SetUp resets them.
class SavedGamesTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Drops completions that an earlier test may have left queued; they could refer to locals
        // that no longer exist.
        engine::MainThread::Clear();
        engine::DebugLog::SetEcho(false);
        engine::DebugLog::ClearRecent();
        accounts.SignInAs("aki@example.com");
    }
    // The path follows the account signed in at the moment of the call. A missing file and an
    // empty file both give an empty string, so a test that depends on the content has to check for
    // that first.
    std::string FileText() { return engine::ReadFile(client.FileOf("kv_sav")).value_or(""); }

    testing_support::TempDir dir;
    LocalSignIn accounts;
    // Built from the two members above it. Members are initialized in declaration order and
    // destroyed in reverse, so the client must stay last.
    LocalSavedGames client{accounts, dir.path()};
};

TEST_F(SavedGamesTest, CommitsAndReadsBackPerAccount) {
    Opened fresh = Open(client, "kv_sav");
    ASSERT_EQ(fresh.status, SavedGameStatus::Success);
    EXPECT_TRUE(fresh.metadata.isOpen);
    // Version 0 marks a game that has not been committed yet; opening it succeeds, and reading it
    // gives empty bytes instead of an error.
    EXPECT_EQ(fresh.metadata.version, 0);
    EXPECT_EQ(Read(client, fresh.metadata), std::make_pair(SavedGameStatus::Success, std::string()));

    // The explicit length keeps the zero byte, where a plain C string would end. 22 bytes are 12
    // of JSON, the zero, 0xff, the 7 of " binary" and the literal's own closing zero, so the round
    // trip covers bytes that are not text.
    std::string bytes("{\"slot0\":\"\"}\0\xff binary", 22);
    Opened committed = Commit(client, fresh.metadata, bytes, "Last saved: 12/30/2026 7:05:09 AM");
    ASSERT_EQ(committed.status, SavedGameStatus::Success);
    EXPECT_EQ(committed.metadata.version, 1);
    // A commit closes the handle, so the metadata it returns can't be used for another read or
    // commit without a new open.
    EXPECT_FALSE(committed.metadata.isOpen);

    Opened again = Open(client, "kv_sav");
    EXPECT_EQ(again.metadata.description, "Last saved: 12/30/2026 7:05:09 AM");
    EXPECT_EQ(again.metadata.version, 1);
    EXPECT_EQ(Read(client, again.metadata).second, bytes);

    // The address picks the folder, ignoring letter case, and never appears in a path.
    EXPECT_EQ(client.FileOf("kv_sav").parent_path(), client.AccountFolder("AKI@Example.com"));
    // Looks for a part of the address in the whole path, folder included.
    EXPECT_EQ(client.FileOf("kv_sav").string().find("example"), std::string::npos);
    accounts.SignInAs("ren@example.com");
    Opened other = Open(client, "kv_sav");
    // The same game name under a second account starts at version 0 again, which shows that the
    // first account's save isn't visible there.
    EXPECT_EQ(other.metadata.version, 0);
    EXPECT_EQ(Read(client, other.metadata).second, "");
}

TEST_F(SavedGamesTest, RefusesWithoutAccountOrWithBadInput) {
    // One name for each rule: empty, a slash, a climb to the parent folder, a space, and one
    // character too many. Together with the name of 100 characters below, the last one pins the
    // length limit at exactly 100.
    for (std::string name : {std::string(), std::string("a/b"), std::string("../kv_sav"), std::string("kv sav"),
                             std::string(101, 'a')}) {
        EXPECT_EQ(Open(client, name).status, SavedGameStatus::BadInputError) << name;
    }
    EXPECT_EQ(Open(client, std::string(100, 'a')).status, SavedGameStatus::Success);

    SavedGameMetadata never;
    // A handle this client has not given out. It must be refused as bad input even though the
    // account is signed in.
    never.handle = 999;
    EXPECT_EQ(Read(client, never).first, SavedGameStatus::BadInputError);
    EXPECT_EQ(Commit(client, never, "x").status, SavedGameStatus::BadInputError);

    Opened opened = Open(client, "kv_sav");
    EXPECT_EQ(Commit(client, opened.metadata, "one").status, SavedGameStatus::Success);
    // The metadata still says it is open, since the caller holds a copy. The client has to keep
    // its own record of open handles to refuse the second commit.
    EXPECT_EQ(Commit(client, opened.metadata, "two").status, SavedGameStatus::BadInputError) << "handle consumed";

    Opened discarded = Open(client, "kv_sav");
    client.Discard(discarded.metadata);
    EXPECT_EQ(Read(client, discarded.metadata).first, SavedGameStatus::BadInputError);

    // This handle is valid when the account signs out, so the errors below come from the missing
    // account and not from the handle.
    Opened beforeSignOut = Open(client, "kv_sav");
    accounts.SignOut({});
    EXPECT_EQ(Read(client, beforeSignOut.metadata).first, SavedGameStatus::AuthenticationError);
    EXPECT_EQ(Commit(client, beforeSignOut.metadata, "three").status, SavedGameStatus::AuthenticationError);
    EXPECT_EQ(Open(client, "kv_sav").status, SavedGameStatus::AuthenticationError);
    accounts.SignInAs("aki@example.com");
    // Still "one": neither the commit on the used handle nor the one after the sign-out reached
    // the file.
    EXPECT_EQ(Read(client, Open(client, "kv_sav").metadata).second, "one");
}

// Makes each operation fail once by script and compares the whole file before and after, so a
// changed header would be noticed as well as changed bytes.
TEST_F(SavedGamesTest, InjectedFailuresTouchNoFile) {
    Save(client, "kv_sav", "good");
    const std::string before = FileText();
    struct Case {
        unsigned ops;
        SavedGameStatus status;
    } cases[] = {
        {LocalSavedGames::kOpOpen, SavedGameStatus::InternalError},
        {LocalSavedGames::kOpRead, SavedGameStatus::AuthenticationError},
        {LocalSavedGames::kOpCommit, SavedGameStatus::InternalError},
    };
    for (const Case& c : cases) {
        // Set before the open in all three cases. For the read and commit cases the open must
        // still succeed, so a failure may be spent only by the operation it names.
        client.InjectFailure(c.ops, c.status);
        Opened opened = Open(client, "kv_sav");
        if (c.ops == LocalSavedGames::kOpOpen) {
            EXPECT_EQ(opened.status, c.status);
            // A failed open gives no handle to go on with.
            continue;
        }
        ASSERT_EQ(opened.status, SavedGameStatus::Success);
        if (c.ops == LocalSavedGames::kOpRead) EXPECT_EQ(Read(client, opened.metadata).first, c.status);
        else EXPECT_EQ(Commit(client, opened.metadata, "lost").status, c.status);
    }
    EXPECT_EQ(FileText(), before);
    EXPECT_EQ(Read(client, Open(client, "kv_sav").metadata).second, "good") << "each failure was used once";
}

TEST_F(SavedGamesTest, UnwritableFolderIsAnInternalError) {
    Opened opened = Open(client, "kv_sav");
    // The file written next needs an existing parent folder.
    std::filesystem::create_directories(dir.path());
    // A regular file takes the path where the account's folder belongs, so the folder can't be
    // made and the commit has no place to write.
    ASSERT_TRUE(engine::WriteFileAtomic(client.AccountFolder("aki@example.com"), "a file, not a folder"));
    EXPECT_EQ(Commit(client, opened.metadata, "x").status, SavedGameStatus::InternalError);
}

// For each kind of damage, the read, the commit and a new open must all report CorruptData, and
// the damaged file must stay as it is byte for byte.
TEST_F(SavedGamesTest, CorruptFileIsReportedAndNeverReplaced) {
    Save(client, "kv_sav", "{\"slot0\":\"good\"}");
    const std::string good = FileText();
    // FileText gives an empty string for a missing file; without this check the damage functions
    // would work on nothing, and calling back() on an empty string is undefined.
    ASSERT_FALSE(good.empty());
    struct Case {
        const char* what;
        // Each function takes the good text by value, so it can change its copy and the next case
        // starts from undamaged text. The truncated header keeps the first line, its newline and 9
        // more characters. The flipped byte changes one bit and leaves the length alone, so a
        // check of the size would not notice it.
        std::function<std::string(std::string)> damage;
    } cases[] = {
        {"garbage", [](std::string) { return std::string("not a saved game"); }},
        {"empty", [](std::string) { return std::string(); }},
        {"truncated bytes", [](std::string t) { return t.substr(0, t.size() - 1); }},
        {"truncated header", [](std::string t) { return t.substr(0, t.find('\n') + 10); }},
        {"flipped byte", [](std::string t) { t.back() ^= 0x20; return t; }},
        {"header not JSON", [](std::string t) { return t.replace(t.find('{'), 1, "["); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Puts the good file back first, because the case before left a damaged one that could not
        // be opened.
        ASSERT_TRUE(engine::WriteFileAtomic(client.FileOf("kv_sav"), good));
        // Opened while the file is still good. The handle is therefore valid, and the errors below
        // show that read and commit look at the file again rather than trust what the open saw.
        Opened opened = Open(client, "kv_sav");
        ASSERT_EQ(opened.status, SavedGameStatus::Success);
        const std::string damaged = c.damage(good);
        ASSERT_TRUE(engine::WriteFileAtomic(client.FileOf("kv_sav"), damaged));

        EXPECT_EQ(Read(client, opened.metadata).first, SavedGameStatus::CorruptData);
        EXPECT_EQ(Commit(client, opened.metadata, "would replace").status, SavedGameStatus::CorruptData);
        EXPECT_EQ(Open(client, "kv_sav").status, SavedGameStatus::CorruptData);
        EXPECT_EQ(FileText(), damaged) << "the damaged copy is kept for recovery";
    }
}

// Two handles are opened on the same version and committed one after the other. The second commit
// finds that the file has moved on, and the strategy given at the open decides whose bytes stay.
TEST_F(SavedGamesTest, ConflictStrategiesPickTheSurvivor) {
    struct Case {
        ConflictResolutionStrategy strategy;
        // Where the strategy ignores play time, the loser is given the longer one: 5 hours don't
        // save "first" under UseMostRecentlySaved, nor "second" under UseOriginal.
        std::chrono::milliseconds firstPlayed, secondPlayed;
        SavedGameStatus secondStatus;
        const char* survivor;
    } cases[] = {
        {ConflictResolutionStrategy::UseMostRecentlySaved, std::chrono::hours(5), {}, SavedGameStatus::Success, "second"},
        {ConflictResolutionStrategy::UseOriginal, {}, std::chrono::hours(5), SavedGameStatus::Conflict, "first"},
        {ConflictResolutionStrategy::UseLongestPlaytime, std::chrono::minutes(1), std::chrono::minutes(2),
         SavedGameStatus::Success, "second"},
        {ConflictResolutionStrategy::UseLongestPlaytime, std::chrono::minutes(2), std::chrono::minutes(1),
         SavedGameStatus::Conflict, "first"},
    };
    int n = 0;
    for (const Case& c : cases) {
        // A new name for each case, so the versions start from 0 every time.
        const std::string name = "game" + std::to_string(n++);
        Save(client, name, "base");
        Opened a = Open(client, name, c.strategy);
        // Opened before the first commit, so both handles are based on version 1. Opening it after
        // that commit would leave no conflict to resolve.
        Opened b = Open(client, name, c.strategy);
        ASSERT_EQ(Commit(client, a.metadata, "first", "A", c.firstPlayed).status, SavedGameStatus::Success);
        Opened second = Commit(client, b.metadata, "second", "B", c.secondPlayed);
        EXPECT_EQ(second.status, c.secondStatus) << name;
        Opened now = Open(client, name);
        EXPECT_EQ(Read(client, now.metadata).second, c.survivor) << name;
        // The base save is version 1 and the first commit version 2. A second commit that wins
        // makes 3; one that loses reports Conflict and adds no version, so 2 stays.
        EXPECT_EQ(now.metadata.version, c.secondStatus == SavedGameStatus::Success ? 3 : 2) << name;
    }
}

TEST_F(SavedGamesTest, LeftoverTemporaryFileOfACrashedCommitIsIgnored) {
    Save(client, "kv_sav", "previous slots");
    // What a commit killed before its rename leaves behind: a partial file beside the target.
    auto temp = client.FileOf("kv_sav");
    // Appends to the file name itself; the / operator would make a folder level instead.
    temp += ".tmp4242";
    ASSERT_TRUE(engine::WriteFileAtomic(temp, "KVSAVE1\n{\"name\":\"kv_sav\",\"descr"));
    Opened opened = Open(client, "kv_sav");
    ASSERT_EQ(opened.status, SavedGameStatus::Success);
    EXPECT_EQ(Read(client, opened.metadata).second, "previous slots");
    // The stale neighbour must not stand in the way of the next commit either.
    EXPECT_EQ(Commit(client, opened.metadata, "next slots").status, SavedGameStatus::Success);
    EXPECT_EQ(Read(client, Open(client, "kv_sav").metadata).second, "next slots");
}

// An open clears away the temporary files of its own game and leaves those of others, whose
// writers might still be at work.
TEST_F(SavedGamesTest, LeftoverTemporaryFilesAreRemovedAtTheNextOpen) {
    Save(client, "kv_sav", "previous slots");
    const auto file = client.FileOf("kv_sav");
    const auto folder = file.parent_path();
    std::vector<std::filesystem::path> leftovers;
    // Names with a number alone and names with a number and a counter; both forms have to be
    // recognized as leftovers.
    for (const char* suffix : {".tmp4242", ".tmp4242-0", ".tmp17-3"}) {
        leftovers.push_back(file);
        leftovers.back() += suffix;
        ASSERT_TRUE(engine::WriteFileAtomic(leftovers.back(), "KVSAVE1\n{\"name\":\"kv_sav\""));
    }
    const auto otherSave = folder / "kv_other.kvsave.tmp4242";
    ASSERT_TRUE(engine::WriteFileAtomic(otherSave, "another saved game's"));

    ASSERT_EQ(Open(client, "kv_sav").status, SavedGameStatus::Success);
    for (const auto& leftover : leftovers) EXPECT_FALSE(std::filesystem::exists(leftover)) << leftover;
    EXPECT_TRUE(std::filesystem::exists(otherSave)) << "only the opened saved game's leftovers go";
    EXPECT_TRUE(std::filesystem::exists(file));
}

TEST_F(SavedGamesTest, FilesAndFoldersAreTheOwnersAlone) {
    // The root lies two levels below the temporary folder and doesn't exist yet, so the client has
    // to create each level itself, and the modes checked below are the ones it chose.
    LocalSavedGames fresh{accounts, dir.path() / "data" / "saved_games"};
    Save(fresh, "kv_sav", "slots");
    namespace fs = std::filesystem;
    const auto file = fresh.FileOf("kv_sav");
    // perms::all covers the nine read, write and execute bits. The mask drops bits such as
    // set-group-ID, which a folder may inherit from its parent.
    auto mode = [](const fs::path& p) { return fs::status(p).permissions() & fs::perms::all; };
    EXPECT_EQ(mode(file), fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_EQ(mode(file.parent_path() / "kv_sav.lock"), fs::perms::owner_read | fs::perms::owner_write);
    // Climbs from the account's folder through saved_games and data, and stops before the
    // temporary folder, whose mode isn't the client's doing.
    for (fs::path folder = file.parent_path(); folder != dir.path(); folder = folder.parent_path())
        EXPECT_EQ(mode(folder), fs::perms::owner_all) << folder;
}

// A child commits numbered payloads as fast as it can until it is killed, acknowledging each
// finished commit's number on `acks` when it is given.
[[noreturn]] void CommitForever(const std::filesystem::path& root, int writer, int count,
                                testing_support::AckPipe* acks = nullptr) {
    if (acks) acks->BecomeWriter();
    LocalSignIn accounts("aki@example.com");
    // Naming the address in the constructor doesn't sign it in; without this call the open would
    // be refused with AuthenticationError.
    accounts.SignInAs("aki@example.com");
    LocalSavedGames client(accounts, root);
    for (int i = 0; i < count; ++i) {
        // With several writers another process may commit between this open and the commit below.
        // UseMostRecentlySaved lets the later one win with Success; another strategy could answer
        // Conflict and end the child with code 3.
        Opened opened = Open(client, "kv_sav", ConflictResolutionStrategy::UseMostRecentlySaved);
        // Each failure has its own exit code: 2 for the open, 3 for the commit, 4 for the
        // acknowledgement. _exit leaves without running the exit handlers or flushing the output
        // buffers inherited from the test process.
        if (opened.status != SavedGameStatus::Success) _exit(2);
        std::string payload = "writer " + std::to_string(writer) + " commit " + std::to_string(i) + " ";
        // Both length and fill letter follow from the number, so a mix of two commits doesn't pass
        // for either. Commit 30 carries 4096 + 30 = 4126 letters 'e', since 30 % 26 is 4.
        payload += std::string(static_cast<std::size_t>(4096 + i % 977), static_cast<char>('a' + i % 26));
        if (Commit(client, opened.metadata, payload).status != SavedGameStatus::Success) _exit(3);
        // Sent after the commit has reported Success. Acknowledging earlier would let the parent
        // count a commit that the kill then prevented.
        if (acks && !acks->Ack(i)) _exit(4);
    }
    _exit(0);
}

// The commit number a payload of CommitForever carries; -2 when it carries none.
long long CommitNumber(const std::string& bytes) {
    constexpr std::string_view kPrefix = "writer 0 commit ";
    // rfind with position 0 can match only at the start, so this is a prefix test.
    if (bytes.rfind(kPrefix, 0) != 0) return -2;
    try {
        // stoll stops at the space after the number: "writer 0 commit 12 mmm" gives 12, and the
        // seed gives -1. Text without a number, or one out of range, throws and becomes -2.
        return std::stoll(bytes.substr(kPrefix.size()));
    } catch (const std::exception&) {
        return -2;
    }
}

// Kills a writer at a random moment in each of 6 rounds and then reads the file as a new start
// would. The bytes must be one complete commit, and no older than the last one acknowledged.
TEST_F(SavedGamesTest, KilledWriterLeavesAWholeVersion) {
    Save(client, "kv_sav", "writer 0 commit -1 seed");
    // The fixed seed repeats the same delays on every run, though the point in a commit where the
    // kill lands still depends on scheduling.
    std::mt19937 random(12345);
    for (int round = 0; round < 6; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        testing_support::AckPipe acks;
        ASSERT_TRUE(acks.ok());
        pid_t child = fork();
        ASSERT_GE(child, 0);
        // 1 << 30 commits are more than the child can finish before the kill. CommitForever
        // doesn't return, so the child can't run on into the rest of the test.
        if (child == 0) CommitForever(dir.path(), 0, 1 << 30, &acks);
        const auto killed =
            acks.KillAfterFirst(child, std::chrono::microseconds(std::uniform_int_distribution<int>(500, 30000)(random)));
        // An acknowledged first commit means that this round's writer has replaced whatever the
        // round before left in the file, so the numbers compared below belong to the same count
        // from 0.
        ASSERT_GE(killed.first, 0) << "the writer acknowledges its first commit";
        EXPECT_TRUE(killed.bySignal) << "the writer died of the signal, not of an error";
        const std::int64_t acked = killed.last;
        Opened opened = Open(client, "kv_sav");
        ASSERT_EQ(opened.status, SavedGameStatus::Success);
        auto [readStatus, bytes] = Read(client, opened.metadata);
        ASSERT_EQ(readStatus, SavedGameStatus::Success);
        const long long number = CommitNumber(bytes);
        EXPECT_GE(number, acked) << "every acknowledged commit is kept";
        // The child may have finished a commit and been killed before it could acknowledge it. It
        // starts no further commit until the acknowledgement is sent, so the file can be ahead by
        // one at most.
        EXPECT_LE(number, acked + 1) << "at most the one commit in flight";
        // Rebuilds the length from the number: 16 for the prefix, the digits, a space, and the
        // letters. For number 1000 that is 16 + 4 + 1 + 4096 + 23 = 5140.
        EXPECT_EQ(bytes.size(), 16 + std::to_string(number).size() + 1 + 4096 + number % 977) << "a whole version";
    }
}

TEST_F(SavedGamesTest, ProcessesCommittingTogetherLoseNoVersion) {
    constexpr int kWriters = 3, kCommits = 40;
    Save(client, "kv_sav", "seed");
    std::vector<pid_t> children;
    // All writers are started before any is waited for, so that their commits overlap.
    for (int w = 0; w < kWriters; ++w) {
        pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) CommitForever(dir.path(), w, kCommits);
        children.push_back(child);
    }
    for (pid_t child : children) {
        int status = 0;
        waitpid(child, &status, 0);
        // Code 0 means the child finished all 40 commits; an error code or a death by signal fails
        // here.
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    // The seed is version 1 and each commit adds one: 1 + 3 * 40 = 121. Two processes that both
    // built on the same version without noticing would leave a smaller number.
    EXPECT_EQ(Open(client, "kv_sav").metadata.version, 1 + kWriters * kCommits);
}

TEST(PlayGamesTest, LocalStandInsAreInstalledByDefault) {
    testing_support::TempDir dir;
    // Set before Reset and before the services are first used, because the last check expects the
    // saves below this folder.
    engine::Paths::SetDataDir(dir.path());
    services::PlayGames::Reset();
    ASSERT_NE(services::PlayGames::LocalAccounts(), nullptr);
    ASSERT_NE(services::PlayGames::LocalSaves(), nullptr);
    EXPECT_FALSE(services::PlayGames::Accounts().SignedInEmail());
    services::PlayGames::LocalAccounts()->SignInAs("aki@example.com");
    // Two levels up from the file: past the account's folder to the root of the saves.
    EXPECT_EQ(services::PlayGames::LocalSaves()->FileOf("kv_sav").parent_path().parent_path(),
              dir.path() / "saved_games");
    // The services are shared by the whole process; this keeps the signed-in account from reaching
    // later tests.
    services::PlayGames::Reset();
}

}  // namespace
