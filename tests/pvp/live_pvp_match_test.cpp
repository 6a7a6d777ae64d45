// Two real game processes meet in one room and write signals as fast as they can: each sees
// every version of the room, both sides' writes and its own, once and in commit order.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "game_processes.h"
#include "peer_processes.h"

using namespace testing_support;

namespace {

// Signals written by each side; both sides together commit twice as many, and that is the number
// each process waits to see.
constexpr int kSignals = 40;

// One room version as a process reported it. `key` is the write's own random key, which tells two
// writes of the same signal apart.
struct Seen {
    long long version;
    std::string signal, writer, key;
};

// Keeps the output lines of the form "seen version signal writer key". A line that starts with
// another word, lacks a word or has no number for a version is passed over.
std::vector<Seen> SeenBy(const GameRun& run) {
    std::vector<Seen> seen;
    for (const std::string& line : run.Said()) {
        std::istringstream words(line);
        std::string word;
        Seen s;
        if (words >> word && word == "seen" && words >> s.version >> s.signal >> s.writer >> s.key) seen.push_back(s);
    }
    return seen;
}

// Adds nothing to the base fixture; it gives the suite its own name for the instantiation below.
class LiveMatchProcesses : public SharedStoreRace {};

TEST_P(LiveMatchProcesses, BothSidesSeeEveryWriteOnceInCommitOrder) {
    // Each process writes its 40 signals, waits until it has seen 80 and then reports, so neither
    // report is taken while the other side's writes are still arriving.
    const std::string tail = "signals " + std::to_string(kSignals) + "\nwait_seen " + std::to_string(2 * kSignals) + "\nreport\n";
    shared->AdoptCharacters({"user_Host", "user_Guest"});
    // The guest waits for the room before joining, and the host holds back its own signals until
    // it sees a write by the guest. The host deletes the room as its last step, after its report.
    const std::vector<GameRun> runs =
        RunGames(shared->spec(), dir.path(),
                 {"as user_Host\njoin r_match\nwait_guest\nwait_write_by user_Guest\n" + tail + "delete\n",
                  "as user_Guest\nawait_room r_match\njoin r_match\n" + tail});
    ASSERT_EQ(runs.size(), 2u);
    // The process's output is printed on failure, since the cause lies in that process and not in
    // this one.
    for (const GameRun& run : runs) ASSERT_EQ(run.exit, 0) << run.output;

    const std::vector<Seen> host = SeenBy(runs[0]);
    const std::vector<Seen> guest = SeenBy(runs[1]);
    ASSERT_EQ(host.size(), std::size_t{2 * kSignals});
    ASSERT_EQ(guest.size(), host.size());
    std::map<std::string, int> byWriter;
    std::set<std::string> keys;
    // Equal versions and keys at each position show that both sides saw the same writes in the
    // same order; rising versions show that the order is that of the commits.
    for (std::size_t i = 0; i < host.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(host[i].version, guest[i].version);
        EXPECT_EQ(host[i].key, guest[i].key);
        if (i > 0) {
            EXPECT_GT(host[i].version, host[i - 1].version);
        }
        ++byWriter[host[i].writer];
        keys.insert(host[i].key);
    }
    EXPECT_EQ(byWriter, (std::map<std::string, int>{{"user_Guest", kSignals}, {"user_Host", kSignals}}));
    // 80 versions with 80 different keys: a write reported twice would leave the set at 79.
    EXPECT_EQ(keys.size(), host.size()) << "no write was seen twice or lost under a later one";
    // Read through this process's own connection, so the deletion is confirmed by the store and
    // not by the host's word.
    const docdb::Result<docdb::Snapshot> room = db().Get("pvp/r_match");
    ASSERT_TRUE(room.ok());
    EXPECT_FALSE(room.value.exists()) << "the host deleted the room";
}

// Runs the test once for each store in kGameStores.
INSTANTIATE_TEST_SUITE_P(GameStores, LiveMatchProcesses, kGameStores, SharedKindParamName);

}  // namespace
