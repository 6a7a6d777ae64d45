// Moves the SQLite store's write-ahead log back into the file on a thread of its own.
#pragma once

#include <condition_variable>
#include <mutex>
#include <thread>

#include "docdb/sqlite_db.h"

namespace docdb {

// Connections report the log's size after each commit; past kWalPages the checkpointer
// runs a passive checkpoint (it never waits for readers or writers). Commits thus never
// pay for the checkpoint's copying and syncing themselves.
class WalCheckpointer {
public:
    static constexpr int kWalPages = 1000;

    explicit WalCheckpointer(ConnectionOptions options);
    ~WalCheckpointer();
    WalCheckpointer(const WalCheckpointer&) = delete;
    WalCheckpointer& operator=(const WalCheckpointer&) = delete;

    // Called from SQLite's commit hook on any thread.
    void Committed(int wal_pages);

private:
    void Run(std::stop_token stop);

    ConnectionOptions options_;
    std::mutex mutex_;
    std::condition_variable_any wake_;
    bool due_ = false;
    std::jthread thread_;
};

}  // namespace docdb
