// The shared world: korvalemish-server on a real PostgreSQL server, and two game processes
// that share documents and global chat through the database and world chat through the relay.
#include <gtest/gtest.h>

#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "backend/backend_config.h"
#include "backend/cloud_functions.h"
#include "backend/ws_client.h"
#include "content/template.h"
#include "docdb/postgres_store.h"
#include "entry/canvas_title_screen.h"
#include "entry/character_creation.h"
#include "entry/save_selection.h"
#include "game_world.h"
#include "docdb/remote_store.h"
#include "services/identity_token.h"
#include "services/play_games.h"
#include "services/sign_in.h"
#include "social/canvas_global_chat.h"
#include "social/canvas_world_chat.h"

#ifndef KV_SERVER_BINARY
#error "KV_SERVER_BINARY must name the korvalemish-server program"
#endif

extern char** environ;

using namespace testing_support;

namespace {


constexpr const char* kPeerVariable = "KV_SHARED_WORLD_PEER";  // "schema|http base|chat port"
// Handed to the server through its environment and used by Join to sign the game's identity token,
// so both sides must use this one value.
constexpr const char* kSecret = "shared-world-test-secret-42";

std::vector<std::string> Environment(std::vector<std::string> extra) {
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) env.emplace_back(*e);
    for (auto& e : extra) env.push_back(std::move(e));
    return env;
}

// Builds the null-terminated array that posix_spawn takes for arguments and environment. The
// pointers lead into `items`, which must be neither changed nor destroyed while they are in use.
std::vector<char*> Pointers(std::vector<std::string>& items) {
    std::vector<char*> out;
    for (auto& s : items) out.push_back(s.data());
    out.push_back(nullptr);
    return out;
}

std::string TestUrl() {
    const char* url = std::getenv("KV_TEST_POSTGRES_URL");
    return url ? url : "";
}

