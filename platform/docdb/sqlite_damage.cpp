// The damage mark that stops a store's writes.
#include "docdb/sqlite_damage.h"

#include "engine/debug_log.h"

namespace docdb {

void FileDamage::Found(const std::string& what) {
    {
        std::lock_guard lock(mutex_);
        if (found_.load(std::memory_order_relaxed)) return;
        what_ = what;
        found_.store(true, std::memory_order_release);
    }
    // Logged after the lock is released, and once per object, since later findings return above.
    engine::DebugLog::Error("docdb: the store file is damaged; it takes no more writes and is kept for recovery: " +
                            what);
}

std::optional<std::string> FileDamage::What() const {
    // The flag alone answers for an undamaged file, so that common case never takes the mutex.
    if (!found()) return std::nullopt;
    std::lock_guard lock(mutex_);
    return what_;
}

}  // namespace docdb
