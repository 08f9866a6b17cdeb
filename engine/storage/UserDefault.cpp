/*
 * Keeps the store's values in a sorted in-memory map and passes changes on to the file. The first
 * use loads the map; after that reads are answered from it, and sets and deletes go through
 * change, which marks the key dirty. Outside a transaction persist runs at once, inside one it
 * waits for the outermost commit, and until then each level holds what a rollback needs. A failed
 * write leaves its keys dirty, so the next persist carries them along with newer ones.
 */
#include "engine/storage/UserDefault.h"

#include "engine/base/Log.h"
#include "engine/base/Macros.h"

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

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

int narrow(int64_t whole) {
    return static_cast<int>(whole > INT_MAX ? INT_MAX : whole < INT_MIN ? INT_MIN : whole);
}

} // namespace

// [SECTION] Opening and closing

UserDefault* UserDefault::getInstance() {
    static UserDefault store;
    return &store;
}

// At process exit: no last write and no log line, the log may be gone already. Whatever was not
// committed is lost, as in a kill.
UserDefault::~UserDefault() = default;

void UserDefault::setStorePath(const std::string& path) {
    // Closing comes first because pending values belong to the old path, and close still writes
    // and logs with it.
    getInstance()->close();
    storePath() = path;
}

std::string UserDefault::getStorePath() {
    return storePath().empty() ? defaultStorePath() : storePath();
}

std::string UserDefault::defaultStorePath() {
    const char* data = std::getenv("XDG_DATA_HOME");
    // A relative XDG_DATA_HOME is ignored, as the XDG base directory rules ask, and HOME is tried
    // next.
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
        // Rolling back level by level leaves in _dirty just the keys that were already pending
        // before the outermost transaction, and those still get a last write below.
        while (!_levels.empty())
            rollbackTransaction();
    }
    if (!_dirty.empty() && !persist())
        log("store: closing %s with %zu values that could not be written; they are lost",
            getStorePath().c_str(), _dirty.size());
    _file.close();
    _checkpointDue = false;
    _open = false;
    _cache.clear();
    _dirty.clear();
    // A StoreTransaction that outlives this close compares the number and then leaves the reopened
    // store alone.
    ++_session;
}

void UserDefault::ensureOpen() {
    if (_open) return;
    _cache.clear();
    _dirty.clear();
    for (StoreEntry& row : _file.open(getStorePath(), storeVfs())) {
        Cached c{row.type, std::move(row.value), row.whole, row.damaged, false};
        // Rows arrive in key order, so hinting at the end spares a search per insert.
        _cache.emplace_hint(_cache.end(), std::move(row.key), std::move(c));
    }
    _open = true;
}

// [SECTION] Writes and transactions

