// The game's data folder after a real headless run: every file and folder it wrote is its
// owner's alone.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

// POSIX leaves this declaration to the program; RunHeadless copies the variables from it.
extern char** environ;

namespace {

// Runs the game headless with `data` as its data folder; its exit code.
int RunHeadless(const std::filesystem::path& data, int frames) {
    std::vector<std::string> env;
    // An inherited KV_DATA_DIR is dropped, as a lookup may stop at the first of two entries and
    // miss the one appended below.
    for (char** e = environ; *e; ++e)
        if (std::string_view(*e).rfind("KV_DATA_DIR=", 0) != 0) env.emplace_back(*e);
    env.push_back("KV_DATA_DIR=" + data.string());
    std::vector<char*> envp;
    // Taken once `env` is complete, since a further push_back could move the strings and leave
    // these pointers dangling.
    for (std::string& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    std::string program = KV_GAME_BINARY, headless = "--headless", count = "--frames", n = std::to_string(frames);
    std::vector<char*> argv = {program.data(), headless.data(), count.data(), n.data(), nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    int rc = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    // Negative codes stay apart from a real exit code, which is 0 to 255: -1 for no start, -2 for
    // no normal exit.
    if (rc != 0) return -1;
    int status = 0;
    if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return -2;
    return WEXITSTATUS(status);
}

TEST(DataFolder, EveryFileAHeadlessRunWritesIsItsOwnersAlone) {
    char pattern[] = "/tmp/kv-data-folder-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    // Left for the game to create, so the folder mode checked at the end is the game's own and not
    // mkdtemp's.
    const std::filesystem::path data = std::filesystem::path(pattern) / "data";
    mode_t saved = umask(0);  // so the modes come from the game, not from the umask
    int exit = RunHeadless(data, 3000);
    umask(saved);
    ASSERT_EQ(exit, 0);

    std::vector<std::string> names;
    std::vector<std::string> wider;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(data)) {
        struct stat st {};
        ASSERT_EQ(lstat(entry.path().c_str(), &st), 0) << entry.path();
        std::string name = std::filesystem::relative(entry.path(), data).string();
        names.push_back(name);
        // 077 covers the group and other bits: 0644 leaves 044 and is listed, 0600 leaves 0 and
        // passes.
        if (st.st_mode & 077) wider.push_back(name + " " + std::to_string(st.st_mode & 0777));
    }
    // Without these names an empty folder would pass the mode check.
    for (const char* written : {"device_id", "settings.json", "notifications.json", "docdb.sqlite", "content_cache/core"})
        EXPECT_NE(std::find(names.begin(), names.end(), written), names.end()) << written << " was not written";
    EXPECT_TRUE(wider.empty()) << ::testing::PrintToString(wider);
    // The iterator above yields the folder's contents but not the folder itself.
    struct stat folder {};
    ASSERT_EQ(stat(data.c_str(), &folder), 0);
    EXPECT_EQ(folder.st_mode & 0777, 0700u);
    std::filesystem::remove_all(pattern);
}

}  // namespace
