// The world server fixture: the child process, its ready line and output, the operator's seeding.
#include "world_server.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <random>
#include <regex>

#include "docdb/postgres_store.h"
#include "services/account_document.h"
#include "services/identity_token.h"
#include "test_postgres.h"

#ifndef KV_SERVER_BINARY
#error "KV_SERVER_BINARY must name the korvalemish-server program"
#endif

// Runs the server program as a child on a schema of its own and keeps a second, direct handle on
// that schema for the test. The constructor opens the handle, spawns the child with both output
// streams on one pipe, and waits for the line that names its addresses. A reader thread collects
// the output for as long as the pipe is open, so output_ and outputEnded_ are shared and guarded
// by mutex_. Stop ends the child first and then joins the reader, which finishes when the pipe
// does.
extern char** environ;

namespace testing_support {

namespace {

constexpr auto kReadyWait = std::chrono::seconds(60);
constexpr auto kStopWait = std::chrono::seconds(20);

// This process's environment with `own` in place of any variable of the same name.
std::vector<std::string> ChildEnvironment(const std::vector<std::string>& own) {
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
        const std::string entry = *e;
        const std::string name = entry.substr(0, entry.find('='));
        bool replaced = false;
        // The = is part of the match, so an own entry A_B=1 replaces an inherited A_B but leaves
        // an inherited A alone.
        for (const std::string& o : own) replaced = replaced || o.rfind(name + "=", 0) == 0;
        if (!replaced) env.push_back(entry);
    }
    env.insert(env.end(), own.begin(), own.end());
    return env;
}

// The result points into the strings of items, so items must outlive it and stay unchanged. The
// closing null is how posix_spawn finds the end of argv and envp.
std::vector<char*> Pointers(std::vector<std::string>& items) {
    std::vector<char*> out;
    for (auto& s : items) out.push_back(s.data());
    out.push_back(nullptr);
    return out;
}

}  // namespace

bool WorldServer::Configured() { return !TestPostgresUrl().empty(); }

WorldServer::WorldServer(std::vector<std::string> args, std::vector<std::string> env) {
    if (!Configured()) {
        problem_ = "KV_TEST_POSTGRES_URL is not set";
        return;
    }
    schema_ = FreshSchemaName("world");
    // The operator's handle opens first, so the schema's tables exist before the server's.
    docdb::PostgresOptions options;
    options.url = TestPostgresUrl();
    options.schema = schema_;
    auto opened = docdb::PostgresStore::Open(options);
    if (!opened.ok()) {
        problem_ = std::string("the world's schema did not open: ") + docdb::StatusName(opened.status);
        return;
    }
    db_ = std::move(opened.value);

    int out[2] = {-1, -1};
    // Close-on-exec keeps the two pipe ends themselves out of the child; the dup2 actions make
    // copies without that flag, so its stdout and stderr stay connected.
    if (pipe2(out, O_CLOEXEC) != 0) {
        problem_ = "no pipe for the server's output";
        return;
    }
    std::string program = KV_SERVER_BINARY;
    args.insert(args.begin(), {program, "--schema", schema_});
    env.push_back("KV_DATABASE_URL=" + TestPostgresUrl());
    env.push_back(std::string(services::kIdentitySecretEnv) + "=" + kSecret);
    auto environment = ChildEnvironment(env);
    auto argv = Pointers(args);
    auto envp = Pointers(environment);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDERR_FILENO);
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    // The parent's write end must go, or the reader would never see the end of the output after
    // the child exits.
    close(out[1]);
    if (spawned != 0) {
        close(out[0]);
        problem_ = "cannot start " + program;
        return;
    }
    pid_ = pid;
    reader_ = std::jthread([this, fd = out[0]] { ReadOutput(fd); });

    // "korvalemish-server ready: ... store ws://host:port"
    const std::regex ready(
        R"(korvalemish-server ready: http (\S+) chat (ws://[^:\s]+):(\d+) store (ws://[^:\s]+:(\d+)))");
    std::unique_lock lock(mutex_);
    const std::regex line(R"(korvalemish-server ready:[^\n]*\n)");
    // Waits for the newline as well, because a chunk may end inside the line and cut a port short,
    // 54321 to 54. The wait gives up the mutex so that the reader can append, and an early exit of
    // the server ends it through outputEnded_.
    changed_.wait_for(lock, kReadyWait, [&] { return std::regex_search(output_, line) || outputEnded_; });
    std::smatch m;
    // Group 4 is the store address with its port and group 5 that port alone, while the chat
    // address and port are kept apart. Without a match storePort_ stays 0, which makes available()
    // false.
    if (std::regex_search(output_, m, ready)) {
        httpUrl_ = m[1];
        chatUrl_ = m[2];
        chatPort_ = static_cast<std::uint16_t>(std::stoi(m[3]));
        storeUrl_ = m[4];
        storePort_ = static_cast<std::uint16_t>(std::stoi(m[5]));
    } else {
        problem_ = "the server did not say it was ready with its store endpoint; it printed:\n" + output_;
    }
}

WorldServer::~WorldServer() {
    Stop();
    db_.reset();
    if (schema_.empty()) return;
    docdb::PostgresOptions options;
    options.url = TestPostgresUrl();
    options.schema = schema_;
    docdb::PostgresStore::DropSchema(options);
}

void WorldServer::ReadOutput(int fd) {
    char chunk[4096];
    for (;;) {
        const ssize_t n = read(fd, chunk, sizeof chunk);
        if (n <= 0) break;
        std::lock_guard lock(mutex_);
        output_.append(chunk, static_cast<std::size_t>(n));
        changed_.notify_all();
    }
    close(fd);
    std::lock_guard lock(mutex_);
    outputEnded_ = true;
    changed_.notify_all();
}

void WorldServer::Stop() {
    if (pid_ > 0) {
        kill(pid_, SIGTERM);
        const auto deadline = std::chrono::steady_clock::now() + kStopWait;
        int status = 0;
        // Zero means the child still runs; its pid means it has ended and been reaped, and -1 ends
        // the loop too.
        while (waitpid(pid_, &status, WNOHANG) == 0) {
            if (std::chrono::steady_clock::now() > deadline) {
                kill(pid_, SIGKILL);
                waitpid(pid_, &status, 0);
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        // Makes a second Stop, such as the destructor's, skip the signal, as the system may have
        // given the pid to another process.
        pid_ = -1;
    }
    if (reader_.joinable()) reader_.join();
}

std::string WorldServer::Addresses() const {
    return storeUrl_ + "|" + httpUrl_ + "|" + chatUrl_ + "|" + std::to_string(chatPort_);
}

std::string WorldServer::Output() const {
    std::lock_guard lock(mutex_);
    return output_;
}

std::string WorldServer::Token(const std::string& account, std::chrono::seconds lifetime) {
    return services::IssueIdentityToken(kSecret, account, std::chrono::system_clock::now() + lifetime);
}

docdb::Outcome WorldServer::SeedAccount(const std::string& account, const std::vector<std::string>& userIds,
                                        const std::string& passwordHash) {
    docdb::List ids;
    for (const std::string& id : userIds) ids.push_back(id);
    docdb::Document doc{{"email", account}, {services::kAccountUserIdsField, ids}};
    // An empty hash leaves the field out, since merging an empty string would overwrite a stored
    // password.
    if (!passwordHash.empty()) doc["password"] = passwordHash;
    // A merge: the password the server's own sign-up stored stays.
    return db_->Merge(std::string(services::kAccountsCollection) + "/" + account, doc);
}

}  // namespace testing_support