void UserDefault::change(const char* key, const Cached* value) {
    ensureOpen();
    // A key missing from the cache but still dirty is a delete that has not reached the file; it
    // goes on, so that the write is tried again.
    if (!value && _cache.count(std::string_view(key)) == 0 && _dirty.count(key) == 0)
        return; // nothing to delete
    if (!_levels.empty()) {
        // The first change of a key in this transaction remembers what a rollback restores.
        Level& level = _levels.back();
        if (level.find(key) == level.end()) {
            auto it = _cache.find(std::string_view(key));
            // With k at 1, setting 2 and then 3 in one transaction records only the 1. The last
            // field tells whether the key was already pending, which decides if a rollback may
            // clear its dirty mark.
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
    // The result can be ignored: on failure the key stays in _dirty.
    if (_levels.empty()) persist();
}

// Writes every pending key in one commit. With synchronous=FULL in WAL mode the commit returns
// after the log file is synced: that is the durable point, no checkpoint needed. When it fails
// the values stay pending (and readable) and the next durable write tries again.
bool UserDefault::persist() {
    if (_dirty.empty()) return true;
    // A held file still counts as file-backed, so its pending values go on to write and get
    // another attempt.
    if (!_file.fileBacked()) {
        _dirty.clear(); // no file of ours to write: the in-memory store, or a save owned elsewhere
        return true;
    }
    std::vector<StoreEntry> upserts;
    std::vector<std::string> deletes;
    upserts.reserve(_dirty.size());
    for (const std::string& key : _dirty) {
        auto it = _cache.find(key);
        // A dirty key without a cache entry was deleted, so its row must go from the file as well.
        if (it == _cache.end()) {
            deletes.push_back(key);
            continue;
        }
        StoreEntry row{key, it->second.type, it->second.value, it->second.whole, false};
        upserts.push_back(std::move(row));
    }
    // Returning before the clear keeps the whole batch pending, and the listener is not told of a
    // commit that did not happen.
    if (!_file.write(upserts, deletes)) return false;
    _dirty.clear();
    if (_commitListener) _commitListener();
    return true;
}

void UserDefault::beginTransaction() {
    ensureOpen();
    _levels.emplace_back();
}

void UserDefault::commitTransaction() {
    HT_CHECK_RETURN(!_levels.empty(), "commitTransaction without beginTransaction");
    Level level = std::move(_levels.back());
    _levels.pop_back();
    // Only the outermost commit reaches the file. Its undo entries are discarded even if the write
    // fails: the values then stay readable and pending.
    if (_levels.empty()) {
        persist();
        if (_checkpointDue) {
            _checkpointDue = false;
            _file.checkpoint();
        }
        return;
    }
    // The enclosing transaction now owns these changes; its own earlier undo entries win.
    Level& outer = _levels.back();
    // emplace does not overwrite. If k was 1 before the outer transaction, 2 before the inner one
    // and is now 3, the outer level keeps 1 and a later rollback restores that.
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
        // Nothing is written while a transaction is open, so a key that was clean before it
        // matches the file again once restored. A key that was pending before must stay dirty.
        if (!undo.dirty) _dirty.erase(key);
    }
}

// [SECTION] Reads

const UserDefault::Cached* UserDefault::find(const char* key) {
    ensureOpen();
    auto it = _cache.find(std::string_view(key));
    // The pointer leads into the map, so it is good only until the key is erased or the store
    // closes.
    return it == _cache.end() ? nullptr : &it->second;
}

void UserDefault::setIntegerForKey(const char* key, int value) {
    HT_CHECK_RETURN(key, "a store key is required");
    // The flags start false, so a new value clears an earlier damaged mark and lets the narrowing
    // message appear again.
    const Cached c{StoreEntry::Type::INT, Value(value), value};
    change(key, &c);
}

void UserDefault::setInteger64ForKey(const char* key, int64_t value) {
    HT_CHECK_RETURN(key, "a store key is required");
    // 5000000000 is kept in full in whole, with 2147483647 as the value that 32-bit reads return.
    const Cached c{StoreEntry::Type::INT, Value(narrow(value)), value};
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
    if (!c) return 0;
    if (c->type == StoreEntry::Type::INT && narrow(c->whole) != c->whole && !c->narrowed) {
        // Never its low bits: the nearest 32-bit value, said once per key.
        log("store: key \"%s\" (int) holds %lld, outside 32 bits; read as %d", key,
            static_cast<long long>(c->whole), narrow(c->whole));
        // The const comes only from find's return type; the map entry itself is mutable.
        const_cast<Cached*>(c)->narrowed = true;
    }
    return c->value.asInt();
}

int64_t UserDefault::getInteger64ForKey(const char* key) {
    HT_CHECK_RETURN(key, "a store key is required", 0);
    const Cached* c = find(key);
    if (!c) return 0;
    // The setters fill whole for INT alone, so another type is converted through its value and is
    // limited to the int range.
    return c->type == StoreEntry::Type::INT ? c->whole : c->value.asInt();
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

bool UserDefault::holdsInteger(const char* key) {
    HT_CHECK_RETURN(key, "a store key is required", false);
    const Cached* c = find(key);
    // A damaged int reads as 0 and hasKey still reports it, so this check is what tells it from a
    // stored 0.
    return c && c->type == StoreEntry::Type::INT && !c->damaged;
}

void UserDefault::deleteValueForKey(const char* key) {
    HT_CHECK_RETURN(key, "a store key is required");
    change(key, nullptr);
}

void UserDefault::flush() {
    if (!_levels.empty()) {
        _checkpointDue = true; // after the step's commit, so the copy holds it
        return;
    }
    // A store that is not open is left closed, since there is no log to copy.
    if (_open) _file.checkpoint();
}

std::vector<StoreEntry> UserDefault::entries() {
    ensureOpen();
    std::vector<StoreEntry> out;
    out.reserve(_cache.size());
    // Copies the cache, so values held or written in an open transaction are included and keys
    // deleted there are absent.
    for (const auto& [key, cached] : _cache)
        out.push_back(StoreEntry{key, cached.type, cached.value, cached.whole, cached.damaged});
    return out;
}

} // namespace ht