// The server program as a child process; its "ready" line names its ports and its store's URL.
class ServerProcess {
public:
    // `args` after the program name; `env` added to this process's environment.
    bool Start(std::vector<std::string> args, std::vector<std::string> env) {
        int out[2];
        if (pipe(out) != 0) return false;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
        posix_spawn_file_actions_addclose(&actions, out[0]);
        std::string program = KV_SERVER_BINARY;
        args.insert(args.begin(), program);
        auto argv = Pointers(args);
        auto environment = Environment(std::move(env));
        auto envp = Pointers(environment);
        int rc = posix_spawn(&pid_, program.c_str(), &actions, nullptr, argv.data(), envp.data());
        posix_spawn_file_actions_destroy(&actions);
        // The parent's copy of the write end has to go: while it is open, the pipe reports no end
        // of output after the server exits, and ReadRest would block for good.
        close(out[1]);
        out_ = out[0];
        return rc == 0;
    }
    ~ServerProcess() {
        // A server that Wait has already reaped has pid_ at -1 and is not signalled again. The
        // pipe is closed after the exit, so a server still printing during its shutdown does not
        // meet a closed reader.
        if (pid_ > 0) {
            kill(pid_, SIGTERM);
            Wait();
        }
        if (out_ >= 0) close(out_);
    }
    // Reads the output until the ready line or the end; false at the end.
    bool WaitReady() {
        std::string text;
        // The closing newline in the pattern makes sure the line has arrived whole: without it, a
        // store URL cut off between two reads would match too early. A chat part ending in
        // relay:9001 gives chatHost relay and chatPort 9001.
        const std::regex ready(R"(ready: http (\S+) chat ws://([^:\s]+):(\d+) store (ws://\S+)\n)");
        while (true) {
            pollfd p{out_, POLLIN, 0};
            // The 30 seconds count for each wait, not for the whole start; they begin anew after a
            // chunk of output. A timeout and a poll error both give false.
            if (poll(&p, 1, 30'000) <= 0) return false;
            char buf[512];
            ssize_t n = read(out_, buf, sizeof buf);
            // Zero bytes means the server's output has ended, as it does when the server exits
            // without getting ready; the refusal test relies on this.
            if (n <= 0) return false;
            text.append(buf, static_cast<std::size_t>(n));
            output += std::string(buf, static_cast<std::size_t>(n));
            std::smatch m;
            // Searched in all the text so far, since one line can be spread over several reads.
            // Bytes that came after the line in the same chunk are already in `output`.
            if (std::regex_search(text, m, ready)) {
                http = m[1];
                chatHost = m[2];
                chatPort = std::stoi(m[3]);
                store = m[4];
                return true;
            }
        }
    }
    pid_t Pid() const { return pid_; }
    // Whatever the server printed after its ready line, up to its end.
    void ReadRest() {
        char buf[512];
        for (ssize_t n; (n = read(out_, buf, sizeof buf)) > 0;) output.append(buf, static_cast<std::size_t>(n));
    }
    int Wait() {
        int status = 0;
        // Setting pid_ to -1 marks the child as reaped, which keeps the destructor from signalling
        // a process id the system may have given to another process.
        if (pid_ > 0 && waitpid(pid_, &status, 0) == pid_) pid_ = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    std::string http, chatHost, store, output;
    int chatPort = 0;

private:
    pid_t pid_ = -1;
    int out_ = -1;
};

TEST(ServerProgram, RefusesToStartWithoutItsDatabaseOrAGoodSecret) {
    struct Case {
        const char* name;
        std::vector<std::string> env;
        std::vector<std::string> args;
    };
    // Each case spoils one setting and leaves the others as a working server gets them; 70000 is
    // above 65535, the highest TCP port.
    const Case cases[] = {
        {"no database", {"KV_DATABASE_URL=", std::string(services::kIdentitySecretEnv) + "=" + kSecret}, {}},
        {"no secret", {"KV_DATABASE_URL=" + TestUrl(), std::string(services::kIdentitySecretEnv) + "="}, {}},
        {"a short secret", {"KV_DATABASE_URL=" + TestUrl(), std::string(services::kIdentitySecretEnv) + "=short"}, {}},
        {"a bad port", {"KV_DATABASE_URL=" + TestUrl(), std::string(services::kIdentitySecretEnv) + "=" + kSecret},
         {"--http-port", "70000"}},
    };
    for (const Case& c : cases) {
        ServerProcess server;
        ASSERT_TRUE(server.Start(c.args, c.env)) << c.name;
        // WaitReady returns false at the end of the output, so the Wait below collects a server
        // that has given up. Exit code 2 is expected in all four cases.
        EXPECT_FALSE(server.WaitReady()) << c.name;
        EXPECT_EQ(server.Wait(), 2) << c.name;
        EXPECT_EQ(server.output.find(kSecret), std::string::npos) << "the secret is never printed";
    }
}

// One game process of the shared world: its store is the world's database, its claim host
// and chat relay the server's.
class SharedWorldTest : public GameWorld {
protected:
    explicit SharedWorldTest(unsigned parts = kAccess | kLoadingKeptUp) : GameWorld(parts) {}
    // Opens the schema's store and puts it in place of the test's own, both in `access` and as the
    // default database, then directs claims, server time, probes and chat to the server. `access`
    // gets a plain pointer, so `shared` must stay alive until Leave has put `store` back.
    void Join(const std::string& schema, const std::string& http, int chatPort) {
        CanvasGlobalChat::RegisterTemplate();
        CanvasWorldChat::RegisterTemplate();
        docdb::PostgresOptions options;
        options.url = TestUrl();
        options.schema = schema;
        auto opened = docdb::PostgresStore::Open(options);
        ASSERT_TRUE(opened.ok()) << opened.message;
        shared = std::move(opened.value);
        access->UseStore(shared.get());
        FirebaseManager::SetDefaultDatabase(shared.get());
        BackendConfig::claimHost = http;
        BackendConfig::serverTimeHost = http;
        BackendConfig::probeHost = http + "/server-time";
        WsClient::defaultUrl = "ws://127.0.0.1";
        WsClient::defaultPort = chatPort;
        // The identity the world's server issues at its sign-in; the game holds no secret.
        services::PlayGames::LocalAccounts()->SetIdentityToken(services::IssueIdentityToken(
            kSecret, kEmail, std::chrono::system_clock::now() + services::kIdentityLifetime));
    }

    // The panels go first, and two frames pass for their destruction to take effect before the
    // store is swapped under them. Join's settings are then undone. Call this before DropWorld,
    // which frees `shared`.
    void Leave() {
        if (global) engine::Destroy(global->gameObject());
        if (worldChat) engine::Destroy(worldChat->gameObject());
        Frames(2);
        access->UseStore(store.get());
        FirebaseManager::SetDefaultDatabase(store.get());
        WsClient::defaultUrl.clear();
        WsClient::defaultPort = 0;
        BackendConfig::Clear();
    }

    void OpenPanels() {
        global = content::Instantiate(CanvasGlobalChat::kTemplate, nullptr)->GetComponent<CanvasGlobalChat>();
        worldChat = content::Instantiate(CanvasWorldChat::kTemplate, nullptr)->GetComponent<CanvasWorldChat>();
        worldChat->timeoutSec = 5;
        worldChat->minLevelRequired = 5;
    }

    void SayGlobal(const std::string& text) {
        global->chatInput->Focus();
        global->chatInput->Type(text);
        auto* send = global->gameObject()->FindChild("ChatPanel/Send")->GetComponent<ui::Button>();
        ASSERT_TRUE(send->Click());
    }

    bool GlobalShows(const std::string& fragment, double limit = 600) {
        return Until([&] { return global->chatLog->text.find(fragment) != std::string::npos; }, limit);
    }
    bool WorldShows(const std::string& fragment, double limit = 600) {
        return Until([&] { return worldChat->chatLog->text.find(fragment) != std::string::npos; }, limit);
    }
    // Asks the database itself on each try, so it sees another process's write without a listener;
    // a failed read counts as not there yet.
    bool Exists(const std::string& path, double limit = 600) {
        return Until([&] {
            auto got = shared->Get(path);
            return got.ok() && got.value.exists();
        }, limit);
    }

    // Frames until the predicate holds or `seconds` of wall-clock time pass, for answers
    // that arrive in real time (HTTP).
    bool UntilReal(const std::function<bool()>& predicate, double seconds = 30) {
        auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (!predicate() && std::chrono::steady_clock::now() < deadline) {
            // Frames keep the game running while the answer is on its way, and the short sleep
            // keeps the loop from using a whole core.
            Frames(1);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        // Asked once more, so a condition met in the last frame before the deadline still counts.
        return predicate();
    }

    // The server on a schema of this process's own; empty when it did not start.
    std::string StartServer(ServerProcess& server) {
        // The process id keeps test processes running side by side in separate schemas. The peer
        // does not derive its own but gets this name through kPeerVariable.
        const std::string schema = "world_" + std::to_string(getpid());
        // Checks that do not return are used here, because ASSERT_TRUE needs a void function;
        // callers learn of a failed start from the empty schema name.
        EXPECT_TRUE(server.Start({"--schema", schema}, {"KV_DATABASE_URL=" + TestUrl(),
                                                        std::string(services::kIdentitySecretEnv) + "=" + kSecret}));
        if (!server.WaitReady()) {
            ADD_FAILURE() << server.output;
            return {};
        }
        EXPECT_EQ(server.output.find(kSecret), std::string::npos) << "the secret is never printed";
        return schema;
    }

    void DropWorld(const std::string& schema) {
        // This process's store goes before its schema does. In a test that never called Join it is
        // null, and the reset does nothing.
        shared.reset();
        docdb::PostgresOptions drop;
        drop.url = TestUrl();
        drop.schema = schema;
        EXPECT_TRUE(docdb::PostgresStore::DropSchema(drop).ok());
    }

    // The claim through the cloud functions client, answered in real time.
    bool Claim() {
        // Empty means no answer yet, which differs from a refusal: without an answer the test
        // fails and Claim gives false, while a refusal gives false with no failure here.
        std::optional<bool> paid;
        CloudFunctions::Instance->ClaimOfflinePvpSavings([&](bool ok, const std::string&, int, int) { paid = ok; });
        EXPECT_TRUE(UntilReal([&] { return paid.has_value(); }));
        return paid.value_or(false);
    }

    std::unique_ptr<docdb::PostgresStore> shared;
    CanvasGlobalChat* global = nullptr;
    CanvasWorldChat* worldChat = nullptr;
};

// A game whose sign-in, save selection and character creation are the real ones.
class SharedWorldEntryTest : public SharedWorldTest {
protected:
    SharedWorldEntryTest() : SharedWorldTest(kServices) {}
};

// The second player's process, started by the test below (ctest does not list it).
// The store endpoint of the ready line signs accounts in: a new account with its first
// password, then only with it; no password or token reaches the server's output.
TEST_F(SharedWorldTest, TheStoreEndpointSignsAccountsIn) {
    ASSERT_FALSE(TestUrl().empty()) << "KV_TEST_POSTGRES_URL is not set: run the tests through ./test.sh";
    ServerProcess server;
    const std::string schema = StartServer(server);
    ASSERT_FALSE(schema.empty());
    const auto first = docdb::RemoteSignIn(server.store, "new@example.com", "pass-word-one");
    ASSERT_TRUE(first.ok()) << first.message;
    EXPECT_EQ(docdb::RemoteSignIn(server.store, "new@example.com", "pass-word-two").status, docdb::Status::PermissionDenied);
    EXPECT_TRUE(docdb::RemoteSignIn(server.store, "new@example.com", "pass-word-one").ok());
    // The server is stopped first so that ReadRest meets the end of the output; SIGTERM has to end
    // it with exit code 0.
    kill(server.Pid(), SIGTERM);
    EXPECT_EQ(server.Wait(), 0);
    server.ReadRest();
    for (const char* secret : {"pass-word-", first.value.c_str()})
        EXPECT_EQ(server.output.find(secret), std::string::npos) << server.output;
    DropWorld(schema);
}

TEST_F(SharedWorldTest, PeerProcessPlaysTheOtherPlayer) {
    const char* peer = std::getenv(kPeerVariable);
    if (!peer) GTEST_SKIP() << "only run as the peer of the shared-world test";
    std::smatch m;
    std::string spec = peer;
    ASSERT_TRUE(std::regex_match(spec, m, std::regex(R"(([^|]+)\|([^|]+)\|(\d+))")));
    Join(m[1], m[2], std::stoi(m[3]));
    PlayAs("u2", "Ren", 30);
    OpenPanels();
    // Has to hold before users/u2 is written: that document tells the first player to speak, and a
    // world line relayed before this process is connected could be missed.
    ASSERT_TRUE(Until([&] { return worldChat->connected(); }, 600));
    // Joined: the first player waits for this document before it speaks in the world chat.
    ASSERT_TRUE(shared->Set("users/u2", {{"name", "Ren"}}).ok());
    ASSERT_TRUE(Exists("users/u1")) << "the other process's document";
    // The first player said this before this process was started, so it has to come from the chat
    // stored in the database and not from a live message.
    ASSERT_TRUE(GlobalShows("Aki</color>: hi from aki"));
    SayGlobal("hi from ren");
    ASSERT_TRUE(WorldShows("Aki: aki in the world"));
    worldChat->DoneEdit("ren in the world");
    ASSERT_TRUE(WorldShows("Ren: ren in the world"));
    Leave();
}

TEST_F(SharedWorldTest, TwoGamesAndTheServerShareOneWorld) {
    ASSERT_FALSE(TestUrl().empty()) << "KV_TEST_POSTGRES_URL is not set: run the tests through ./test.sh";
    ServerProcess server;
    const std::string schema = StartServer(server);
    ASSERT_FALSE(schema.empty());
    Join(schema, server.http, server.chatPort);
    PlayAs("u1", "Aki", 20);
    ASSERT_TRUE(shared->Set("users/u1", {{"name", "Aki"}}).ok());
    OpenPanels();
    ASSERT_TRUE(Until([&] { return worldChat->connected(); }, 600));
    SayGlobal("hi from aki");

    // The child resolves this path for itself, but it still runs this program at that moment, so
    // the link leads to the same test binary; the filter limits it to the peer's test.
    std::string self = "/proc/self/exe";
    std::string filter = "--gtest_filter=SharedWorldTest.PeerProcessPlaysTheOtherPlayer";
    std::vector<std::string> args{self, filter};
    auto argv = Pointers(args);
    auto env = Environment({std::string(kPeerVariable) + "=" + schema + "|" + server.http + "|" +
                            std::to_string(server.chatPort)});
    auto envp = Pointers(env);
    pid_t peer = 0;
    ASSERT_EQ(posix_spawn(&peer, self.c_str(), nullptr, nullptr, argv.data(), envp.data()), 0);

    // From here to waitpid the outcomes are kept in plain variables, since an assertion that
    // returned early would leave the peer running and unreaped. If the peer does not join, both
    // chat waits are skipped.
    bool joined = Exists("users/u2");
    if (joined) worldChat->DoneEdit("aki in the world");
    bool globalSeen = joined && GlobalShows("Ren</color>: hi from ren");
    bool worldSeen = joined && WorldShows("Ren: ren in the world");
    int status = 0;
    // A peer whose lines did not come may still be in its own waits; killing it lets waitpid
    // return soon. A killed peer has no normal exit, so the check on its status fails as well.
    if (!globalSeen || !worldSeen) kill(peer, SIGKILL);
    ASSERT_EQ(waitpid(peer, &status, 0), peer);
    EXPECT_TRUE(joined) << "the other process's document reached this one";
    EXPECT_TRUE(globalSeen) << "the other process's global chat line reached this one";
    EXPECT_TRUE(worldSeen) << "the other process's world chat line came through the relay";
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the peer saw this process's lines";

    // The server's claim pays the signed-in account's own character only.
    ASSERT_TRUE(shared->Set("user_accounts/aki@example.com", {{"user_ids", docdb::List{"u1"}}}).ok());
    // Both characters start alike with 1 token and 4 in savings, and just u1 is listed in the
    // account, so the claims' different outcomes come from that list.
    ASSERT_TRUE(shared->Merge("users/u1", {{"token", 1}, {"offline_pvp", docdb::Map{{"savings", 4}}}}).ok());
    ASSERT_TRUE(shared->Merge("users/u2", {{"token", 1}, {"offline_pvp", docdb::Map{{"savings", 4}}}}).ok());
    services::PlayGames::LocalAccounts()->SignInAs("aki@example.com");
    CloudFunctions::Create();
    PlayAs("u2", "Ren", 30);
    EXPECT_FALSE(Claim()) << "another account's character";
    PlayAs("u1", "Aki", 20);
    EXPECT_TRUE(Claim());
    EXPECT_EQ(IntAt("users/u1", "token"), -1) << "the test's own file store is untouched";
    auto u1 = shared->Get("users/u1");
    auto u2 = shared->Get("users/u2");
    // 1 token plus 4 savings makes 5 for u1; u2 keeps its 1, so the refused claim paid nothing.
    EXPECT_EQ(docdb::FieldOrNull(*u1.value.data, "token").ToInt32(), 5);
    EXPECT_EQ(docdb::FieldOrNull(*u2.value.data, "token").ToInt32(), 1);
    Leave();
    DropWorld(schema);
}

// The account the title screen signs in and writes on the world's database is the one the
// server checks a claim against: a new character's savings are paid to its own player.
TEST_F(SharedWorldEntryTest, ANewCharacterClaimsItsSavingsThroughTheServer) {
    ASSERT_FALSE(TestUrl().empty()) << "KV_TEST_POSTGRES_URL is not set: run the tests through ./test.sh";
    ServerProcess server;
    const std::string schema = StartServer(server);
    ASSERT_FALSE(schema.empty());
    Join(schema, server.http, server.chatPort);

    CanvasTitleScreen* title = CanvasTitleScreen::Create();
    Frames(1);
    title->Play();
    SaveSelection* selection = title->saveSelection;
    ASSERT_TRUE(UntilReal([&] { return Shown(selection) && selection->IsLoaded(); })) << Popup();
    // The first slot is still empty for this account, so Play leads on to character creation.
    ASSERT_TRUE(selection->saveSlots[0]->button->Click());
    ASSERT_TRUE(selection->btnPlay->Click());
    ASSERT_TRUE(UntilReal([&] { return Shown(title->charCustomization); })) << Popup() << ShownTitle();
    const std::string userId = saves->data->id;
    const std::string userPath = "users/" + userId;
    ASSERT_TRUE(Exists(userPath)) << "the new character's document is on the world's database";

    // Offline wins saved up meanwhile; then this player claims them, once.
    ASSERT_TRUE(shared->Merge(userPath, {{"token", 1}, {"offline_pvp", docdb::Map{{"savings", 4}}}}).ok());
    EXPECT_TRUE(Claim()) << "the signed-in player's own character";
    auto paid = shared->Get(userPath);
    ASSERT_TRUE(paid.ok() && paid.value.exists());
    EXPECT_EQ(docdb::FieldOrNull(*paid.value.data, "token").ToInt32(), 5);
    // The 4 savings became tokens, 1 + 4 = 5, and are gone from the document, so they were moved
    // and not copied.
    EXPECT_EQ(docdb::FindPath(*paid.value.data, "offline_pvp.savings")->ToInt32(), 0);
    Leave();
    DropWorld(schema);
}

}  // namespace
