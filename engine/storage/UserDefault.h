#pragma once
// The persistent key-value store: typed values in an SQLite file, durable at every commit.

#include "engine/base/Value.h"
#include "engine/storage/StoreEntry.h"
#include "engine/storage/StoreFile.h"

#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace ht {

/// Typed store of ints (32 bits, and 64 bits for times), doubles, bools and UTF-8 texts. Outside
/// a transaction each set… call is committed to disk (SQLite WAL with synchronous=FULL) before it
/// returns; inside one the writes wait for the outermost commit, which writes them all in one
/// durable commit or none of them. A key never written reads as the type's zero. Reads come from
/// an in-memory copy that every write goes through, so they see pending values at once.
///
/// The file's life (opening, the lock against a second process, damaged and unwritable files) is
/// StoreFile's: a file that cannot be written now is read as it is and the writes are held in
/// memory, written out at the next durable write that works; a process that finds the save open
/// in another one reads it and writes nothing. A value of the wrong form for its type is
/// converted when it can be and logged when it cannot. Main thread only.
class UserDefault {
  public:
    /// The path of an in-memory store (tests): nothing survives close().
    static constexpr const char* kInMemory = ":memory:";

    static UserDefault* getInstance();

    /// Chooses the store file; closes an open store so the next use opens this one.
    static void setStorePath(const std::string& path);
    /// The path in use: the one set, else defaultStorePath().
    static std::string getStorePath();
    /// The desktop default: $XDG_DATA_HOME/honeytale/save.db, else ~/.local/share/honeytale/save.db.
    static std::string defaultStorePath();
    /// The SQLite VFS the file is opened with, by its registered name ("" for SQLite's default);
    /// tests use one that fails on purpose. Closes an open store.
    static void setStoreVfs(const std::string& name);

    void setIntegerForKey(const char* key, int value);
    /// An int of 64 bits (times in seconds since the epoch); stored with the type "int".
    void setInteger64ForKey(const char* key, int64_t value);
    void setDoubleForKey(const char* key, double value);
    void setBoolForKey(const char* key, bool value);
    void setStringForKey(const char* key, const std::string& value);
    /// The stored value, or 0 / 0.0 / false / "" when the key was never written. A key stored
    /// with another type is converted (a text read as a number like atoi/atof).
    int getIntegerForKey(const char* key);
    /// The stored int in full, 64 bits (an int written as 32 bits reads as it is).
    int64_t getInteger64ForKey(const char* key);
    double getDoubleForKey(const char* key);
    bool getBoolForKey(const char* key);
    std::string getStringForKey(const char* key);
    /// True when the key holds a value.
    bool hasKey(const char* key);
    /// True when the key holds a whole number stored as an int; false when it is missing, stored
    /// with another type, or of a form no int can be read from.
    bool holdsInteger(const char* key);
    /// Removes a key (it reads as zero again).
    void deleteValueForKey(const char* key);
    /// Every commit is already on disk when it returns; this copies the log into the file, so that
    /// a damaged log can cost only what was committed after it. Inside a transaction it is done
    /// after the outermost commit.
    void flush();

    /// Starts a transaction. Calls nest: each begin needs its commit or rollback, and only the
    /// outermost commit writes, as one durable commit of every value written since its begin.
    void beginTransaction();
    /// Ends the innermost transaction; ending the outermost one commits (durably, all or nothing).
    void commitTransaction();
    /// Ends the innermost transaction and drops its writes: its keys read as before it began.
    void rollbackTransaction();
    /// Number of transactions open (0 outside one).
    int transactionDepth() const { return static_cast<int>(_levels.size()); }
    /// Called after each commit that reached the disk (the browser build syncs its storage there).
    void setCommitListener(std::function<void()> listener) { _commitListener = std::move(listener); }

    /// Every stored key in key order.
    std::vector<StoreEntry> entries();
    /// True while a store file (or the in-memory store) is open.
    bool isOpen() const { return _open; }
    /// True when every value written so far is on disk: false for the in-memory store, and while
    /// the file cannot be written (full disk, I/O error, read-only, locked) and values are held
    /// in memory until a durable write succeeds again.
    bool isDurable() const { return _open && _file.state() == StoreFile::State::WRITABLE; }
    /// True when another process had the save open: this one read it and writes nothing.
    bool isInUseElsewhere() const { return _open && _file.state() == StoreFile::State::ELSEWHERE; }
    /// Number of keys written but not yet on disk (held, or inside an open transaction).
    size_t pendingCount() const { return _dirty.size(); }
    /// Closes the connection and drops the read copy and any open transaction; the next use
    /// reopens the same path (the driver's kill and launch).
    void close();
    /// Changes at every close(): a transaction begun before it knows it is gone.
    unsigned sessionId() const { return _session; }

    ~UserDefault();

  private:
    UserDefault() = default;
    UserDefault(const UserDefault&) = delete;
    UserDefault& operator=(const UserDefault&) = delete;

    struct Cached {
        StoreEntry::Type type;
        Value value;           // INT: `whole` held to 32 bits
        int64_t whole = 0;     // INT: as stored
        bool damaged = false;  // unreadable as its type: reads as the type's zero
        bool narrowed = false; // a 32-bit read of a wider whole was logged
    };
    /// What one key was before the innermost transaction first changed it.
    struct Undo {
        bool present;
        Cached cached;
        bool dirty;
    };
    using Level = std::map<std::string, Undo>;

    void ensureOpen();
    void change(const char* key, const Cached* value);
    bool persist();
    const Cached* find(const char* key);

    StoreFile _file;
    bool _open = false;
    unsigned _session = 0;
    std::map<std::string, Cached, std::less<>> _cache; // found by any text: a read builds no string
    std::set<std::string> _dirty;                      // keys whose value in _cache is not on disk yet
    std::vector<Level> _levels;                        // open transactions, outermost first
    std::function<void()> _commitListener;
    bool _checkpointDue = false; // flush() asked for inside a transaction
};

} // namespace ht
