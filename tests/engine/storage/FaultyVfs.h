#pragma once
// A SQLite VFS over the default one that fails on purpose: a full disk, I/O errors, a read-only
// file or folder. Stores opened with it (UserDefault::setStoreVfs(FaultyVfs::kName)) meet the
// failures a phone's storage gives, and the tests can count what reached the disk.

namespace FaultyVfs {

constexpr const char* kName = "honeytale-faulty";

struct Faults {
    int writeError = 0;           // every write of any file returns this (SQLITE_FULL, SQLITE_IOERR);
                                  // a log index (-shm) that does not exist yet cannot be made either
    int syncError = 0;            // every sync returns this
    int readError = 0;            // every read of the store file returns this
    bool readOnlyFile = false;    // the store file opens read-only, as without write permission
    bool readOnlyFolder = false;  // no new file (log, index, journal) can be made next to it
    int writesBeforeFailure = -1; // with writeError: this many writes pass first (-1: none fail early)
    // Counters, for what did happen.
    int syncs = 0;
    int writes = 0;
    int sleeps = 0; // waits of SQLite's busy handler
};

/// Registers the VFS (once) and clears every fault and counter.
void install();
/// The faults in force; change them at any time.
Faults& faults();

} // namespace FaultyVfs
