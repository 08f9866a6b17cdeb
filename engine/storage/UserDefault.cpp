#include "engine/storage/UserDefault.h"

#include "engine/base/Log.h"
#include "engine/base/Macros.h"

#include <sqlite3.h>

#include <cctype>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sys/stat.h>

namespace ht {

// [SECTION] Helpers
namespace {

std::string& storePath() {
    static std::string path;
    return path;
}

std::string& storeVfs() {
    static std::string name;
    return name;
}

bool exists(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0;
}

// Creates the folders above a file; the default store folder does not exist on a fresh machine.
void makeParents(const std::string& path) {
    for (size_t slash = path.find('/', 1); slash != std::string::npos; slash = path.find('/', slash + 1)) {
        std::string dir = path.substr(0, slash);
        if (::mkdir(dir.c_str(), 0700) != 0 && errno != EEXIST) return;
    }
}

std::string shortestReal(double v) {
    char buf[64];
    for (int precision = 1; precision <= 17; ++precision) {
        std::snprintf(buf, sizeof buf, "%.*g", precision, v);
        if (std::strtod(buf, nullptr) == v) break;
    }
    return buf;
}

const char* kTypeNames[] = {"int", "double", "bool", "string"};

bool typeFromName(const char* name, StoreEntry::Type& type) {
    for (int i = 0; i < 4; ++i)
        if (name && std::strcmp(name, kTypeNames[i]) == 0) {
            type = static_cast<StoreEntry::Type>(i);
            return true;
        }
    return false;
}

bool isDamage(int code) {
    return code == SQLITE_CORRUPT || code == SQLITE_NOTADB;
}

bool parseInt64(const std::string& text, long long& out) {
    if (text.empty()) return false;
    errno = 0;
    char* end = nullptr;
    out = std::strtoll(text.c_str(), &end, 10);
    return errno == 0 && end && *end == '\0' && !std::isspace(static_cast<unsigned char>(text[0]));
}

bool parseDouble(const std::string& text, double& out) {
    if (text.empty() || std::isspace(static_cast<unsigned char>(text[0]))) return false;
    char* end = nullptr;
    out = std::strtod(text.c_str(), &end);
    return end && *end == '\0';
}

std::string lower(std::string text) {
    for (char& c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// What a column holds, for a log line: NULL, a number, or a quoted text cut to a readable length.
std::string describeColumn(sqlite3_stmt* stmt, int col) {
    switch (sqlite3_column_type(stmt, col)) {
    case SQLITE_NULL:
        return "NULL";
    case SQLITE_BLOB:
        return "a blob of " + std::to_string(sqlite3_column_bytes(stmt, col)) + " bytes";
    case SQLITE_TEXT: {
        std::string text(reinterpret_cast<const char*>(sqlite3_column_text(stmt, col)),
                         static_cast<size_t>(sqlite3_column_bytes(stmt, col)));
        if (text.size() > 40) text = text.substr(0, 40) + "...";
        return "the text \"" + text + "\"";
    }
    default:
        return reinterpret_cast<const char*>(sqlite3_column_text(stmt, col));
    }
}

// A stored value read as its row's type. Other forms that mean one value of the type are
// converted ("true", 1.0, "12"); the rest is logged with the key and read as the type's zero,
// or, for a number outside 32 bits, as the nearest 32-bit one, never its low bits.
Value storedValue(sqlite3_stmt* stmt, int col, StoreEntry::Type type, const char* key) {
    const int kind = sqlite3_column_type(stmt, col);
    std::string text;
    if (kind == SQLITE_TEXT || kind == SQLITE_BLOB) {
        const void* bytes = kind == SQLITE_TEXT ? static_cast<const void*>(sqlite3_column_text(stmt, col))
                                                : sqlite3_column_blob(stmt, col);
        text.assign(bytes ? static_cast<const char*>(bytes) : "",
                    static_cast<size_t>(sqlite3_column_bytes(stmt, col)));
    }
    auto unreadable = [&](Value zero, const char* as) {
        log("store: key \"%s\" (%s) holds %s; read as %s", key, StoreEntry::typeName(type),
            describeColumn(stmt, col).c_str(), as);
        return zero;
    };
    switch (type) {
    case StoreEntry::Type::INT: {
        long long whole = 0;
        bool number = false;
        if (kind == SQLITE_INTEGER) {
            whole = sqlite3_column_int64(stmt, col);
            number = true;
        } else if (kind == SQLITE_FLOAT) {
            const double d = sqlite3_column_double(stmt, col);
            number = std::floor(d) == d && std::fabs(d) < 9e18;
            whole = number ? static_cast<long long>(d) : 0;
        } else if (kind == SQLITE_TEXT) {
            number = parseInt64(text, whole);
        }
        if (!number) return unreadable(Value(0), "0");
        if (whole > INT_MAX || whole < INT_MIN) {
            const int nearest = whole > INT_MAX ? INT_MAX : INT_MIN;
            log("store: key \"%s\" (int) holds %lld, outside 32 bits; read as %d", key, whole, nearest);
            return Value(nearest);
        }
        return Value(static_cast<int>(whole));
    }
    case StoreEntry::Type::DOUBLE: {
        double d = 0;
        if (kind == SQLITE_INTEGER || kind == SQLITE_FLOAT) return Value(sqlite3_column_double(stmt, col));
        if (kind == SQLITE_TEXT && parseDouble(text, d)) return Value(d);
        return unreadable(Value(0.0), "0");
    }
    case StoreEntry::Type::BOOL: {
        if (kind == SQLITE_INTEGER || kind == SQLITE_FLOAT)
            return Value(sqlite3_column_double(stmt, col) != 0.0);
        const std::string word = lower(text);
        double d = 0;
        if (kind == SQLITE_TEXT) {
            if (word == "true" || word == "yes") return Value(true);
            if (word == "false" || word == "no") return Value(false);
            if (parseDouble(text, d)) return Value(d != 0.0);
        }
        return unreadable(Value(false), "false");
    }
    case StoreEntry::Type::STRING:
        if (kind == SQLITE_NULL) return unreadable(Value(std::string()), "\"\"");
        if (kind == SQLITE_INTEGER || kind == SQLITE_FLOAT)
            return Value(std::string(reinterpret_cast<const char*>(sqlite3_column_text(stmt, col))));
        return Value(text);
    }
    return Value();
}

// Runs a statement that returns one text row (a PRAGMA) and gives that text.
bool singleText(sqlite3* db, const char* sql, std::string& out, int& rc) {
    sqlite3_stmt* stmt = nullptr;
    rc = sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr);
    if (rc != SQLITE_OK) return false;
    rc = sqlite3_step(stmt);
    bool ok = rc == SQLITE_ROW;
    if (ok) {
        const unsigned char* text = sqlite3_column_text(stmt, 0);
        out = text ? reinterpret_cast<const char*>(text) : "";
        rc = SQLITE_OK;
    }
    sqlite3_finalize(stmt);
    return ok;
}

} // namespace

// [SECTION] StoreEntry

const char* StoreEntry::typeName(Type type) {
    return kTypeNames[static_cast<int>(type)];
}

std::string StoreEntry::line() const {
    std::string text;
    switch (type) {
    case Type::INT:
        text = std::to_string(value.asInt());
        break;
    case Type::DOUBLE:
        text = shortestReal(value.asDouble());
        break;
    case Type::BOOL:
        text = value.asBool() ? "true" : "false";
        break;
    case Type::STRING:
        for (char c : value.asString()) {
            if (c == '\\')
                text += "\\\\";
            else if (c == '\n')
                text += "\\n";
            else if (c == '\r')
                text += "\\r";
            else
                text += c;
        }
        break;
    }
    return key + " " + typeName(type) + " " + text;
}

// [SECTION] Opening and closing

UserDefault* UserDefault::getInstance() {
    static UserDefault store;
    return &store;
}

// At process exit: no last write and no log line, the log may be gone already. Whatever was not
// committed is lost, as in a kill.
UserDefault::~UserDefault() {
    closeConnection();
}

void UserDefault::setStorePath(const std::string& path) {
    getInstance()->close();
    storePath() = path;
}

std::string UserDefault::getStorePath() {
    return storePath().empty() ? defaultStorePath() : storePath();
}

std::string UserDefault::defaultStorePath() {
    const char* data = std::getenv("XDG_DATA_HOME");
    if (data && data[0] == '/') return std::string(data) + "/honeytale/save.db";
    const char* home = std::getenv("HOME");
    if (home && home[0]) return std::string(home) + "/.local/share/honeytale/save.db";
    return "honeytale-save.db";
}

void UserDefault::setStoreVfs(const std::string& name) {
    getInstance()->close();
    storeVfs() = name;
}

void UserDefault::close() {
    if (!_levels.empty()) {
        log("store: closed inside a transaction; its writes are dropped");
        while (!_levels.empty())
            rollbackTransaction();
    }
    if (!_dirty.empty() && !persist())
        log("store: closing %s with %zu values that could not be written; they are lost",
            getStorePath().c_str(), _dirty.size());
    closeConnection();
    _open = false;
    _fileBacked = false;
    _held = false;
    _cache.clear();
    _dirty.clear();
    ++_session;
}

void UserDefault::closeConnection() {
    if (_upsert) sqlite3_finalize(_upsert);
    if (_delete) sqlite3_finalize(_delete);
    _upsert = _delete = nullptr;
    if (_db) sqlite3_close_v2(_db);
    _db = nullptr;
}

// Only real damage moves a file aside. A file that cannot be written (full disk, I/O error,
// read-only file or folder, a lock) is read as it is and left alone: the game goes on with its
// writes held in memory, and they are written out at the first durable write that succeeds.
void UserDefault::ensureOpen() {
    if (_open) return;
    const std::string path = getStorePath();
    if (path == kInMemory) {
        openMemory();
        return;
    }
    std::string why;
    Opening result = openFile(path, why);
    if (result == Opening::UNREADABLE && exists(path)) {
        std::string readWhy;
        const Opening read = openReadOnly(path, readWhy);
        if (read == Opening::OK) {
            result = Opening::READ_ONLY;
            why += "; " + readWhy;
        }
        if (read == Opening::DAMAGED) {
            result = Opening::DAMAGED;
            why = readWhy;
        }
    }
    if (result == Opening::DAMAGED) {
        moveAside(path, why);
        if (exists(path)) {
            openMemory(); // moveAside said why; a damaged file is never written over
            return;
        }
        result = openFile(path, why);
    }
    switch (result) {
    case Opening::OK:
        break;
    case Opening::READ_ONLY:
        log("store: cannot write %s (%s); keeping the game's values in memory and writing them out once it "
            "can",
            path.c_str(), why.c_str());
        _held = true;
        break;
    case Opening::UNREADABLE:
        if (!exists(path)) {
            // Nothing to lose: create it at the first write that works.
            log("store: cannot create %s (%s); keeping the game's values in memory and writing them out once "
                "it "
                "can",
                path.c_str(), why.c_str());
            _held = true;
            break;
        }
        // Values written now must never land over progress that could not be read.
        log("store: cannot read %s (%s); leaving it untouched and using a store in memory: values will be "
            "lost "
            "at exit",
            path.c_str(), why.c_str());
        openMemory();
        return;
    case Opening::DAMAGED:
        // The fresh file was found damaged too: no store to write.
        log("store: cannot start a fresh store at %s (%s); using a store in memory: values will be lost at "
            "exit",
            path.c_str(), why.c_str());
        openMemory();
        return;
    }
    _open = true;
    _fileBacked = true;
}

void UserDefault::openMemory() {
    closeConnection();
    _cache.clear();
    _dirty.clear();
    _open = true;
    _fileBacked = false;
    _held = false;
}

int UserDefault::connect(const std::string& name, int flags, std::string& why) {
    closeConnection();
    const std::string& vfs = storeVfs();
    const int rc = sqlite3_open_v2(name.c_str(), &_db, flags, vfs.empty() ? nullptr : vfs.c_str());
    if (rc != SQLITE_OK) {
        why = std::string("open: ") + (_db ? sqlite3_errmsg(_db) : sqlite3_errstr(rc));
        closeConnection();
        return rc;
    }
    sqlite3_extended_result_codes(_db, 0);
    // Long enough for another connection's commit, short enough not to stall a frame for long.
    sqlite3_busy_timeout(_db, 250);
    return SQLITE_OK;
}

UserDefault::Opening UserDefault::openFile(const std::string& path, std::string& why) {
    makeParents(path);
    const int rc = connect(path, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, why);
    if (rc != SQLITE_OK) return isDamage(rc) ? Opening::DAMAGED : Opening::UNREADABLE;
    const Opening read = checkAndLoad(why);
    if (read != Opening::OK) {
        closeConnection();
        return read;
    }
    if (!prepareWrites(why)) {
        closeConnection();
        return Opening::READ_ONLY;
    }
    return Opening::OK;
}

UserDefault::Opening UserDefault::openReadOnly(const std::string& path, std::string& why) {
    int rc = connect(path, SQLITE_OPEN_READONLY, why);
    Opening read = rc == SQLITE_OK ? checkAndLoad(why)
                   : isDamage(rc)  ? Opening::DAMAGED
                                   : Opening::UNREADABLE;
    if (read == Opening::UNREADABLE && !exists(path + "-wal")) {
        // A read-only folder cannot hold the log's index file; with no log to replay, the file
        // alone is the whole store and can be read as unchanging.
        std::string uri = "file:";
        for (char c : path) {
            if (c == '%' || c == '?' || c == '#') {
                char escaped[4];
                std::snprintf(escaped, sizeof escaped, "%%%02X", static_cast<unsigned char>(c));
                uri += escaped;
            } else {
                uri += c;
            }
        }
        rc = connect(uri + "?immutable=1", SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, why);
        read = rc == SQLITE_OK ? checkAndLoad(why) : isDamage(rc) ? Opening::DAMAGED : Opening::UNREADABLE;
        if (read == Opening::OK) why = "read it as a read-only file in a read-only folder";
    } else if (read == Opening::OK) {
        why = "read it as a read-only file";
    }
    closeConnection();
    return read;
}

UserDefault::Opening UserDefault::checkAndLoad(std::string& why) {
    auto failed = [&](const char* what) {
        why = std::string(what) + ": " + sqlite3_errmsg(_db);
        return isDamage(sqlite3_errcode(_db)) ? Opening::DAMAGED : Opening::UNREADABLE;
    };
    // Garbage and torn files show here (SQLITE_NOTADB, SQLITE_CORRUPT or a report other than "ok").
    std::string report;
    int rc;
    if (!singleText(_db, "PRAGMA quick_check", report, rc)) return failed("integrity check");
    if (report != "ok") {
        why = "integrity check: " + report;
        return Opening::DAMAGED;
    }
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(_db, "SELECT name FROM sqlite_master WHERE type = 'table'", -1, &stmt, nullptr) !=
        SQLITE_OK)
        return failed("read");
    bool values = false;
    std::string others;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        const char* name = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
        if (name && std::strcmp(name, "kv") == 0)
            values = true;
        else
            others += std::string(others.empty() ? "" : ", ") + (name ? name : "");
    }
    sqlite3_finalize(stmt);
    if (rc != SQLITE_DONE) return failed("read");
    if (!values && !others.empty()) {
        // Not a fresh file: someone else's database, or ours with its table renamed or dropped.
        why = "its table of values is missing; it holds " + others;
        return Opening::DAMAGED;
    }
    if (!values) {
        _cache.clear(); // a new file: nothing to read
        return Opening::OK;
    }
    rc = loadAll();
    if (rc == SQLITE_DONE) return Opening::OK;
    // A table of another shape ("no such column") is as damaged as a torn page.
    if (rc == SQLITE_ERROR) {
        why = std::string("read: ") + sqlite3_errmsg(_db);
        return Opening::DAMAGED;
    }
    return failed("read");
}

