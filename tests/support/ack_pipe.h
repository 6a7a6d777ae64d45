// A pipe over which a forked writer acknowledges each finished write before the parent kills it.
#pragma once

#include <signal.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <thread>

namespace testing_support {

// Crash tests kill a writer at a random moment; without an acknowledgement a round may kill
// the child before its first write and pass without testing anything. The child acknowledges
// every write it has finished; the parent waits for the first one before it sleeps and kills,
// then drains the rest, so it knows the oldest state the file may hold.
class AckPipe {
public:
    AckPipe() {
        if (pipe(fds_) != 0) fds_[0] = fds_[1] = -1;
    }
    ~AckPipe() {
        Close(fds_[0]);
        Close(fds_[1]);
    }
    AckPipe(const AckPipe&) = delete;
    AckPipe& operator=(const AckPipe&) = delete;

    bool ok() const { return fds_[0] >= 0; }

    // In the child, after the fork: it only writes.
    void BecomeWriter() { Close(fds_[0]); }
    // In the parent, after the fork: it only reads, and sees the end when the child dies.
    void BecomeReader() { Close(fds_[1]); }

    // The child: write number `n` is finished. False when the parent has gone.
    bool Ack(std::int64_t n) { return write(fds_[1], &n, sizeof n) == static_cast<ssize_t>(sizeof n); }

    // The parent: blocks for the first acknowledgement; -1 when the child ended without one.
    std::int64_t WaitFirst() {
        std::int64_t n = -1;
        return ReadOne(n) ? n : -1;
    }
    // The parent, once the child is dead: the last acknowledgement, `last` when none followed.
    std::int64_t Drain(std::int64_t last) {
        std::int64_t n = 0;
        while (ReadOne(n)) last = n;
        return last;
    }

    // How a round's kill went: the first and the last acknowledgement (-1 when none came)
    // and whether the kill, not an error of its own, ended the writer.
    struct Killed {
        std::int64_t first = -1;
        std::int64_t last = -1;
        bool bySignal = false;
    };
    // The parent's side of a round, after the fork: waits for the first acknowledgement, lets
    // the writer run `pause` longer, kills and reaps it, and drains what it acknowledged.
    Killed KillAfterFirst(pid_t child, std::chrono::microseconds pause) {
        BecomeReader();
        Killed killed;
        killed.first = WaitFirst();
        if (killed.first >= 0) std::this_thread::sleep_for(pause);
        kill(child, SIGKILL);
        int status = 0;
        waitpid(child, &status, 0);
        killed.bySignal = WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
        killed.last = Drain(killed.first);
        return killed;
    }

private:
    bool ReadOne(std::int64_t& n) { return read(fds_[0], &n, sizeof n) == static_cast<ssize_t>(sizeof n); }
    static void Close(int& fd) {
        if (fd >= 0) close(fd);
        fd = -1;
    }

    int fds_[2] = {-1, -1};
};

}  // namespace testing_support
