/*
 * Turns SQLite's full and read-only errors into reports to StorageFailure, and lets tests provoke
 * those errors. For the tests a shim VFS wraps the default one: shimOpen places the real file
 * behind a ShimFile, and the other methods forward to it, except that shimWrite returns
 * failingCode while it is set and the fetch pair turns memory mapping off. The shim affects
 * connections opened after its installation, so setFailingWritesForTesting has to be called once
 * before opening the connection under test.
 */
#include "platform/sql/StorageErrors.h"

#include <sqlite3.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <mutex>

#include "platform/foundation/StorageFailure.h"
#include "platform/sql/Database.h"

namespace platform {

bool isStorageError(sqlite3* db) {
    if (!db) return false;
    // The mask reduces an extended code to its primary one: SQLITE_READONLY_DBMOVED is 1032, and
    // 1032 & 0xff is 8, SQLITE_READONLY.
    const int code = sqlite3_errcode(db) & 0xff;
    return code == SQLITE_FULL || code == SQLITE_READONLY;
}

void reportStorageErrorOf(sqlite3* db) {
    if (!db) return;
    // The code is that of the connection's latest failed call, so this has to run right after the
    // failure. Other errors, such as a constraint violation, are not storage failures and pass
    // silently.
    switch (sqlite3_errcode(db) & 0xff) {
        case SQLITE_FULL:
            StorageFailure::report(ENOSPC);
            break;
        case SQLITE_READONLY:
            StorageFailure::report(EROFS);
            break;
        default:
            break;
    }
}

// ---- tests: a file system whose writes fail

namespace {

// Zero lets writes through. Atomic because the thread that sets it need not be the one on which
// SQLite writes.
std::atomic<int> failingCode{0};

// A file of the shim: the real file's methods behind ours, which refuse writes while a code is set.
struct ShimFile {
    // Must stay the first member: SQLite passes a sqlite3_file pointer, which realOf casts back to
    // ShimFile.
    sqlite3_file base;
    // Points into the same allocation, directly behind this struct, so it is never freed
    // separately.
    sqlite3_file* real;
};

sqlite3_vfs* realVfs = nullptr;
// SQLite keeps the pointer it is given at registration, so this and shimMethods need static
// storage.
sqlite3_vfs shimVfs;
sqlite3_io_methods shimMethods;

sqlite3_file* realOf(sqlite3_file* file) {
    return reinterpret_cast<ShimFile*>(file)->real;
}

int shimClose(sqlite3_file* f) {
    sqlite3_file* real = realOf(f);
    // Null methods mean that the real file was never opened and there is nothing to close.
    return real->pMethods ? real->pMethods->xClose(real) : SQLITE_OK;
}
int shimRead(sqlite3_file* f, void* out, int amount, sqlite3_int64 offset) {
    return realOf(f)->pMethods->xRead(realOf(f), out, amount, offset);
}
int shimWrite(sqlite3_file* f, const void* data, int amount, sqlite3_int64 offset) {
    // The refusal comes before the real write, so no byte of it reaches the file.
    if (const int code = failingCode.load()) return code;
    return realOf(f)->pMethods->xWrite(realOf(f), data, amount, offset);
}
int shimTruncate(sqlite3_file* f, sqlite3_int64 size) {
    return realOf(f)->pMethods->xTruncate(realOf(f), size);
}
int shimSync(sqlite3_file* f, int flags) {
    return realOf(f)->pMethods->xSync(realOf(f), flags);
}
int shimFileSize(sqlite3_file* f, sqlite3_int64* size) {
    return realOf(f)->pMethods->xFileSize(realOf(f), size);
}
int shimLock(sqlite3_file* f, int level) {
    return realOf(f)->pMethods->xLock(realOf(f), level);
}
int shimUnlock(sqlite3_file* f, int level) {
    return realOf(f)->pMethods->xUnlock(realOf(f), level);
}
int shimCheckReservedLock(sqlite3_file* f, int* out) {
    return realOf(f)->pMethods->xCheckReservedLock(realOf(f), out);
}
int shimFileControl(sqlite3_file* f, int op, void* arg) {
    return realOf(f)->pMethods->xFileControl(realOf(f), op, arg);
}
int shimSectorSize(sqlite3_file* f) {
    return realOf(f)->pMethods->xSectorSize(realOf(f));
}
int shimDeviceCharacteristics(sqlite3_file* f) {
    return realOf(f)->pMethods->xDeviceCharacteristics(realOf(f));
}
int shimShmMap(sqlite3_file* f, int page, int size, int extend, void volatile** out) {
    return realOf(f)->pMethods->xShmMap(realOf(f), page, size, extend, out);
}
int shimShmLock(sqlite3_file* f, int offset, int n, int flags) {
    return realOf(f)->pMethods->xShmLock(realOf(f), offset, n, flags);
}
void shimShmBarrier(sqlite3_file* f) {
    realOf(f)->pMethods->xShmBarrier(realOf(f));
}
int shimShmUnmap(sqlite3_file* f, int remove) {
    return realOf(f)->pMethods->xShmUnmap(realOf(f), remove);
}
int shimFetch(sqlite3_file* f, sqlite3_int64 offset, int amount, void** out) {
    // No memory-mapped pages: every access goes through read and write.
    (void)f;
    (void)offset;
    (void)amount;
    *out = nullptr;
    // SQLITE_OK with a null page makes SQLite fall back to xRead.
    return SQLITE_OK;
}
int shimUnfetch(sqlite3_file* f, sqlite3_int64 offset, void* page) {
    (void)f;
    (void)offset;
    (void)page;
    return SQLITE_OK;
}

int shimOpen(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* file, int flags, int* outFlags) {
    auto* shim = reinterpret_cast<ShimFile*>(file);
    // SQLite allocated szOsFile bytes for both parts. With 8-byte pointers ShimFile takes 16, so
    // the real file starts at offset 16.
    shim->real = reinterpret_cast<sqlite3_file*>(shim + 1);
    // Zeroing makes pMethods reliably null if the real open fails without setting it.
    std::memset(shim->real, 0, static_cast<std::size_t>(realVfs->szOsFile));
    const int rc = realVfs->xOpen(realVfs, name, shim->real, flags, outFlags);
    // SQLite calls xClose whenever pMethods is set, even after a failed open, so the shim shows
    // methods exactly when the real file has them.
    file->pMethods = shim->real->pMethods ? &shimMethods : nullptr;
    return rc;
}

void installShim() {
    static std::once_flag once;
    // A second run would find the shim itself as the default VFS, and shimOpen would then call
    // itself without end.
    std::call_once(once, [] {
        realVfs = sqlite3_vfs_find(nullptr);
        // The copy keeps the real VFS's other functions, such as deletion and access checks; the
        // name, size and xOpen are replaced below.
        shimVfs = *realVfs;
        shimVfs.zName = "paperlark-failing-writes";
        shimVfs.szOsFile = static_cast<int>(sizeof(ShimFile)) + realVfs->szOsFile;
        shimVfs.xOpen = shimOpen;
        shimMethods = sqlite3_io_methods{3,
                                         shimClose,
                                         shimRead,
                                         shimWrite,
                                         shimTruncate,
                                         shimSync,
                                         shimFileSize,
                                         shimLock,
                                         shimUnlock,
                                         shimCheckReservedLock,
                                         shimFileControl,
                                         shimSectorSize,
                                         shimDeviceCharacteristics,
                                         shimShmMap,
                                         shimShmLock,
                                         shimShmBarrier,
                                         shimShmUnmap,
                                         shimFetch,
                                         shimUnfetch};
        // The 1 makes the shim the default VFS, so opens that name no VFS go through it from now
        // on, also after the code returns to 0.
        sqlite3_vfs_register(&shimVfs, 1);
    });
}

}  // namespace

void Database::setFailingWritesForTesting(int sqliteCode) {
    installShim();
    failingCode.store(sqliteCode);
}

}  // namespace platform
