// A disk that fails on demand: an SQLite VFS over the default one whose writes can be refused.
#pragma once

namespace docdb_test {

// Registers the VFS "faulty" once (not as the default) and returns its name.
const char* FaultyVfsName();
// While set, every file write and sync through "faulty" fails as a disk error would.
void SetDiskFailing(bool failing);

}  // namespace docdb_test
