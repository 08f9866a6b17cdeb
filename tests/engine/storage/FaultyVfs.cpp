/*
 * Puts a layer between SQLite and its default VFS, so that a file call either returns a configured
 * error code or goes on to the same method of the real file underneath. install() builds the layer
 * from a copy of the default VFS with its own open and sleep; xOpen then gives a file the method
 * table that leads back into these functions. Faults and counters live in one global that the
 * calls read as they run, so a change through faults() reaches files that are already open.
 * install() has to run before a connection asks for the VFS by name.
 */
#include "FaultyVfs.h"

#include <sqlite3.h>

#include <cstring>
#include <string>
#include <sys/stat.h>

namespace FaultyVfs {
namespace {

Faults s_faults;
sqlite3_vfs* s_real = nullptr;
sqlite3_vfs s_vfs;
sqlite3_io_methods s_methods;

// SQLite allocates this struct and handles it as a plain sqlite3_file, so base must stay the first
// member for the casts to hold. The wrapped file's own struct sits directly behind it in the same
// allocation.
struct File {
    sqlite3_file base;
    sqlite3_file* real;
    bool mainDb;
    char path[512];
};

sqlite3_file* real(sqlite3_file* f) {
    return reinterpret_cast<File*>(f)->real;
}

bool exists(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0;
}

int xClose(sqlite3_file* f) {
    int rc = real(f)->pMethods->xClose(real(f));
    return rc;
}
int xRead(sqlite3_file* f, void* out, int amount, sqlite3_int64 offset) {
    if (s_faults.readError && reinterpret_cast<File*>(f)->mainDb) return s_faults.readError;
    return real(f)->pMethods->xRead(real(f), out, amount, offset);
}
int xWrite(sqlite3_file* f, const void* data, int amount, sqlite3_int64 offset) {
    if (s_faults.writeError) {
        // The allowance is shared by all files. With writesBeforeFailure at 1, the first write
        // lowers it to 0 and passes, and the next one fails; 0 and negative values fail at once.
        if (s_faults.writesBeforeFailure == 0) return s_faults.writeError;
        if (s_faults.writesBeforeFailure > 0)
            --s_faults.writesBeforeFailure;
        else
            return s_faults.writeError;
    }
    ++s_faults.writes;
    return real(f)->pMethods->xWrite(real(f), data, amount, offset);
}
int xTruncate(sqlite3_file* f, sqlite3_int64 size) {
    // With writeError set, a truncation fails once no writes are left to pass, but it does not use
    // up one of them.
    if (s_faults.writeError && s_faults.writesBeforeFailure <= 0) return s_faults.writeError;
    return real(f)->pMethods->xTruncate(real(f), size);
}
int xSync(sqlite3_file* f, int flags) {
    if (s_faults.syncError) return s_faults.syncError;
    ++s_faults.syncs;
    return real(f)->pMethods->xSync(real(f), flags);
}
int xFileSize(sqlite3_file* f, sqlite3_int64* size) {
    return real(f)->pMethods->xFileSize(real(f), size);
}
int xLock(sqlite3_file* f, int level) {
    return real(f)->pMethods->xLock(real(f), level);
}
int xUnlock(sqlite3_file* f, int level) {
    return real(f)->pMethods->xUnlock(real(f), level);
}
int xCheckReservedLock(sqlite3_file* f, int* out) {
    return real(f)->pMethods->xCheckReservedLock(real(f), out);
}
int xFileControl(sqlite3_file* f, int op, void* arg) {
    return real(f)->pMethods->xFileControl(real(f), op, arg);
}
int xSectorSize(sqlite3_file* f) {
    return real(f)->pMethods->xSectorSize(real(f));
}
int xDeviceCharacteristics(sqlite3_file* f) {
    return real(f)->pMethods->xDeviceCharacteristics(real(f));
}
int xShmMap(sqlite3_file* f, int page, int size, int extend, void volatile** out) {
    File* file = reinterpret_cast<File*>(f);
    // The index file of the log is made next to the store on first use; a read-only folder refuses it.
    if (s_faults.readOnlyFolder && !exists(std::string(file->path) + "-shm")) return SQLITE_CANTOPEN;
    // On a full disk the index file cannot be given its pages.
    if (s_faults.writeError && s_faults.writesBeforeFailure <= 0 && !exists(std::string(file->path) + "-shm"))
        return SQLITE_FULL;
    return real(f)->pMethods->xShmMap(real(f), page, size, extend, out);
}
int xShmLock(sqlite3_file* f, int offset, int n, int flags) {
    return real(f)->pMethods->xShmLock(real(f), offset, n, flags);
}
void xShmBarrier(sqlite3_file* f) {
    real(f)->pMethods->xShmBarrier(real(f));
}
int xShmUnmap(sqlite3_file* f, int remove) {
    return real(f)->pMethods->xShmUnmap(real(f), remove);
}
int xFetch(sqlite3_file* f, sqlite3_int64 offset, int amount, void** out) {
    // No memory-mapped reads: every read goes through xRead, where the faults are.
    *out = nullptr;
    (void)f, (void)offset, (void)amount;
    return SQLITE_OK;
}
int xUnfetch(sqlite3_file* f, sqlite3_int64 offset, void* p) {
    (void)f, (void)offset, (void)p;
    return SQLITE_OK;
}

int xOpen(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* f, int flags, int* outFlags) {
    File* file = reinterpret_cast<File*>(f);
    // The room behind File was reserved through szOsFile in install().
    file->real = reinterpret_cast<sqlite3_file*>(file + 1);
    file->mainDb = (flags & SQLITE_OPEN_MAIN_DB) != 0;
    file->path[0] = '\0';
    // The name is null for temporary files, which leaves the path empty. strncat ends the text
    // with a zero, so a long name is cut at 511 characters.
    if (name) std::strncat(file->path, name, sizeof file->path - 1);
    // SQLite calls xClose even after a failed open if pMethods is set, so it stays null until the
    // real file is open.
    f->pMethods = nullptr;
    if (s_faults.readOnlyFolder && name && (flags & SQLITE_OPEN_CREATE) && !exists(name))
        return SQLITE_CANTOPEN;
    int realFlags = flags;
    if (s_faults.readOnlyFile && file->mainDb) {
        realFlags &= ~(SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
        realFlags |= SQLITE_OPEN_READONLY;
    }
    int rc = s_real->xOpen(s_real, name, file->real, realFlags, outFlags);
    if (rc != SQLITE_OK) return rc;
    // The returned flags tell SQLite that it got a read-only file though it asked for more.
    if (outFlags && realFlags != flags) *outFlags = realFlags;
    f->pMethods = &s_methods;
    return SQLITE_OK;
}

int xSleep(sqlite3_vfs*, int microseconds) {
    ++s_faults.sleeps;
    return s_real->xSleep(s_real, microseconds);
}

} // namespace

void install() {
    if (!s_real) {
        s_real = sqlite3_vfs_find(nullptr);
        // The entries not replaced below, such as delete and access, stay those of the default VFS
        // and meet no faults.
        s_vfs = *s_real;
        s_vfs.zName = kName;
        s_vfs.szOsFile = static_cast<int>(sizeof(File)) + s_real->szOsFile;
        s_vfs.xOpen = xOpen;
        s_vfs.xSleep = xSleep;
        s_vfs.pNext = nullptr;
        // Version 3 makes SQLite use the shared-memory methods, which the write-ahead log needs,
        // and the fetch pair.
        s_methods = sqlite3_io_methods{3,
                                       xClose,
                                       xRead,
                                       xWrite,
                                       xTruncate,
                                       xSync,
                                       xFileSize,
                                       xLock,
                                       xUnlock,
                                       xCheckReservedLock,
                                       xFileControl,
                                       xSectorSize,
                                       xDeviceCharacteristics,
                                       xShmMap,
                                       xShmLock,
                                       xShmBarrier,
                                       xShmUnmap,
                                       xFetch,
                                       xUnfetch};
        // Zero leaves the default VFS as it was, so a plain sqlite3_open in the tests goes past
        // the faults.
        sqlite3_vfs_register(&s_vfs, 0);
    }
    s_faults = Faults{};
}

Faults& faults() {
    return s_faults;
}

} // namespace FaultyVfs
