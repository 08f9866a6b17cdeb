#pragma once
// The persistent key-value store: typed values in an SQLite file, durable at every commit.

#include "engine/base/Value.h"

#include <functional>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace ht {

/// One stored key, for listings (the driver's `save`).
struct StoreEntry {
    enum class Type { INT, DOUBLE, BOOL, STRING };
    std::string key;
    Type type = Type::INT;
    Value value;

    /// "int", "double", "bool" or "string".
    static const char* typeName(Type type);
    /// "KEY TYPE VALUE": doubles in their shortest exact form, bools as true/false, texts with
    /// "\\" and line breaks escaped ("\\\\", "\\n", "\\r") so an entry stays on one line.
    std::string line() const;
};

/// Typed store of 32-bit ints, doubles, bools and UTF-8 texts. Outside a transaction each set…
/// call is committed to disk (SQLite WAL with synchronous=FULL) before it returns; inside one the
/// writes wait for the outermost commit, which writes them all in one durable commit or none of
/// them. A key never written reads as the type's zero. Reads come from an in-memory copy that
/// every write goes through, so they see pending values at once.
///
/// The file is opened on first use at the store path. A damaged file (not a database, failing
/// the integrity check, or missing its table while holding others) is moved aside
/// ("<path>.damaged-<n>", never overwriting an older one) with a log line, and a fresh store is
/// started. A file that is only unwritable (full disk, I/O error, read-only file or folder, a
/// lock) is left untouched and read as it is (read-only if need be); writes are then held in
/// memory, with one log line, and written out at the next durable write that works. A value of
/// the wrong form for its type is converted when it can be and logged when it cannot. Main
/// thread only.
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
    void setDoubleForKey(const char* key, double value);
    void setBoolForKey(const char* key, bool value);
    void setStringForKey(const char* key, const std::string& value);
    /// The stored value, or 0 / 0.0 / false / "" when the key was never written. A key stored
    /// with another type is converted (a text read as a number like atoi/atof).
    int getIntegerForKey(const char* key);
    double getDoubleForKey(const char* key);
    bool getBoolForKey(const char* key);
    std::string getStringForKey(const char* key);
    /// True when the key holds a value.
    bool hasKey(const char* key);
    /// Removes a key (it reads as zero again).
    void deleteValueForKey(const char* key);
    /// Every commit is already on disk when it returns; this only checkpoints the log file.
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
    bool isDurable() const { return _open && _fileBacked && !_held; }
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
        Value value;
    };
    /// What one key was before the innermost transaction first changed it.
    struct Undo {
        bool present;
        Cached cached;
        bool dirty;
    };
    using Level = std::map<std::string, Undo>;

    /// How far opening a store file got.
    enum class Opening {
        OK,         // read, and ready to write
        READ_ONLY,  // read, but it cannot be written now
        UNREADABLE, // not read: it cannot be opened or read now (not damaged)
        DAMAGED     // not a store, or failing the integrity check
    };

    void ensureOpen();
    int connect(const std::string& name, int flags, std::string& why);
    Opening openFile(const std::string& path, std::string& why);
    Opening openReadOnly(const std::string& path, std::string& why);
    Opening checkAndLoad(std::string& why);
    bool prepareWrites(std::string& why);
    void openMemory();
    void closeConnection();
    void moveAside(const std::string& path, const std::string& why);
    int loadAll();
    void change(const char* key, const Cached* value);
    bool persist();
    void hold(const std::string& why);
    bool writeKey(const std::string& key);
    const Cached* find(const char* key);

    sqlite3* _db = nullptr;
    sqlite3_stmt* _upsert = nullptr;
    sqlite3_stmt* _delete = nullptr;
    bool _open = false;
    bool _fileBacked = false;
    bool _held = false; // writing failed: values wait in memory for the next durable write
    unsigned _session = 0;
    std::map<std::string, Cached, std::less<>> _cache; // found by any text: a read builds no string
    std::set<std::string> _dirty;                      // keys whose value in _cache is not on disk yet
    std::vector<Level> _levels;                        // open transactions, outermost first
    std::function<void()> _commitListener;
};

} // namespace ht
