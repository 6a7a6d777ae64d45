// Spawning the game binary per script, each with its data folder, and collecting what it said.
#include "game_processes.h"

#include "world_server.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string_view>
#include <thread>

// Runs several copies of the game side by side and gathers their exit codes and output. A store
// spec is turned into settings and environment entries, then each script gets its own folder,
// environment and process, and one polling loop reaps them until a common deadline. Output goes to
// files, so no child can block on a full pipe while the parent waits for another.
extern char** environ;

namespace testing_support {
namespace {

constexpr std::string_view kSqlite = "sqlite:";
constexpr std::string_view kPostgres = "postgres:";
constexpr std::string_view kServer = "server:";

std::string ReadAll(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

}  // namespace

// Works on the merged stdout and stderr text. A line "pvp won" yields "won", and lines without the
// mark are passed over.
std::vector<std::string> GameRun::Said() const {
    std::vector<std::string> said;
    std::istringstream lines(output);
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind("pvp ", 0) == 0) said.push_back(line.substr(4));
    }
    return said;
}

std::vector<GameRun> RunGames(const std::string& storeSpec, const std::filesystem::path& dir,
                              const std::vector<std::string>& scripts, double limitSeconds) {
    std::vector<std::string> settings;
    std::string url;
    // rfind with position 0 is a prefix test. "sqlite:/tmp/a.db" becomes
    // "backend_database_file=/tmp/a.db"; a spec with none of the three prefixes adds no setting.
    if (storeSpec.rfind(kSqlite, 0) == 0) {
        settings.push_back("backend_database_file=" + storeSpec.substr(kSqlite.size()));
    } else if (storeSpec.rfind(kPostgres, 0) == 0) {
        const char* test = std::getenv("KV_TEST_POSTGRES_URL");
        url = test ? test : "";
        settings.push_back("backend_database_schema=" + storeSpec.substr(kPostgres.size()));
    } else if (storeSpec.rfind(kServer, 0) == 0) {
        // "store|http|chat|chat port", as WorldServer::Addresses gives them.
        std::istringstream world(storeSpec.substr(kServer.size()));
        // "s|h|c|7" gives store s, chat host c and port 7, while h serves as both the time host
        // and the claim host.
        std::string store, http, chat, chatPort;
        std::getline(world, store, '|');
        std::getline(world, http, '|');
        std::getline(world, chat, '|');
        std::getline(world, chatPort, '|');
        settings.push_back("backend_world_server=" + store);
        settings.push_back("backend_server_time_host=" + http);
        settings.push_back("backend_claim_host=" + http);
        settings.push_back("backend_chat_host=" + chat);
        settings.push_back("backend_chat_port=" + chatPort);
    }
    const bool world = storeSpec.rfind(kServer, 0) == 0;
    std::vector<pid_t> pids;
    std::vector<std::filesystem::path> outputs;
    for (std::size_t i = 0; i < scripts.size(); ++i) {
        const std::filesystem::path home = dir / ("game_" + std::to_string(i));
        std::filesystem::create_directories(home);
        const std::filesystem::path script = home / "match.pvp";
        // The temporary stream closes at the end of this statement, so the script is on disk
        // before the game starts.
        std::ofstream(script) << scripts[i];
        outputs.push_back(home / "output.txt");

        std::vector<std::string> env;
        for (char** e = environ; *e; ++e) {
            // The parent's own values are left out, so the entries added below are the sole ones
            // and a game without a database URL does not inherit one.
            const std::string_view var(*e);
            if (var.rfind("KV_DATA_DIR=", 0) != 0 && var.rfind("KV_DATABASE_URL=", 0) != 0) env.emplace_back(var);
        }
        if (world) {
            // Each game signs in at the server as the peers' account, as a player would.
            std::filesystem::create_directories(home / "data" / "play_games");
            std::ofstream(home / "data" / "play_games" / "account") << kPeerAccount;
            env.push_back(std::string("KV_WORLD_PASSWORD=") + kPeerPassword);
        }
        env.push_back("KV_DATA_DIR=" + (home / "data").string());
        if (!url.empty()) env.push_back("KV_DATABASE_URL=" + url);
        std::vector<std::string> args = {KV_GAME_BINARY, "--headless", "--pvp-script", script.string()};
        for (const std::string& setting : settings) {
            args.push_back("--setting");
            args.push_back(setting);
        }
        // The pointers refer into the strings of args and env, so both vectors must be complete by
        // now: a later push_back could move the strings.
        std::vector<char*> argv, envp;
        for (std::string& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        for (std::string& e : env) envp.push_back(e.data());
        envp.push_back(nullptr);

        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, outputs.back().c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        // Must follow the open: stderr then shares the file and its write position with stdout,
        // and neither overwrites the other.
        posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
        pid_t pid = -1;
        if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data()) != 0) pid = -1;
        posix_spawn_file_actions_destroy(&actions);
        pids.push_back(pid);
    }

    std::vector<GameRun> runs(scripts.size());
    std::vector<bool> ended(scripts.size(), false);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(limitSeconds);
    for (bool waiting = true; waiting;) {
        waiting = false;
        for (std::size_t i = 0; i < pids.size(); ++i) {
            // A game that failed to start has pid -1 and must be skipped, because waitpid would
            // take -1 as any child and kill as every process it may signal. Its exit stays -1.
            if (ended[i] || pids[i] < 0) continue;
            int status = 0;
            if (waitpid(pids[i], &status, WNOHANG) == pids[i]) {
                ended[i] = true;
                runs[i].exit = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
            } else if (std::chrono::steady_clock::now() > deadline) {
                // The blocking waitpid after the kill reaps the child. The exit code keeps its
                // initial -1, the same value a game ended by a signal gets above.
                kill(pids[i], SIGKILL);
                waitpid(pids[i], &status, 0);
                ended[i] = true;
            } else {
                waiting = true;
            }
        }
        if (waiting) std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    for (std::size_t i = 0; i < runs.size(); ++i) runs[i].output = ReadAll(outputs[i]);
    return runs;
}

}  // namespace testing_support
