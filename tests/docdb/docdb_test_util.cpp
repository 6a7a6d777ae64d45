// Helpers of the document store tests: scratch folders, opening stores, child processes.
#include "docdb_test_util.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <thread>

#include "docdb/value_codec.h"
#include "engine/main_thread.h"

namespace docdb_test {

// Gives the store tests a private folder, a store opener that reports failures, a pump for the
// main-thread queue, and forked children with pipes to steer them. Tests fork before opening a
// store, release the children with Signal, and collect them with WaitExit.
ScratchDir::ScratchDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "docdb-test-XXXXXX").string();
    // mkdtemp replaces the X's in place, so it needs a writable buffer.
    char* made = mkdtemp(pattern.data());
    if (!made) std::abort();
    path_ = made;
}

ScratchDir::~ScratchDir() {
    std::error_code ec;
    // The error_code overload keeps a failed removal from throwing out of the destructor.
    std::filesystem::remove_all(path_, ec);
}

std::unique_ptr<docdb::SqliteStore> OpenStore(const std::filesystem::path& file, docdb::SqliteOptions options) {
    options.file = file;
    auto opened = docdb::SqliteStore::Open(std::move(options));
    if (!opened.ok()) {
        ADD_FAILURE() << "cannot open store " << file << ": " << docdb::StatusName(opened.status) << " "
                      << opened.message;
        return nullptr;
    }
    return std::move(opened.value);
}

bool PumpMainUntil(const std::function<bool()>& done, std::chrono::milliseconds limit) {
    auto deadline = std::chrono::steady_clock::now() + limit;
    engine::MainThread::MarkCurrent();
    while (!done()) {
        // Asks once more, since the condition may have come true during the last sleep.
        if (std::chrono::steady_clock::now() > deadline) return done();
        // Sleeps only when Drain returns 0, so a filled queue is worked off without pauses.
        if (engine::MainThread::Drain() == 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

pid_t Fork(const std::function<int()>& body) {
    pid_t pid = fork();
    if (pid == 0) {
        int code = body();
        // Skips the destructors of objects copied from the parent; a normal exit path could delete
        // the parent's ScratchDir.
        _exit(code);
    }
    return pid;
}

int WaitExit(pid_t pid, std::chrono::seconds limit) {
    auto deadline = std::chrono::steady_clock::now() + limit;
    while (true) {
        int status = 0;
        // Polls without blocking so that the limit can be enforced.
        pid_t done = waitpid(pid, &status, WNOHANG);
        if (done == pid) {
            if (WIFEXITED(status)) return WEXITSTATUS(status);
            return -2;
        }
        if (done < 0) return -2;
        if (std::chrono::steady_clock::now() > deadline) {
            kill(pid, SIGKILL);
            // Reaps the killed child, so no zombie remains.
            waitpid(pid, &status, 0);
            return -1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

Pipe::Pipe() {
    if (pipe(fds_) != 0) std::abort();
}

Pipe::~Pipe() {
    CloseRead();
    CloseWrite();
}

void Pipe::CloseRead() {
    if (fds_[0] >= 0) close(fds_[0]);
    // The -1 lets the destructor skip an end that is already closed.
    fds_[0] = -1;
}

void Pipe::CloseWrite() {
    if (fds_[1] >= 0) close(fds_[1]);
    fds_[1] = -1;
}

void Pipe::WaitSignal() {
    char c;
    // Only an interrupted read is retried; a closed pipe returns 0 and ends the wait.
    while (read(fds_[0], &c, 1) < 0 && errno == EINTR) {
    }
}

void Pipe::Signal() {
    char c = 1;
    while (write(fds_[1], &c, 1) < 0 && errno == EINTR) {
    }
}

}  // namespace docdb_test

namespace docdb {
void PrintTo(const Value& value, std::ostream* out) {
    if (value.if_transform()) {
        *out << "<transform>";
        return;
    }
    // Cuts the value out of its wrapper: {"v":1} has 7 characters, and dropping 5 in front and 1
    // behind leaves 1.
    std::string text = EncodeDocument(Document{{"v", value}});
    *out << text.substr(5, text.size() - 6);
}
}  // namespace docdb