// Makes an open connection ready to write: the steps a platform may need to choose otherwise.
bool UserDefault::prepareWrites(std::string& why) {
    if (sqlite3_db_readonly(_db, "main") == 1) {
        why = "the file is read-only";
        return false;
    }
    auto failed = [&](const char* what) {
        why = std::string(what) + ": " + sqlite3_errmsg(_db);
        return false;
    };
    // A write-ahead log synced at every commit: each commit is durable when it returns, with one
    // sync of the log and no checkpoint on the way.
    std::string mode;
    int rc;
#ifdef __EMSCRIPTEN__
    // The browser's file system has no shared memory for the log's index; a rollback journal, gone
    // again at each commit, leaves the one file that is copied to IndexedDB after the commit.
    if (!singleText(_db, "PRAGMA journal_mode=DELETE", mode, rc)) return failed("journal mode");
#else
    if (!singleText(_db, "PRAGMA journal_mode=WAL", mode, rc)) return failed("journal mode");
    if (mode != "wal")
        log("store: %s: the file system refused write-ahead logging (journal mode %s); writes stay durable "
            "but slower",
            getStorePath().c_str(), mode.c_str());
#endif
    if (sqlite3_exec(_db, "PRAGMA synchronous=FULL", nullptr, nullptr, nullptr) != SQLITE_OK)
        return failed("synchronous mode");
    std::string sync;
    if (!singleText(_db, "PRAGMA synchronous", sync, rc)) return failed("synchronous mode");
    if (sync != "2") {
        why = "synchronous mode is " + sync + ", not FULL";
        return false;
    }
    if (sqlite3_exec(
            _db, "CREATE TABLE IF NOT EXISTS kv(key TEXT PRIMARY KEY NOT NULL, type TEXT NOT NULL, value)",
            nullptr, nullptr, nullptr) != SQLITE_OK)
        return failed("create table");
    if (sqlite3_prepare_v2(_db, "INSERT OR REPLACE INTO kv(key, type, value) VALUES(?1, ?2, ?3)", -1,
                           &_upsert, nullptr) != SQLITE_OK ||
        sqlite3_prepare_v2(_db, "DELETE FROM kv WHERE key = ?1", -1, &_delete, nullptr) != SQLITE_OK)
        return failed("prepare");
    return true;
}

