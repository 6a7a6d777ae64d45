// Peer processes: the re-started test program, the ready and go pipes, and the reports.
#include "peer_processes.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <random>
#include <sstream>
#include <thread>

#include "docdb/postgres_store.h"
#include "docdb/remote_store.h"
#include "docdb/sqlite_store.h"
#include "test_postgres.h"

// Runs copies of this test program against one store and lets them go in step. The parent opens a
// store and reduces it to a spec string, which travels with the other settings in each copy's
// environment; the copy reads them back and opens its own handle from the same spec. One shared
// ready pipe carries a byte per arrival to the parent, and a go pipe per copy carries the release
// back. Output and reports return through files, read only after a copy has been reaped. Seeding
// has to come before the copies start.
extern char** environ;

namespace testing_support {

namespace {

// The pipe ends a peer finds at fixed numbers: it writes a byte to the first at a meeting
// point and reads one from the second, which the parent writes once every peer is there.
constexpr int kReadyFd = 200;
constexpr int kGoFd = 201;

// RunPeers sets these in each peer's environment, and Peer::Current and SharedStore::Open read
// them back, so both sides must agree on the names.
constexpr const char* kIndexVar = "KV_PEER_INDEX";
constexpr const char* kCountVar = "KV_PEER_COUNT";
constexpr const char* kStoreVar = "KV_PEER_STORE";
constexpr const char* kReportsVar = "KV_PEER_REPORTS";
constexpr const char* kScriptVar = "KV_PEER_SCRIPT";
constexpr const char* kTokenVar = "KV_PEER_TOKEN";
// A spec is one of these prefixes followed by a file path, a schema name or the world server's
// addresses.
constexpr const char* kSqlitePrefix = "sqlite:";
constexpr const char* kPostgresPrefix = "postgres:";
constexpr const char* kServerPrefix = "server:";

// A file that cannot be opened reads as empty text, so a peer that never reported simply has no
// reports.
std::string ReadAll(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Resetting the descriptor to -1 makes a second call harmless and keeps it from closing a reused
// number.
void CloseFd(int& fd) {
    if (fd >= 0) close(fd);
    fd = -1;
}

// Does not block. A true result has also reaped the process, so the same pid must not be waited
// for again; RunPeers keeps its `ended` flags for that.
bool Ended(pid_t pid, int& status) { return waitpid(pid, &status, WNOHANG) == pid; }

}  // namespace

std::string SharedKindName(SharedKind kind) {
    switch (kind) {
    case SharedKind::Sqlite: return "Sqlite";
    case SharedKind::Postgres: return "Postgres";
    case SharedKind::Server: return "Server";
    }
    return "?";
}

// Each early return leaves both db_ and server_ null, which is what available() reports as false.
// The Server kind sets only server_, and db() then goes through it.
SharedStore::SharedStore(SharedKind kind, const std::filesystem::path& dir) {
    if (kind == SharedKind::Sqlite) {
        spec_ = kSqlitePrefix + (dir / "shared.sqlite").string();
    } else if (kind == SharedKind::Server) {
        if (TestPostgresUrl().empty()) return;
        auto server = std::make_unique<WorldServer>();
        if (!server->available()) {
            ADD_FAILURE() << server->problem();
            return;
        }
        spec_ = kServerPrefix + server->Addresses();
        server_ = std::move(server);
        return;
    } else {
        if (TestPostgresUrl().empty()) return;
        schema_ = FreshSchemaName("race");
        spec_ = kPostgresPrefix + schema_;
    }
    db_ = Open(spec_);
}

// The handles go first, so this object holds no connection to the schema when it is dropped. Only
// the Postgres kind fills schema_; the others stop at the empty check.
SharedStore::~SharedStore() {
    server_.reset();
    db_.reset();
    if (schema_.empty()) return;
    docdb::PostgresOptions options;
    options.url = TestPostgresUrl();
    options.schema = schema_;
    if (auto dropped = docdb::PostgresStore::DropSchema(options); !dropped.ok()) {
        ADD_FAILURE() << "cannot drop the race schema " << schema_ << ": " << dropped.message;
    }
}

// Used by the parent for its own handle and by each peer through Peer::OpenStore. `rfind(prefix,
// 0) == 0` is a starts-with test, as it looks at position 0 only.
std::unique_ptr<docdb::Store> SharedStore::Open(const std::string& spec) {
    if (spec.rfind(kSqlitePrefix, 0) == 0) {
        docdb::SqliteOptions options;
        options.file = spec.substr(std::string(kSqlitePrefix).size());
        auto opened = docdb::SqliteStore::Open(std::move(options));
        EXPECT_TRUE(opened.ok()) << opened.message;
        return std::move(opened.value);
    }
    if (spec.rfind(kPostgresPrefix, 0) == 0) {
        docdb::PostgresOptions options;
        options.url = TestPostgresUrl();
        options.schema = spec.substr(std::string(kPostgresPrefix).size());
        auto opened = docdb::PostgresStore::Open(std::move(options));
        EXPECT_TRUE(opened.ok()) << docdb::StatusName(opened.status) << " " << opened.message;
        return std::move(opened.value);
    }
    if (ThroughServer(spec)) {
        docdb::RemoteOptions options;
        const std::string world = spec.substr(std::string(kServerPrefix).size());
        // Only the part before the first '|' is the store's URL: "server:A|B" gives "A". Without a
        // '|', find returns npos and the whole rest is taken.
        options.url = world.substr(0, world.find('|'));
        const char* token = std::getenv(kTokenVar);
        // The lambda owns a copy of the token, so it does not depend on the environment's memory
        // later.
        options.token = [token = std::string(token ? token : "")]() -> std::optional<std::string> { return token; };
        auto opened = docdb::RemoteStore::Open(std::move(options));
        EXPECT_TRUE(opened.ok()) << docdb::StatusName(opened.status) << " " << opened.message;
        return std::move(opened.value);
    }
    ADD_FAILURE() << "not a store: " << spec;
    return nullptr;
}

bool ThroughServer(const std::string& storeSpec) { return storeSpec.rfind(kServerPrefix, 0) == 0; }

// The sign-in comes before the seeding because it is what creates the account at the server. A
// failed ASSERT returns from here at once, so the characters are then not recorded.
void SharedStore::AdoptCharacters(const std::vector<std::string>& userIds) {
    if (!server_) return;
    auto token = docdb::RemoteSignIn(server_->storeUrl(), kPeerAccount, kPeerPassword);
    ASSERT_TRUE(token.ok()) << docdb::StatusName(token.status) << " " << token.message;
    ASSERT_TRUE(server_->SeedAccount(kPeerAccount, userIds).ok());
}

// Takes the ids from the users collection as it stands now; users added after this call are not
// included.
void SharedStore::AdoptCharacters() {
    if (!server_) return;
    auto users = db().RunQuery(docdb::Query("users"));
    ASSERT_TRUE(users.ok()) << users.message;
    std::vector<std::string> ids;
    for (const docdb::Snapshot& user : users.value) ids.push_back(user.id);
    ASSERT_TRUE(server_->SeedAccount(kPeerAccount, ids).ok());
}

// The result has `count` entries whatever happens. A peer that could not be started keeps `passed`
// false, so FailedPeers still lists it.
std::vector<PeerResult> RunPeers(const std::string& peerTest, const std::string& storeSpec, int count,
                                 const std::string& script, double limitSeconds) {
    TempDir dir;
    std::vector<PeerResult> results(static_cast<std::size_t>(count));
    int ready[2] = {-1, -1};
    // O_CLOEXEC keeps the original pipe ends out of the peers. Otherwise a peer could inherit
    // write ends of go pipes, and a read there would not see end-of-file when the parent goes.
    if (pipe2(ready, O_CLOEXEC) != 0) {
        ADD_FAILURE() << "no pipe for the peers";
        return results;
    }
    const std::string self = "/proc/self/exe";
    const std::string filter = "--gtest_filter=" + peerTest;
    std::vector<pid_t> pids;
    // Each peer has a go pipe of its own, so a fast peer at the next meeting point cannot
    // take the byte that lets a slow one leave the last.
    std::vector<int> goes;
    for (int i = 0; i < count; ++i) {
        results[static_cast<std::size_t>(i)].index = i;
        int go[2] = {-1, -1};
        if (pipe2(go, O_CLOEXEC) != 0) {
            ADD_FAILURE() << "no pipe for peer " << i;
            break;
        }
        const std::string output = (dir.path() / ("peer" + std::to_string(i) + ".log")).string();
        const std::string reports = (dir.path() / ("peer" + std::to_string(i) + ".reports")).string();
        std::vector<std::string> env;
        for (char** e = environ; *e; ++e) env.emplace_back(*e);
        env.push_back(std::string(kIndexVar) + "=" + std::to_string(i));
        env.push_back(std::string(kCountVar) + "=" + std::to_string(count));
        env.push_back(std::string(kStoreVar) + "=" + storeSpec);
        env.push_back(std::string(kReportsVar) + "=" + reports);
        env.push_back(std::string(kScriptVar) + "=" + script);
        // The token is the parent's to hand out, as a sign-in would; never on a command line.
        if (ThroughServer(storeSpec)) env.push_back(std::string(kTokenVar) + "=" + WorldServer::Token(kPeerAccount));
        // These pointers lead into the strings of `env`, so nothing may be added to or changed in
        // `env` from here until the spawn.
        std::vector<char*> envp;
        for (auto& e : env) envp.push_back(e.data());
        envp.push_back(nullptr);
        std::vector<char*> argv{const_cast<char*>(self.c_str()), const_cast<char*>(filter.c_str()), nullptr};

        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        // dup2 clears close-on-exec on the copy, so just these two ends survive into the peer, at
        // the numbers Peer::Ready uses.
        posix_spawn_file_actions_adddup2(&actions, ready[1], kReadyFd);
        posix_spawn_file_actions_adddup2(&actions, go[0], kGoFd);
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        // Must follow the open of stdout: it copies whatever stdout is at that moment, so both
        // streams land in the log.
        posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
        pid_t pid = 0;
        const int spawned = posix_spawn(&pid, self.c_str(), &actions, nullptr, argv.data(), envp.data());
        posix_spawn_file_actions_destroy(&actions);
        close(go[0]);
        if (spawned != 0) {
            close(go[1]);
            ADD_FAILURE() << "cannot start peer " << i;
            break;
        }
        pids.push_back(pid);
        goes.push_back(go[1]);
    }
    // With the parent's own write end closed, the pipe reaches end-of-file once no peer holds it;
    // read then gives 0 and `waiting` stays as it was.
    CloseFd(ready[1]);

    // A meeting point is passed once every peer still running has come to it; a peer that
    // ended (done, or failed) no longer holds the others back.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(limitSeconds);
    std::vector<int> status(pids.size(), -1);
    std::vector<bool> ended(pids.size(), false);
    std::size_t running = pids.size();
    std::size_t waiting = 0;
    while (running > 0 && std::chrono::steady_clock::now() < deadline) {
        pollfd p{ready[0], POLLIN, 0};
        // The 20 ms limit lets the loop look for ended peers and the deadline even when no byte
        // arrives.
        if (poll(&p, 1, 20) > 0) {
            char bytes[64];
            const ssize_t n = read(ready[0], bytes, sizeof bytes);
            // Each byte is one arrival, and one read may collect several.
            if (n > 0) waiting += static_cast<std::size_t>(n);
        }
        // Ended peers are taken off `running` before the comparison below, so the last arrivals
        // are not left waiting for a peer that has finished.
        for (std::size_t i = 0; i < pids.size(); ++i) {
            if (!ended[i] && Ended(pids[i], status[i])) {
                ended[i] = true;
                --running;
                CloseFd(goes[i]);
            }
        }
        // With 4 peers of which one has finished, `running` is 3 and three bytes release the other
        // three. The count then restarts at 0 for the next meeting point. The test for more than 0
        // keeps an idle round from counting as a meeting once nobody runs.
        if (waiting > 0 && waiting >= running) {
            const char go = 1;
            for (std::size_t i = 0; i < pids.size(); ++i) {
                if (!ended[i] && write(goes[i], &go, 1) != 1) ADD_FAILURE() << "peer " << i << " cannot be let go";
            }
            waiting = 0;
        }
    }
    CloseFd(ready[0]);
    for (std::size_t i = 0; i < pids.size(); ++i) {
        // Past the deadline the peer is killed, and the blocking waitpid reaps it before its files
        // are read, so nothing is still writing to them.
        if (!ended[i]) {
            kill(pids[i], SIGKILL);
            waitpid(pids[i], &status[i], 0);
            CloseFd(goes[i]);
        }
        PeerResult& r = results[i];
        // Death by a signal fails as well as a non-zero exit code. A hidden test that skips itself
        // exits 0 and so counts as passed.
        r.passed = ended[i] && WIFEXITED(status[i]) && WEXITSTATUS(status[i]) == 0;
        r.output = ReadAll(dir.path() / ("peer" + std::to_string(i) + ".log"));
        if (!ended[i]) r.output += "\n(killed: it had not ended in time)";
        std::istringstream lines(ReadAll(dir.path() / ("peer" + std::to_string(i) + ".reports")));
        for (std::string line; std::getline(lines, line);) r.reports.push_back(line);
    }
    return results;
}

// Compares whole lines exactly; a peer that reported the line twice adds 2.
int CountReports(const std::vector<PeerResult>& peers, const std::string& line) {
    int n = 0;
    for (const PeerResult& peer : peers) {
        for (const std::string& report : peer.reports) n += report == line;
    }
    return n;
}

std::string FailedPeers(const std::vector<PeerResult>& peers) {
    std::string text;
    for (const PeerResult& peer : peers) {
        if (!peer.passed) text += "---- peer " + std::to_string(peer.index) + " failed:\n" + peer.output + "\n";
    }
    return text;
}

void SharedStoreRace::SetUp() {
    if (GetParam() != SharedKind::Sqlite && TestPostgresUrl().empty()) {
        GTEST_SKIP() << "KV_TEST_POSTGRES_URL is not set: ./test.sh starts a PostgreSQL server for these";
    }
    // `shared` is declared after `dir`, so it is destroyed first and the store is closed before
    // its directory object goes.
    shared.emplace(GetParam(), dir.path());
    ASSERT_TRUE(shared->available()) << "the shared store did not open";
}

// Characters are adopted here, so a test must seed its user documents before calling this. The
// check is an EXPECT, so the results come back even when a peer failed.
std::vector<PeerResult> SharedStoreRace::Race(const std::string& peerTest, int count, const std::string& script) {
    shared->AdoptCharacters();
    std::vector<PeerResult> peers = RunPeers(peerTest, shared->spec(), count, script);
    const std::string failed = FailedPeers(peers);
    EXPECT_TRUE(failed.empty()) << failed;
    return peers;
}

std::string SharedKindParamName(const ::testing::TestParamInfo<SharedKind>& info) { return SharedKindName(info.param); }

// The environment is read on the first call only, and later calls return the same object. The
// script is optional, but without any one of the other four variables this process is no peer.
Peer* Peer::Current() {
    static std::optional<Peer> current = []() -> std::optional<Peer> {
        const char* index = std::getenv(kIndexVar);
        const char* count = std::getenv(kCountVar);
        const char* spec = std::getenv(kStoreVar);
        const char* reports = std::getenv(kReportsVar);
        if (!index || !count || !spec || !reports) return std::nullopt;
        Peer peer;
        peer.index_ = std::atoi(index);
        peer.count_ = std::atoi(count);
        peer.spec_ = spec;
        peer.reportFile_ = reports;
        if (const char* script = std::getenv(kScriptVar)) peer.script_ = script;
        return peer;
    }();
    return current ? &*current : nullptr;
}

// The byte must be written before the read, since the parent releases nobody until the arrivals
// are counted. If the parent's end closes, read returns 0 and the assertion fails; that leaves
// only this function, and the hidden test goes on.
void Peer::Ready() {
    const char byte = 1;
    ASSERT_EQ(write(kReadyFd, &byte, 1), 1) << "the parent is gone";
    char go = 0;
    ASSERT_EQ(read(kGoFd, &go, 1), 1) << "the parent is gone";
}

// The file is opened and closed on every call, so lines already reported survive a later crash or
// kill. The parent splits at newlines, so a line containing one would count as two reports.
void Peer::Report(const std::string& line) {
    std::ofstream out(reportFile_, std::ios::app);
    out << line << '\n';
}

}  // namespace testing_support
