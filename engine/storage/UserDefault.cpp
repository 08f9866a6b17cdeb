#include "engine/storage/UserDefault.h"

#include "engine/base/Log.h"
#include "engine/base/Macros.h"

#include <sqlite3.h>

#include <cerrno>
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

UserDefault::~UserDefault() {
    close();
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

void UserDefault::ensureOpen() {
    if (_open) return;
    std::string path = getStorePath();
    if (path == kInMemory) {
        openMemory();
        return;
    }
    std::string why;
    if (openFile(path, why)) return;
    if (why.rfind("busy", 0) == 0) {
        // Another process holds the store: it is not damaged, so leave it alone.
        log("store: %s is in use by another process (%s); using a store in memory: values will be lost at "
            "exit",
            path.c_str(), why.c_str());
        openMemory();
        return;
    }
    if (exists(path)) {
        moveAside(path, why);
        if (openFile(path, why)) return;
    }
    log("store: cannot open %s (%s); using a store in memory: values will be lost at exit", path.c_str(),
        why.c_str());
    openMemory();
}

void UserDefault::openMemory() {
    closeConnection();
    _cache.clear();
    _dirty.clear();
    _open = true;
    _fileBacked = false;
}

bool UserDefault::openFile(const std::string& path, std::string& why) {
    closeConnection();
    makeParents(path);
    const std::string& vfs = storeVfs();
    int rc = sqlite3_open_v2(path.c_str(), &_db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE,
                             vfs.empty() ? nullptr : vfs.c_str());
    auto fail = [&](const std::string& what) {
        int code = _db ? sqlite3_errcode(_db) : rc;
        bool busy = code == SQLITE_BUSY || code == SQLITE_LOCKED;
        why = (busy ? "busy: " : "") + what + ": " + (_db ? sqlite3_errmsg(_db) : sqlite3_errstr(rc));
        closeConnection();
        return false;
    };
    if (rc != SQLITE_OK) return fail("open");
    sqlite3_extended_result_codes(_db, 0);
    sqlite3_busy_timeout(_db, 1000);

    // Garbage and torn files show here (SQLITE_NOTADB, SQLITE_CORRUPT or a report other than "ok").
    std::string report;
    if (!singleText(_db, "PRAGMA quick_check", report, rc)) return fail("integrity check");
    if (report != "ok") {
        why = "integrity check: " + report;
        closeConnection();
        return false;
    }
    std::string mode;
#ifdef __EMSCRIPTEN__
    // The browser's file system has no shared memory for the log's index; a rollback journal, gone
    // again at each commit, leaves the one file that is copied to IndexedDB after the commit.
    if (!singleText(_db, "PRAGMA journal_mode=DELETE", mode, rc)) return fail("journal mode");
#else
    if (!singleText(_db, "PRAGMA journal_mode=WAL", mode, rc)) return fail("journal mode");
    if (mode != "wal")
        log("store: %s: the file system refused write-ahead logging (journal mode %s); writes stay durable "
            "but slower",
            path.c_str(), mode.c_str());
#endif
    if (sqlite3_exec(_db, "PRAGMA synchronous=FULL", nullptr, nullptr, nullptr) != SQLITE_OK)
        return fail("synchronous mode");
    std::string sync;
    if (!singleText(_db, "PRAGMA synchronous", sync, rc)) return fail("synchronous mode");
    if (sync != "2") {
        why = "synchronous mode is " + sync + ", not FULL";
        closeConnection();
        return false;
    }
    if (sqlite3_exec(
            _db, "CREATE TABLE IF NOT EXISTS kv(key TEXT PRIMARY KEY NOT NULL, type TEXT NOT NULL, value)",
            nullptr, nullptr, nullptr) != SQLITE_OK)
        return fail("create table");
    if (sqlite3_prepare_v2(_db, "INSERT OR REPLACE INTO kv(key, type, value) VALUES(?1, ?2, ?3)", -1,
                           &_upsert, nullptr) != SQLITE_OK ||
        sqlite3_prepare_v2(_db, "DELETE FROM kv WHERE key = ?1", -1, &_delete, nullptr) != SQLITE_OK)
        return fail("prepare");
    if (!loadAll()) return fail("read");
    _dirty.clear();
    _open = true;
    _fileBacked = true;
    return true;
}

void UserDefault::moveAside(const std::string& path, const std::string& why) {
    std::string target;
    for (int n = 1;; ++n) {
        target = path + ".damaged-" + std::to_string(n);
        if (!exists(target) && !exists(target + "-wal")) break;
    }
    if (std::rename(path.c_str(), target.c_str()) != 0) {
        log("store: %s is damaged (%s) and cannot be moved aside: %s", path.c_str(), why.c_str(),
            std::strerror(errno));
        return;
    }
    // The log file belongs to the damaged store; replaying it into a fresh one would be wrong.
    if (exists(path + "-wal")) std::rename((path + "-wal").c_str(), (target + "-wal").c_str());
    std::remove((path + "-shm").c_str());
    log("store: %s is damaged (%s); moved it to %s and started a fresh store", path.c_str(), why.c_str(),
        target.c_str());
}

bool UserDefault::loadAll() {
    _cache.clear();
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(_db, "SELECT key, type, value FROM kv", -1, &stmt, nullptr) != SQLITE_OK)
        return false;
    int rc;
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
        Value value;
        switch (type) {
        case StoreEntry::Type::INT:
            value = Value(sqlite3_column_int(stmt, 2));
            break;
        case StoreEntry::Type::DOUBLE:
            value = Value(sqlite3_column_double(stmt, 2));
            break;
        case StoreEntry::Type::BOOL:
            value = Value(sqlite3_column_int(stmt, 2) != 0);
            break;
        case StoreEntry::Type::STRING: {
            const char* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 2));
            int bytes = sqlite3_column_bytes(stmt, 2);
            value = Value(std::string(text ? text : "", static_cast<size_t>(bytes)));
            break;
        }
        }
        _cache[key] = Cached{type, std::move(value)};
    }
    sqlite3_finalize(stmt);
    return rc == SQLITE_DONE;
}

// [SECTION] Writes and transactions

void UserDefault::change(const char* key, const Cached* value) {
    ensureOpen();
    if (!value && _cache.count(key) == 0 && _dirty.count(key) == 0) return; // nothing to delete
    if (!_levels.empty()) {
        // The first change of a key in this transaction remembers what a rollback restores.
        Level& level = _levels.back();
        if (level.find(key) == level.end()) {
            auto it = _cache.find(key);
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
// after the log file is synced: that is the durable point, no checkpoint needed.
bool UserDefault::persist() {
    if (_dirty.empty()) return true;
    if (!_fileBacked) {
        _dirty.clear();
        return true;
    }
    if (!_db) return false;
    const bool single = _dirty.size() == 1; // one statement in autocommit is its own transaction
    bool ok = single || sqlite3_exec(_db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) == SQLITE_OK;
    for (auto it = _dirty.begin(); ok && it != _dirty.end(); ++it)
        ok = writeKey(*it);
    if (ok && !single) ok = sqlite3_exec(_db, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK;
    if (!ok) {
        log("store: writing %zu value(s) to %s failed: %s", _dirty.size(), getStorePath().c_str(),
            sqlite3_errmsg(_db));
        if (!sqlite3_get_autocommit(_db)) sqlite3_exec(_db, "ROLLBACK", nullptr, nullptr, nullptr);
        return false;
    }
    _dirty.clear();
    if (_commitListener) _commitListener();
    return true;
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
    auto it = _cache.find(key);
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