void UserDefault::moveAside(const std::string& path, const std::string& why) {
    std::string target;
    for (int n = 1;; ++n) {
        target = path + ".damaged-" + std::to_string(n);
        if (!exists(target) && !exists(target + "-wal")) break;
    }
    if (std::rename(path.c_str(), target.c_str()) != 0) {
        log("store: %s is damaged (%s) and cannot be moved aside (%s); leaving it untouched and using a "
            "store in "
            "memory: values will be lost at exit",
            path.c_str(), why.c_str(), std::strerror(errno));
        return;
    }
    // The log file belongs to the damaged store; replaying it into a fresh one would be wrong.
    if (exists(path + "-wal")) std::rename((path + "-wal").c_str(), (target + "-wal").c_str());
    std::remove((path + "-shm").c_str());
    log("store: %s is damaged (%s); moved it to %s and started a fresh store", path.c_str(), why.c_str(),
        target.c_str());
}

int UserDefault::loadAll() {
    _cache.clear();
    sqlite3_stmt* stmt = nullptr;
    int rc = sqlite3_prepare_v2(_db, "SELECT key, type, value FROM kv", -1, &stmt, nullptr);
    if (rc != SQLITE_OK) return rc;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        const char* key = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
        const char* typeText = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 1));
        if (!key) continue;
        StoreEntry::Type type;
        if (!typeFromName(typeText, type)) {
            log("store: key \"%s\" has the unknown type \"%s\"; read as a text", key,
                typeText ? typeText : "");
            type = StoreEntry::Type::STRING;
        }
        _cache[key] = Cached{type, storedValue(stmt, 2, type, key)};
    }
    sqlite3_finalize(stmt);
    if (rc != SQLITE_DONE) _cache.clear();
    return rc;
}

