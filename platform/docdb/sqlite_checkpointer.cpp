// Moves the SQLite store's write-ahead log back into the file on a thread of its own.
#include "docdb/sqlite_checkpointer.h"

namespace docdb {

WalCheckpointer::WalCheckpointer(ConnectionOptions options)
    : options_(std::move(options)), thread_([this](std::stop_token stop) { Run(stop); }) {}

WalCheckpointer::~WalCheckpointer() {
    thread_.request_stop();
    wake_.notify_all();
}

void WalCheckpointer::Committed(int wal_pages) {
    if (wal_pages < kWalPages) return;
    {
        std::lock_guard lock(mutex_);
        due_ = true;
    }
    wake_.notify_one();
}

void WalCheckpointer::Run(std::stop_token stop) {
    // Its own connection must not report to itself, or each checkpoint would ask for another.
    ConnectionOptions own = options_;
    own.checkpointer = nullptr;
    std::unique_ptr<SqliteDb> db;
    while (true) {
        {
            std::unique_lock lock(mutex_);
            wake_.wait(lock, stop, [this] { return due_; });
            if (stop.stop_requested()) return;
            due_ = false;
        }
        if (!db) {
            auto opened = SqliteDb::Open(own);
            if (!opened.ok()) continue;
            db = std::move(opened.value);
        }
        db->Exec("PRAGMA wal_checkpoint(PASSIVE)");
    }
}

}  // namespace docdb
