#pragma once
// The persistent key-value store: typed values in an SQLite file, durable on every write.

#include "engine/base/Value.h"

#include <map>
#include <string>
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

/// Typed store of 32-bit ints, doubles, bools and UTF-8 texts. Each set… call is committed to
/// disk (SQLite WAL with synchronous=FULL) before it returns; a key never written reads as the
/// type's zero. Reads come from an in-memory copy that every write goes through.
///
/// The file is opened on first use at the store path. A file that cannot be opened or fails the
/// integrity check is moved aside ("<path>.damaged-<n>", never overwriting an older one) with a
/// log line, and a fresh store is started. Main thread only.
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
    /// Every write is already on disk when it returns; this only checkpoints the log file.
    void flush();

    /// Every stored key in key order.
    std::vector<StoreEntry> entries();
    /// True while a store file (or the in-memory store) is open.
    bool isOpen() const { return _db != nullptr; }
    /// True when the open store writes to disk (false for the in-memory store and the fallback
    /// used when no file could be created).
    bool isDurable() const { return _durable; }
    /// Closes the connection and drops the read copy; the next use reopens the same path (the
    /// driver's kill and launch).
    void close();

    ~UserDefault();

private:
    UserDefault() = default;
    UserDefault(const UserDefault&) = delete;
    UserDefault& operator=(const UserDefault&) = delete;

    struct Cached {
        StoreEntry::Type type;
        Value value;
    };

    void ensureOpen();
    bool openFile(const std::string& path, std::string& why);
    bool openMemory();
    void moveAside(const std::string& path, const std::string& why);
    bool loadAll();
    void write(const char* key, StoreEntry::Type type, const Value& value);
    const Cached* find(const char* key);

    sqlite3* _db = nullptr;
    sqlite3_stmt* _upsert = nullptr;
    bool _durable = false;
    std::map<std::string, Cached> _cache;
};

} // namespace ht
