// Whether a store file has been found damaged: once it has, the store writes nothing more.
#pragma once

#include <atomic>
#include <mutex>
#include <optional>
#include <string>

namespace docdb {

// Shared by every connection of one store. A page that fails SQLite's checks on any
// connection (a read, a write, the full check after an unclean shutdown) marks the file;
// from then on no connection begins a write, so the damage is never built upon and the file
// stays as it was found, for recovery. Reads go on: what is sound stays readable.
class FileDamage {
public:
    // The first finding is kept; later ones add nothing.
    void Found(const std::string& what);
    bool found() const { return found_.load(std::memory_order_acquire); }
    // What was found, when anything was.
    std::optional<std::string> What() const;

private:
    std::atomic<bool> found_{false};
    mutable std::mutex mutex_;
    std::string what_;
};

}  // namespace docdb
