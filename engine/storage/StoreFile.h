#pragma once
// The life of the store's file: opening and reading it, owning it against other processes,
// rebuilding or moving aside a damaged one, and durable commits or, when they fail, holding.

#include "engine/storage/StoreEntry.h"

#include <string>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace ht {

/// The SQLite file behind the key-value store. One process at a time owns a save: a lock file
/// beside it ("<path>.lock", flock, released by the system when the process dies); a second
/// process reads the save as it is and writes nothing. Only regular files are opened; anything
/// else at the path (a FIFO, a folder, a device) is refused with a log line naming it.
///
/// A file that only cannot be written now (full disk, I/O error, read-only file or folder,
/// another program's lock) is read as it is (read-only, or as an unchanging file when its log
/// is empty, or through a private copy of the file and its log) and left untouched; writes then
/// fail, with one log line per spell, until a later one works. A file failing the integrity check
/// whose values all read is rebuilt into a fresh file that replaces it atomically, the original
/// bytes (and its log) kept as "<path>.damaged-<n>"; only a file whose values cannot be read is
/// moved aside, byte for byte with its log and never checkpointed first. Main thread only.
class StoreFile {
  public:
    /// What the file is to this process.
    enum class State {
        CLOSED,    ///< not opened yet
        MEMORY,    ///< no file: the in-memory store, or a file left alone that could not be read
        WRITABLE,  ///< read, and the last write reached the disk
        HELD,      ///< read (or not there yet), but it cannot be written now
        ELSEWHERE, ///< another process owns the save: read as it is, never written
    };

    StoreFile() = default;
    ~StoreFile();
    StoreFile(const StoreFile&) = delete;
    StoreFile& operator=(const StoreFile&) = delete;

    /// Opens the store at `path` with the SQLite VFS named `vfs` ("" for the default; ":memory:"
    /// for no file) and returns every value it holds, in key order.
    std::vector<StoreEntry> open(const std::string& path, const std::string& vfs);
    /// One durable commit of the upserts and deletes. True when it reached the disk, or when there
    /// is no file to write (MEMORY, ELSEWHERE); false when it cannot now (then HELD).
    bool write(const std::vector<StoreEntry>& upserts, const std::vector<std::string>& deletes);
    /// Copies the write-ahead log into the file, so a damaged log can cost only later commits.
    void checkpoint();
    /// Closes the connection and releases the lock.
    void close();

    State state() const { return _state; }
    /// True when the values live in a file (not MEMORY, not CLOSED).
    bool fileBacked() const { return _state == State::WRITABLE || _state == State::HELD; }
    const std::string& path() const { return _path; }

  private:
    /// How far reading a file got.
    enum class Reading {
        OK,         // read
        UNREADABLE, // it cannot be opened or read now (not damaged)
        DAMAGED,    // not a store, or its values cannot be read
        REBUILD     // failing the integrity check, but every value read
    };

    int connect(const std::string& name, int flags, std::string& why, bool machineVfs = false);
    void closeConnection();
    bool refuseSpecialFiles();
    bool takeLock();
    void releaseLock();
    Reading readWritable(std::vector<StoreEntry>& rows, std::string& why);
    Reading readOnly(std::vector<StoreEntry>& rows, std::string& why);
    Reading readCopy(std::vector<StoreEntry>& rows, std::string& why);
    Reading check(std::vector<StoreEntry>& rows, std::string& why);
    bool prepareWrites(std::string& why);
    bool rebuild(std::string& why, std::string& backup);
    bool reconnect(std::string& why);
    std::string moveAside(const std::string& why);
    void hold(const std::string& why);
    bool writeRow(const StoreEntry& row);
    bool deleteRow(const std::string& key);

    std::string _path;
    std::string _vfs;
    State _state = State::CLOSED;
    sqlite3* _db = nullptr;
    sqlite3_stmt* _upsert = nullptr;
    sqlite3_stmt* _delete = nullptr;
    int _lockFd = -1;
    bool _rebuildDue = false; // readable but failing its check: rebuilt before the next write
};

} // namespace ht
