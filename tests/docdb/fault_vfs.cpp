// A disk that fails on demand: an SQLite VFS over the default one whose writes can be refused.
#include "fault_vfs.h"

#include <sqlite3.h>

#include <atomic>
#include <mutex>

namespace docdb_test {
namespace {

// Wraps SQLite's default VFS so that tests can make the disk refuse changes while a store is open.
// FaultyVfsName registers a copy of the default VFS whose Open puts a small header before the real
// file object. SQLite then calls the functions here, which forward to the real file. Write,
// Truncate and Sync check this flag first; it is atomic because the test and the store may run on
// different threads.
std::atomic<bool> gFailing{false};
sqlite3_vfs* gReal = nullptr;
sqlite3_vfs gVfs;
sqlite3_io_methods gMethods;

// The real file lives in the bytes right after this header (szOsFile covers both).
struct FaultFile {
    // Must stay the first member: SQLite holds a pointer to it, which Real casts back to the whole
    // header.
    sqlite3_file base;
    sqlite3_file* real;
};

sqlite3_file* Real(sqlite3_file* f) { return reinterpret_cast<FaultFile*>(f)->real; }

int Close(sqlite3_file* f) { return Real(f)->pMethods->xClose(Real(f)); }
int Read(sqlite3_file* f, void* buf, int n, sqlite3_int64 off) { return Real(f)->pMethods->xRead(Real(f), buf, n, off); }
int Write(sqlite3_file* f, const void* buf, int n, sqlite3_int64 off) {
    // Refused before the real call, so the file keeps its old bytes. Reads and locks still work
    // while the disk is failing.
    if (gFailing) return SQLITE_IOERR_WRITE;
    return Real(f)->pMethods->xWrite(Real(f), buf, n, off);
}
int Truncate(sqlite3_file* f, sqlite3_int64 size) {
    if (gFailing) return SQLITE_IOERR_TRUNCATE;
    return Real(f)->pMethods->xTruncate(Real(f), size);
}
int Sync(sqlite3_file* f, int flags) {
    if (gFailing) return SQLITE_IOERR_FSYNC;
    return Real(f)->pMethods->xSync(Real(f), flags);
}
int FileSize(sqlite3_file* f, sqlite3_int64* size) { return Real(f)->pMethods->xFileSize(Real(f), size); }
int Lock(sqlite3_file* f, int level) { return Real(f)->pMethods->xLock(Real(f), level); }
int Unlock(sqlite3_file* f, int level) { return Real(f)->pMethods->xUnlock(Real(f), level); }
int CheckReservedLock(sqlite3_file* f, int* out) { return Real(f)->pMethods->xCheckReservedLock(Real(f), out); }
int FileControl(sqlite3_file* f, int op, void* arg) { return Real(f)->pMethods->xFileControl(Real(f), op, arg); }
int SectorSize(sqlite3_file* f) { return Real(f)->pMethods->xSectorSize(Real(f)); }
int DeviceCharacteristics(sqlite3_file* f) { return Real(f)->pMethods->xDeviceCharacteristics(Real(f)); }
int ShmMap(sqlite3_file* f, int region, int size, int extend, void volatile** out) {
    return Real(f)->pMethods->xShmMap(Real(f), region, size, extend, out);
}
int ShmLock(sqlite3_file* f, int offset, int n, int flags) { return Real(f)->pMethods->xShmLock(Real(f), offset, n, flags); }
void ShmBarrier(sqlite3_file* f) { Real(f)->pMethods->xShmBarrier(Real(f)); }
int ShmUnmap(sqlite3_file* f, int del) { return Real(f)->pMethods->xShmUnmap(Real(f), del); }
// No memory mapping, so every page goes through Read/Write above.
int Fetch(sqlite3_file*, sqlite3_int64, int, void** out) {
    *out = nullptr;
    // A null page with SQLITE_OK tells SQLite to fall back to an ordinary read.
    return SQLITE_OK;
}
int Unfetch(sqlite3_file*, sqlite3_int64, void*) { return SQLITE_OK; }

int Open(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* f, int flags, int* out_flags) {
    auto* ff = reinterpret_cast<FaultFile*>(f);
    ff->real = reinterpret_cast<sqlite3_file*>(ff + 1);
    int rc = gReal->xOpen(gReal, name, ff->real, flags, out_flags);
    // SQLite calls xClose whenever pMethods is set, even after a failed open. Leaving it null when
    // the real file has no methods keeps Close from following a null table.
    ff->base.pMethods = ff->real->pMethods ? &gMethods : nullptr;
    return rc;
}

}  // namespace

const char* FaultyVfsName() {
    static std::once_flag once;
    std::call_once(once, [] {
        gReal = sqlite3_vfs_find(nullptr);
        // Copying the default keeps its other operations, such as deleting files; only the fields
        // changed below differ.
        gVfs = *gReal;
        gVfs.zName = "faulty";
        // SQLite allocates this many bytes per file, so header and real file object fit in one
        // block.
        gVfs.szOsFile = static_cast<int>(sizeof(FaultFile)) + gReal->szOsFile;
        gVfs.xOpen = Open;
        gVfs.pNext = nullptr;
        // Version 3 tells SQLite that the table includes the shared-memory and fetch entries. It
        // is filled before registration, since files can be opened from then on.
        gMethods = sqlite3_io_methods{3,       Close,           Read,          Write,      Truncate,
                                      Sync,    FileSize,        Lock,          Unlock,     CheckReservedLock,
                                      FileControl, SectorSize,  DeviceCharacteristics, ShmMap, ShmLock,
                                      ShmBarrier,  ShmUnmap,    Fetch,         Unfetch};
        sqlite3_vfs_register(&gVfs, 0);
    });
    return "faulty";
}

void SetDiskFailing(bool failing) { gFailing = failing; }

}  // namespace docdb_test
