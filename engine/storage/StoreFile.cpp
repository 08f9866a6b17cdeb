#include "engine/storage/StoreFile.h"

#include "engine/base/Log.h"
#include "engine/storage/StoreRows.h"

#include <sqlite3.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace ht {

// [SECTION] Helpers
namespace {

constexpr const char* kInMemory = ":memory:";

bool exists(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0;
}

long long fileSize(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 ? static_cast<long long>(st.st_size) : -1;
}

// Creates the folders above a file; the default store folder does not exist on a fresh machine.
void makeParents(const std::string& path) {
    for (size_t slash = path.find('/', 1); slash != std::string::npos; slash = path.find('/', slash + 1)) {
        std::string dir = path.substr(0, slash);
        if (::mkdir(dir.c_str(), 0700) != 0 && errno != EEXIST) return;
    }
}

std::string folderOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

// Makes a rename or a new file in the folder durable.
void syncFolder(const std::string& path) {
    const int fd = ::open(folderOf(path).c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

// A byte-for-byte copy, synced; false (and nothing left behind) when it cannot be made.
bool copyFile(const std::string& from, const std::string& to) {
    const int in = ::open(from.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (in < 0) return false;
    const int out = ::open(to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (out < 0) {
        ::close(in);
        return false;
    }
    char buffer[65536];
    bool ok = true;
    for (;;) {
        const ssize_t n = ::read(in, buffer, sizeof buffer);
        if (n == 0) break;
        if (n < 0) {
            if (errno == EINTR) continue;
            ok = false;
            break;
        }
        for (ssize_t done = 0; ok && done < n;) {
            const ssize_t w = ::write(out, buffer + done, static_cast<size_t>(n - done));
            if (w < 0 && errno == EINTR) continue;
            if (w <= 0)
                ok = false;
            else
                done += w;
        }
        if (!ok) break;
    }
    if (ok && ::fsync(out) != 0) ok = false;
    ::close(in);
    if (::close(out) != 0) ok = false;
    if (!ok) std::remove(to.c_str());
    return ok;
}

// Keeps a file's bytes under a second name: a link where the file system has them, else a copy.
bool keepBytes(const std::string& from, const std::string& to) {
    if (::link(from.c_str(), to.c_str()) == 0) return true;
    return copyFile(from, to);
}

const char* specialKind(mode_t mode) {
    if (S_ISFIFO(mode)) return "a FIFO";
    if (S_ISDIR(mode)) return "a folder";
    if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device";
    if (S_ISSOCK(mode)) return "a socket";
    return "not a regular file";
}

bool isDamage(int code) {
    return code == SQLITE_CORRUPT || code == SQLITE_NOTADB;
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

std::string uriOf(const std::string& path) {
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
    return uri;
}

// The first "<path>.damaged-<n>" free for the file and its log.
std::string freeBackupName(const std::string& path) {
    for (int n = 1;; ++n) {
        std::string target = path + ".damaged-" + std::to_string(n);
        if (!exists(target) && !exists(target + "-wal")) return target;
    }
}

} // namespace

// [SECTION] Opening

StoreFile::~StoreFile() {
    // At process exit: no checkpoint wanted beyond SQLite's own, no log line (the log may be gone).
    closeConnection();
    releaseLock();
}

int StoreFile::connect(const std::string& name, int flags, std::string& why, bool machineVfs) {
    closeConnection();
    const char* vfs = machineVfs || _vfs.empty() ? nullptr : _vfs.c_str();
    const int rc = sqlite3_open_v2(name.c_str(), &_db, flags, vfs);
    if (rc != SQLITE_OK) {
        why = std::string("open: ") + (_db ? sqlite3_errmsg(_db) : sqlite3_errstr(rc));
        closeConnection();
        return rc;
    }
    sqlite3_extended_result_codes(_db, 0);
    // Until the file is known to be sound, closing must not copy its log into it: a file judged
    // damaged is kept as it was found.
    sqlite3_db_config(_db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    // Reading at launch may wait briefly for another program's commit; writes never wait (see
    // prepareWrites): a write that finds the file locked is held like one on a full disk.
    sqlite3_busy_timeout(_db, 250);
    return SQLITE_OK;
}

void StoreFile::closeConnection() {
    if (_upsert) sqlite3_finalize(_upsert);
    if (_delete) sqlite3_finalize(_delete);
    _upsert = _delete = nullptr;
    if (_db) sqlite3_close_v2(_db);
    _db = nullptr;
}

// open() on a FIFO waits for a writer for ever, and a folder or a device is no store: only a
// regular file (or nothing yet) is opened, at the path and for its log and index files.
bool StoreFile::refuseSpecialFiles() {
    for (const char* suffix : {"", "-wal", "-shm", "-journal", ".lock"}) {
        const std::string file = _path + suffix;
        struct stat st {};
        if (::stat(file.c_str(), &st) != 0 || S_ISREG(st.st_mode)) continue;
        log("store: %s is %s, not a regular file; leaving it untouched and using a store in memory: values "
            "will be lost at exit",
            file.c_str(), specialKind(st.st_mode));
        return true;
    }
    return false;
}

// The save belongs to one process at a time. The lock is the system's (flock on a file beside
// the save), so a process that dies, however it dies, gives it up.
bool StoreFile::takeLock() {
#ifdef __EMSCRIPTEN__
    return true; // the page lets one tab at a time own the save
#else
    const std::string file = _path + ".lock";
    int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NONBLOCK | O_NOCTTY, 0600);
    if (fd < 0) fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) return true; // no lock file can be made (read-only folder): nobody can write either
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return true; // refuseSpecialFiles() has named it
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
        return errno != EWOULDBLOCK;
    }
    _lockFd = fd;
    return true;
#endif
}

void StoreFile::releaseLock() {
    if (_lockFd >= 0) ::close(_lockFd);
    _lockFd = -1;
}

std::vector<StoreEntry> StoreFile::open(const std::string& path, const std::string& vfs) {
    close();
    _path = path;
    _vfs = vfs;
    _rebuildDue = false;
    std::vector<StoreEntry> rows;
    if (path == kInMemory) {
        _state = State::MEMORY;
        return rows;
    }
    makeParents(path);
    if (refuseSpecialFiles()) {
        _state = State::MEMORY;
        return rows;
    }
    std::string why;
    if (!takeLock()) {
        std::string readWhy;
        const Reading read = readOnly(rows, readWhy);
        if (read == Reading::OK || read == Reading::REBUILD)
            log("store: %s is open in another Honeytale process; this one reads the saved game and plays "
                "without saving",
                path.c_str());
        else
            log("store: %s is open in another Honeytale process and cannot be read now (%s); this one plays "
                "a new game without saving",
                path.c_str(), readWhy.c_str());
        if (read != Reading::OK && read != Reading::REBUILD) rows.clear();
        _state = State::ELSEWHERE;
        return rows;
    }

    Reading result = readWritable(rows, why);
    bool readOnlyFile = false;
    if (result == Reading::UNREADABLE && exists(path)) {
        // Cannot be opened for writing now: read it without writing, and hold the writes.
        std::string readWhy;
        const Reading read = readOnly(rows, readWhy);
        if (read != Reading::UNREADABLE) {
            result = read;
            why = read == Reading::OK ? why + "; " + readWhy : readWhy;
            readOnlyFile = read == Reading::OK;
        } else {
            why += "; read-only: " + readWhy;
        }
    }
    if (result == Reading::REBUILD) {
        std::string backup;
        const std::string complaint = why;
        if (rebuild(why, backup)) {
            log("store: %s failed its integrity check (%s) but every value read; rebuilt it into a fresh "
                "file "
                "and kept the original as %s",
                path.c_str(), complaint.c_str(), backup.c_str());
            std::vector<StoreEntry> reread;
            result = readWritable(reread, why);
            if (result == Reading::OK)
                rows = std::move(reread);
            else
                result = Reading::OK, readOnlyFile = true; // the rows read before stay; writes are held
        } else {
            log("store: %s failed its integrity check (%s) but every value read; it cannot be rebuilt now "
                "(%s), "
                "so it is kept as it is",
                path.c_str(), complaint.c_str(), why.c_str());
            _rebuildDue = true;
            result = Reading::OK;
            readOnlyFile = true;
        }
    }
    if (result == Reading::DAMAGED) {
        const std::string target = moveAside(why);
        if (target.empty()) {
            _state = State::MEMORY; // moveAside said why; a damaged file is never written over
            rows.clear();
            return rows;
        }
        rows.clear();
        result = readWritable(rows, why);
        if (result == Reading::DAMAGED || result == Reading::REBUILD) {
            log("store: cannot start a fresh store at %s (%s); using a store in memory: values will be lost "
                "at exit",
                path.c_str(), why.c_str());
            rows.clear();
            _state = State::MEMORY;
            return rows;
        }
    }
    if (result == Reading::OK && !readOnlyFile && _db) {
        _state = State::WRITABLE;
        return rows;
    }
    if (result == Reading::OK) {
        closeConnection();
        _state = State::HELD;
        log("store: cannot write %s (%s); keeping the game's values in memory and writing them out once it "
            "can",
            path.c_str(), why.c_str());
        return rows;
    }
    // UNREADABLE
    rows.clear();
    closeConnection();
    if (!exists(path)) {
        // Nothing to lose: create it at the first write that works.
        log("store: cannot create %s (%s); keeping the game's values in memory and writing them out once it "
            "can",
            path.c_str(), why.c_str());
        _state = State::HELD;
        return rows;
    }
    // Values written now must never land over progress that could not be read.
    log("store: cannot read %s (%s); leaving it untouched and using a store in memory: values will be lost "
        "at exit",
        path.c_str(), why.c_str());
    _state = State::MEMORY;
    return rows;
}

// Opens the file for reading and writing (creating it when missing) and reads it. On OK the
// connection stays open, ready to write (or closed when it cannot be made ready: then `why` says
// so and the caller holds the writes).
StoreFile::Reading StoreFile::readWritable(std::vector<StoreEntry>& rows, std::string& why) {
    const int rc = connect(_path, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, why);
    if (rc != SQLITE_OK) return isDamage(rc) ? Reading::DAMAGED : Reading::UNREADABLE;
    const Reading read = check(rows, why);
    if (read != Reading::OK) {
        if (read != Reading::REBUILD) closeConnection();
        return read;
    }
    if (!prepareWrites(why)) closeConnection();
    return Reading::OK;
}

// Reads the file without writing it: read-only; where the folder cannot hold the log's index,
// as an unchanging file when its log is empty, else through a private copy of the file and log.
StoreFile::Reading StoreFile::readOnly(std::vector<StoreEntry>& rows, std::string& why) {
    int rc = connect(_path, SQLITE_OPEN_READONLY, why);
    Reading read = rc == SQLITE_OK ? check(rows, why) : isDamage(rc) ? Reading::DAMAGED : Reading::UNREADABLE;
    if (read == Reading::UNREADABLE) {
        if (fileSize(_path + "-wal") <= 0) {
            // No log to replay (none, or the empty one a failed open leaves): the file alone is the
            // whole store and can be read as unchanging.
            rc = connect(uriOf(_path) + "?immutable=1", SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, why);
            read = rc == SQLITE_OK ? check(rows, why) : isDamage(rc) ? Reading::DAMAGED : Reading::UNREADABLE;
            if (read == Reading::OK) why = "read it as an unchanging file: its folder is read-only or full";
        } else {
            read = readCopy(rows, why);
        }
    } else if (read == Reading::OK) {
        why = "read it as a read-only file";
    }
    closeConnection();
    return read;
}

// A log with commits in a folder where its index cannot be made: the file and its log are copied
// to a private temporary folder and read there, so no commit of the log is missed.
StoreFile::Reading StoreFile::readCopy(std::vector<StoreEntry>& rows, std::string& why) {
    const char* tmp = std::getenv("TMPDIR");
    std::string folder = std::string(tmp && tmp[0] == '/' ? tmp : "/tmp") + "/honeytale-store-XXXXXX";
    if (!::mkdtemp(folder.data())) {
        why += "; no temporary folder to read a copy in";
        return Reading::UNREADABLE;
    }
    const std::string copy = folder + "/save.db";
    Reading read = Reading::UNREADABLE;
    if (copyFile(_path, copy) && copyFile(_path + "-wal", copy + "-wal")) {
        std::string copyWhy;
        // The default file system of the machine: the copy is outside the store's folder.
        const int rc = connect(copy, SQLITE_OPEN_READWRITE, copyWhy, true);
        if (rc == SQLITE_OK) {
            sqlite3_db_config(_db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
            read = check(rows, copyWhy);
        }
        if (read == Reading::OK)
            why = "read it through a copy of the file and its log";
        else
            why += "; a copy: " + copyWhy;
        closeConnection();
    } else {
        why += "; no copy of the file and its log could be made";
    }
    for (const char* suffix : {"", "-wal", "-shm", "-journal"})
        std::remove((copy + suffix).c_str());
    ::rmdir(folder.c_str());
    return read;
}

// Reads the open connection's values. A file failing the integrity check is DAMAGED only when
// its values cannot be read; when they all read it needs a REBUILD (and rows hold them).
StoreFile::Reading StoreFile::check(std::vector<StoreEntry>& rows, std::string& why) {
    auto failed = [&](const char* what) {
        why = std::string(what) + ": " + sqlite3_errmsg(_db);
        return isDamage(sqlite3_errcode(_db)) ? Reading::DAMAGED : Reading::UNREADABLE;
    };
    std::string report;
    int rc;
    bool complaint = false;
    if (!singleText(_db, "PRAGMA quick_check", report, rc)) {
        if (!isDamage(rc)) return failed("integrity check");
        complaint = true;
        report = sqlite3_errmsg(_db);
    } else if (report != "ok") {
        complaint = true;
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
        return Reading::DAMAGED;
    }
    if (!values) {
        rows.clear(); // a new file: nothing to read
        if (complaint) {
            why = "integrity check: " + report;
            return Reading::DAMAGED;
        }
        return Reading::OK;
    }
    rc = StoreRows::readAll(_db, rows);
    if (rc == SQLITE_DONE) {
        if (!complaint) return Reading::OK;
        why = "integrity check: " + report;
        return Reading::REBUILD;
    }
    // A table of another shape ("no such column") is as damaged as a torn page.
    if (rc == SQLITE_ERROR || complaint) {
        why = complaint ? "integrity check: " + report : std::string("read: ") + sqlite3_errmsg(_db);
        return Reading::DAMAGED;
    }
    return failed("read");
}

// Makes an open connection ready to write: the steps a platform may need to choose otherwise.
bool StoreFile::prepareWrites(std::string& why) {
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
            _path.c_str(), mode.c_str());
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
    // Another program's lock must not stall a frame: the write is held and tried again later.
    sqlite3_busy_timeout(_db, 0);
    // A sound file: a clean close leaves the one file, its log copied in.
    sqlite3_db_config(_db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
    return true;
}

// The file failed its check but every row read: its rows, as stored, go into a fresh file
// beside it, which then replaces it in one rename. The original and its log stay as a backup.
bool StoreFile::rebuild(std::string& why, std::string& backup) {
    const std::string fresh = _path + ".rebuilt";
    for (const char* suffix : {"", "-journal", "-wal", "-shm"})
        std::remove((fresh + suffix).c_str());
    bool ok = _db != nullptr;
    if (!ok) {
        // Held since the launch: read the file again, as it is now.
        ok = connect(_path, SQLITE_OPEN_READONLY, why) == SQLITE_OK;
        if (!ok) return false;
    }
    sqlite3* out = nullptr;
    const char* vfs = _vfs.empty() ? nullptr : _vfs.c_str();
    ok = sqlite3_open_v2(fresh.c_str(), &out, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, vfs) == SQLITE_OK;
    auto step = [&](const char* sql) {
        if (ok && sqlite3_exec(out, sql, nullptr, nullptr, nullptr) != SQLITE_OK) {
            why = std::string("rebuild: ") + sqlite3_errmsg(out);
            ok = false;
        }
    };
    step("PRAGMA synchronous=FULL");
    step("CREATE TABLE kv(key TEXT PRIMARY KEY NOT NULL, type TEXT NOT NULL, value)");
    step("BEGIN");
    sqlite3_stmt* read = nullptr;
    sqlite3_stmt* insert = nullptr;
    if (ok && (sqlite3_prepare_v2(_db, "SELECT key, type, value FROM kv", -1, &read, nullptr) != SQLITE_OK ||
               sqlite3_prepare_v2(out, "INSERT OR REPLACE INTO kv VALUES(?1, ?2, ?3)", -1, &insert,
                                  nullptr) != SQLITE_OK)) {
        why = std::string("rebuild: ") + sqlite3_errmsg(read ? out : _db);
        ok = false;
    }
    int rc = SQLITE_DONE;
    while (ok && (rc = sqlite3_step(read)) == SQLITE_ROW) {
        for (int col = 0; col < 3; ++col)
            sqlite3_bind_value(insert, col + 1, sqlite3_column_value(read, col));
        if (sqlite3_step(insert) != SQLITE_DONE) {
            why = std::string("rebuild: ") + sqlite3_errmsg(out);
            ok = false;
        }
        sqlite3_reset(insert);
    }
    if (ok && rc != SQLITE_DONE) {
        why = std::string("rebuild: ") + sqlite3_errmsg(_db);
        ok = false;
    }
    sqlite3_finalize(read);
    sqlite3_finalize(insert);
    step("COMMIT");
    if (out && sqlite3_close(out) != SQLITE_OK) ok = false;
    if (!ok && out == nullptr) why = "rebuild: cannot create " + fresh;
    closeConnection(); // no checkpoint: the original stays as it was found
    if (ok) {
        backup = freeBackupName(_path);
        ok = keepBytes(_path, backup);
        const bool log = fileSize(_path + "-wal") > 0;
        if (ok && log) ok = keepBytes(_path + "-wal", backup + "-wal");
        if (!ok) {
            why = "rebuild: no backup of the original could be kept";
            std::remove(backup.c_str());
        }
    }
    if (!ok) {
        for (const char* suffix : {"", "-journal"})
            std::remove((fresh + suffix).c_str());
        return false;
    }
    // The old log must never be replayed into the new file: it goes before the new file comes.
    std::remove((_path + "-wal").c_str());
    std::remove((_path + "-shm").c_str());
    if (std::rename(fresh.c_str(), _path.c_str()) != 0) {
        why = std::string("rebuild: ") + std::strerror(errno);
        std::remove(fresh.c_str());
        return false;
    }
    syncFolder(_path);
    _rebuildDue = false;
    return true;
}

// An unreadable file goes aside byte for byte with its log; the connection was closed without a
// checkpoint, so both are as they were found. Returns the new name, or "" when it stays.
std::string StoreFile::moveAside(const std::string& why) {
    closeConnection();
    const std::string target = freeBackupName(_path);
    if (std::rename(_path.c_str(), target.c_str()) != 0) {
        log("store: %s is damaged (%s) and cannot be moved aside (%s); leaving it untouched and using a "
            "store in "
            "memory: values will be lost at exit",
            _path.c_str(), why.c_str(), std::strerror(errno));
        return "";
    }
    // The log file belongs to the damaged store; replaying it into a fresh one would be wrong.
    if (exists(_path + "-wal")) std::rename((_path + "-wal").c_str(), (target + "-wal").c_str());
    std::remove((_path + "-shm").c_str());
    syncFolder(_path);
    log("store: %s is damaged (%s); moved it to %s and started a fresh store", _path.c_str(), why.c_str(),
        target.c_str());
    return target;
}

void StoreFile::close() {
    closeConnection();
    releaseLock();
    _state = State::CLOSED;
    _rebuildDue = false;
}

// [SECTION] Writes

void StoreFile::hold(const std::string& why) {
    if (_state == State::HELD) return; // said once per spell of failures
    _state = State::HELD;
    log("store: cannot write %s (%s); keeping the game's values in memory and writing them out once it can",
        _path.c_str(), why.c_str());
}

// After a failure: a fresh connection sees whether the file can be written now.
bool StoreFile::reconnect(std::string& why) {
    if (_rebuildDue) {
        std::string backup;
        if (!rebuild(why, backup)) return false;
        log("store: rebuilt %s into a fresh file and kept the original as %s", _path.c_str(), backup.c_str());
    }
    makeParents(_path);
    if (connect(_path, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, why) != SQLITE_OK || !prepareWrites(why)) {
        closeConnection();
        return false;
    }
    return true;
}

// One commit of every change. With synchronous=FULL in WAL mode the commit returns after the log
// file is synced: that is the durable point, no checkpoint needed.
bool StoreFile::write(const std::vector<StoreEntry>& upserts, const std::vector<std::string>& deletes) {
    if (_state != State::WRITABLE && _state != State::HELD) return true;
    const size_t count = upserts.size() + deletes.size();
    if (count == 0) return true;
    std::string why;
    if (!_db && !reconnect(why)) {
        hold(why);
        return false;
    }
    const bool single = count == 1; // one statement in autocommit is its own transaction
    bool ok = single || sqlite3_exec(_db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) == SQLITE_OK;
    for (size_t i = 0; ok && i < upserts.size(); ++i)
        ok = writeRow(upserts[i]);
    for (size_t i = 0; ok && i < deletes.size(); ++i)
        ok = deleteRow(deletes[i]);
    if (ok && !single) ok = sqlite3_exec(_db, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK;
    if (!ok) {
        why = std::string("write: ") + sqlite3_errmsg(_db);
        if (!sqlite3_get_autocommit(_db)) sqlite3_exec(_db, "ROLLBACK", nullptr, nullptr, nullptr);
        closeConnection();
        hold(why);
        return false;
    }
    if (_state == State::HELD)
        log("store: %s can be written again; wrote the %zu values held in memory", _path.c_str(), count);
    _state = State::WRITABLE;
    return true;
}

bool StoreFile::writeRow(const StoreEntry& row) {
    sqlite3_stmt* stmt = _upsert;
    sqlite3_bind_text(stmt, 1, row.key.data(), static_cast<int>(row.key.size()), SQLITE_STATIC);
    sqlite3_bind_text(stmt, 2, StoreEntry::typeName(row.type), -1, SQLITE_STATIC);
    switch (row.type) {
    case StoreEntry::Type::INT:
        sqlite3_bind_int64(stmt, 3, row.whole);
        break;
    case StoreEntry::Type::DOUBLE:
        sqlite3_bind_double(stmt, 3, row.value.asDouble());
        break;
    case StoreEntry::Type::BOOL:
        sqlite3_bind_int(stmt, 3, row.value.asBool() ? 1 : 0);
        break;
    case StoreEntry::Type::STRING: {
        const std::string& text = row.value.asString();
        sqlite3_bind_text(stmt, 3, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
        break;
    }
    }
    const int rc = sqlite3_step(stmt);
    sqlite3_reset(stmt);
    sqlite3_clear_bindings(stmt);
    return rc == SQLITE_DONE;
}

bool StoreFile::deleteRow(const std::string& key) {
    sqlite3_bind_text(_delete, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
    const int rc = sqlite3_step(_delete);
    sqlite3_reset(_delete);
    sqlite3_clear_bindings(_delete);
    return rc == SQLITE_DONE;
}

void StoreFile::checkpoint() {
    if (_db && _state == State::WRITABLE)
        sqlite3_wal_checkpoint_v2(_db, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
}

} // namespace ht