// [SECTION] Writes and transactions

void UserDefault::change(const char* key, const Cached* value) {
    ensureOpen();
    if (!value && _cache.count(std::string_view(key)) == 0 && _dirty.count(key) == 0)
        return; // nothing to delete
    if (!_levels.empty()) {
        // The first change of a key in this transaction remembers what a rollback restores.
        Level& level = _levels.back();
        if (level.find(key) == level.end()) {
            auto it = _cache.find(std::string_view(key));
            Undo undo{it != _cache.end(),
                      it != _cache.end() ? it->second : Cached{StoreEntry::Type::INT, Value()},
                      _dirty.count(key) != 0};
            level.emplace(key, std::move(undo));
        }
    }
    if (value)
        _cache[key] = *value;
    else
        _cache.erase(key);
    _dirty.insert(key);
    if (_levels.empty()) persist();
}

// Writes every pending key in one commit. With synchronous=FULL in WAL mode the commit returns
// after the log file is synced: that is the durable point, no checkpoint needed. When it fails
// the values stay pending (and readable) and the next durable write tries again.
bool UserDefault::persist() {
    if (_dirty.empty()) return true;
    if (!_fileBacked) {
        _dirty.clear();
        return true;
    }
    std::string why;
    if (!_db) {
        // Held since a failure: a fresh connection sees whether the file can be written now.
        makeParents(getStorePath());
        if (connect(getStorePath(), SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, why) != SQLITE_OK ||
            !prepareWrites(why)) {
            closeConnection();
            hold(why);
            return false;
        }
    }
    const bool single = _dirty.size() == 1; // one statement in autocommit is its own transaction
    bool ok = single || sqlite3_exec(_db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) == SQLITE_OK;
    for (auto it = _dirty.begin(); ok && it != _dirty.end(); ++it)
        ok = writeKey(*it);
    if (ok && !single) ok = sqlite3_exec(_db, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK;
    if (!ok) {
        why = std::string("write: ") + sqlite3_errmsg(_db);
        if (!sqlite3_get_autocommit(_db)) sqlite3_exec(_db, "ROLLBACK", nullptr, nullptr, nullptr);
        closeConnection();
        hold(why);
        return false;
    }
    if (_held)
        log("store: %s can be written again; wrote the %zu values held in memory", getStorePath().c_str(),
            _dirty.size());
    _held = false;
    _dirty.clear();
    if (_commitListener) _commitListener();
    return true;
}

void UserDefault::hold(const std::string& why) {
    if (_held) return; // said once per spell of failures
    _held = true;
    log("store: cannot write %s (%s); keeping the game's values in memory and writing them out once it can",
        getStorePath().c_str(), why.c_str());
}

bool UserDefault::writeKey(const std::string& key) {
    auto it = _cache.find(key);
    sqlite3_stmt* stmt = it == _cache.end() ? _delete : _upsert;
    sqlite3_bind_text(stmt, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
    if (it != _cache.end()) {
        const Cached& c = it->second;
        sqlite3_bind_text(stmt, 2, StoreEntry::typeName(c.type), -1, SQLITE_STATIC);
        switch (c.type) {
        case StoreEntry::Type::INT:
            sqlite3_bind_int(stmt, 3, c.value.asInt());
            break;
        case StoreEntry::Type::DOUBLE:
            sqlite3_bind_double(stmt, 3, c.value.asDouble());
            break;
        case StoreEntry::Type::BOOL:
            sqlite3_bind_int(stmt, 3, c.value.asBool() ? 1 : 0);
            break;
        case StoreEntry::Type::STRING: {
            const std::string& text = c.value.asString();
            sqlite3_bind_text(stmt, 3, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
            break;
        }
        }
    }
    const int rc = sqlite3_step(stmt);
    sqlite3_reset(stmt);
    sqlite3_clear_bindings(stmt);
    return rc == SQLITE_DONE;
}

void UserDefault::beginTransaction() {
    ensureOpen();
    _levels.emplace_back();
}

void UserDefault::commitTransaction() {
    HT_CHECK_RETURN(!_levels.empty(), "commitTransaction without beginTransaction");
    Level level = std::move(_levels.back());
    _levels.pop_back();
    if (_levels.empty()) {
        persist();
        return;
    }
    // The enclosing transaction now owns these changes; its own earlier undo entries win.
    Level& outer = _levels.back();
    for (auto& [key, undo] : level)
        outer.emplace(key, std::move(undo));
}

void UserDefault::rollbackTransaction() {
    HT_CHECK_RETURN(!_levels.empty(), "rollbackTransaction without beginTransaction");
    Level level = std::move(_levels.back());
    _levels.pop_back();
    for (auto& [key, undo] : level) {
        if (undo.present)
            _cache[key] = std::move(undo.cached);
        else
            _cache.erase(key);
        if (!undo.dirty) _dirty.erase(key);
    }
}

// [SECTION] Reads

const UserDefault::Cached* UserDefault::find(const char* key) {
    ensureOpen();
    auto it = _cache.find(std::string_view(key));
    return it == _cache.end() ? nullptr : &it->second;
}

void UserDefault::setIntegerForKey(const char* key, int value) {
    HT_CHECK_RETURN(key, "a store key is required");
    const Cached c{StoreEntry::Type::INT, Value(value)};
    change(key, &c);
}

void UserDefault::setDoubleForKey(const char* key, double value) {
    HT_CHECK_RETURN(key, "a store key is required");
    const Cached c{StoreEntry::Type::DOUBLE, Value(value)};
    change(key, &c);
}

void UserDefault::setBoolForKey(const char* key, bool value) {
    HT_CHECK_RETURN(key, "a store key is required");
    const Cached c{StoreEntry::Type::BOOL, Value(value)};
    change(key, &c);
}

void UserDefault::setStringForKey(const char* key, const std::string& value) {
    HT_CHECK_RETURN(key, "a store key is required");
    const Cached c{StoreEntry::Type::STRING, Value(value)};
    change(key, &c);
}

int UserDefault::getIntegerForKey(const char* key) {
    HT_CHECK_RETURN(key, "a store key is required", 0);
    const Cached* c = find(key);
    return c ? c->value.asInt() : 0;
}

double UserDefault::getDoubleForKey(const char* key) {
    HT_CHECK_RETURN(key, "a store key is required", 0.0);
    const Cached* c = find(key);
    return c ? c->value.asDouble() : 0.0;
}

bool UserDefault::getBoolForKey(const char* key) {
    HT_CHECK_RETURN(key, "a store key is required", false);
    const Cached* c = find(key);
    return c ? c->value.asBool() : false;
}

std::string UserDefault::getStringForKey(const char* key) {
    HT_CHECK_RETURN(key, "a store key is required", std::string());
    const Cached* c = find(key);
    return c ? c->value.asString() : std::string();
}

bool UserDefault::hasKey(const char* key) {
    HT_CHECK_RETURN(key, "a store key is required", false);
    return find(key) != nullptr;
}

void UserDefault::deleteValueForKey(const char* key) {
    HT_CHECK_RETURN(key, "a store key is required");
    change(key, nullptr);
}

void UserDefault::flush() {
    if (_db && _fileBacked)
        sqlite3_wal_checkpoint_v2(_db, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
}

std::vector<StoreEntry> UserDefault::entries() {
    ensureOpen();
    std::vector<StoreEntry> out;
    out.reserve(_cache.size());
    for (const auto& [key, cached] : _cache)
        out.push_back(StoreEntry{key, cached.type, cached.value});
    return out;
}

} // namespace ht
