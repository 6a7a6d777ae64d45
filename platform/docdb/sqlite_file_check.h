// The checks of a store file's pages: the bounded one of every open and the full one.
#pragma once

#include <atomic>
#include <filesystem>

#include "docdb/sqlite_db.h"

namespace docdb {

// Reads the first pages of every table and index of the current schema: the path from each
// root to one leaf. Its cost follows the schema, not the file's size, so every open makes
// it; a damaged root fails it before anything is written.
Outcome ProbeTables(SqliteDb& db, const std::filesystem::path& file);

// Reads every page of the file and checks its structure (PRAGMA quick_check; not every index
// entry against its row, which integrity_check adds at several times the cost). Seconds for
// a large file, so it runs off the main thread; once `stop` is set it ends early with
// Unavailable. A damaged file gives DataLoss.
Outcome CheckAllPages(SqliteDb& db, const std::filesystem::path& file, const std::atomic<bool>& stop);

}  // namespace docdb
