// The store on storage that fails: a full disk, I/O errors, read-only files and folders, a lock,
// and files holding values of the wrong form or no table of values.

#include "FaultyVfs.h"
#include "engine/base/Log.h"
#include "engine/storage/StoreTransaction.h"
#include "engine/storage/UserDefault.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <sqlite3.h>

#include <climits>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>

using ht::UserDefault;

namespace {

// Gives each test a store in a temporary folder, opened through the faulty VFS. The store is one
// shared instance, so closing it and using it again is how a test makes it read its file afresh.
class StoreFaultTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // Registration comes before the store is told the name, and it also clears faults and
        // counters left by an earlier test.
        FaultyVfs::install();
        UserDefault::setStoreVfs(FaultyVfs::kName);
        UserDefault::setStorePath(path());
    }
    void TearDown() override {
        // Faults go first, so that whatever the store does while it changes its path runs on
        // working storage.
        FaultyVfs::faults() = FaultyVfs::Faults{};
        UserDefault::setStorePath(UserDefault::kInMemory);
        UserDefault::setStoreVfs("");
    }
    static UserDefault* store() { return UserDefault::getInstance(); }
    std::string path() const { return _dir.file("save.db"); }
    // Reads the main file alone: a commit still waiting in the -wal file does not show here. A
    // file that cannot be opened gives an empty string.
    std::string bytes() const {
        std::ifstream in(path(), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    // Names of the files next to the store other than its own.
    std::vector<std::string> strangers() const {
        // A damaged store that was set aside, such as save.db.damaged-1, would turn up in this
        // list; the log, its index and the lock file belong to normal use.
        std::vector<std::string> out;
        for (const auto& e : std::filesystem::directory_iterator(_dir.path())) {
            const std::string name = e.path().filename().string();
            if (name != "save.db" && name != "save.db-wal" && name != "save.db-shm" && name != "save.db.lock")
                out.push_back(name);
        }
        return out;
    }
    // A healthy store holding a few values, closed as a game that ended.
    void healthyStore() {
        store()->setIntegerForKey("chapter", 4);
        store()->setStringForKey("text", "kept");
        store()->setBoolForKey("saved", true);
        store()->close();
    }
    // Runs SQL on the store file through a connection of its own.
    void raw(const std::string& sql) {
        sqlite3* db = nullptr;
        // This connection uses the default VFS, so it works even while faults are set. A failed
        // ASSERT leaves this helper but not the test that called it.
        ASSERT_EQ(sqlite3_open(path().c_str(), &db), SQLITE_OK);
        char* error = nullptr;
        EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error), SQLITE_OK) << (error ? error : "");
        sqlite3_free(error);
        sqlite3_close(db);
    }
    TempDir _dir;
};

// A second process's write in progress: it holds the store's write lock until released.
struct Lock {
    sqlite3* db = nullptr;
    // A second connection in this process plays the other process, since SQLite keeps the locks of
    // two connections apart even within one process. BEGIN IMMEDIATE takes the write lock at once,
    // while readers of a write-ahead log can go on.
    explicit Lock(const std::string& path) {
        sqlite3_open(path.c_str(), &db);
        sqlite3_exec(db, "BEGIN IMMEDIATE; INSERT OR REPLACE INTO kv VALUES('other', 'int', 1)", nullptr,
                     nullptr, nullptr);
    }
    ~Lock() {
        // The inserted row is given up, so the key "other" does not reach the store.
        sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
        sqlite3_close(db);
    }
};

// Each case starts from a healthy file, brings on one fault, and makes three failing commits: a
// transaction, a set and a delete. The store must answer from memory, hold the changes and leave
// the file alone. Then the fault goes, and a single further write has to bring everything to disk,
// which is checked by closing the store and reading it again.
TEST_F(StoreFaultTest, AStoreThatCannotBeWrittenKeepsItsFileAndEveryValue) {
    // Declared outside the loop because the last case fills it through a reference, and it has to
    // outlive that call until the store may write again.
    std::unique_ptr<Lock> lock;
    const struct {
        const char* what;
        bool atOpen; // the fault is there when the store opens, else it comes while it is open
        std::function<void()> fail;
        const char* logged;
    } cases[] = {
        {"disk full in the middle of a commit", false,
         [] {
             FaultyVfs::faults().writeError = SQLITE_FULL;
             // One write passes before the disk is full, so the commit breaks off after it has
             // begun instead of at its first write.
             FaultyVfs::faults().writesBeforeFailure = 1;
         },
         "database or disk is full"},
        {"I/O error at the sync", false, [] { FaultyVfs::faults().syncError = SQLITE_IOERR; },
         "disk I/O error"},
        {"disk full from the start", true, [] { FaultyVfs::faults().writeError = SQLITE_FULL; },
         "database or disk is full"},
        {"disk full while switching to the write-ahead log", true,
         [&] {
             // Takes the file out of write-ahead logging, so the store has to switch it back when
             // it opens, and that switch is what meets the full disk.
             raw("PRAGMA journal_mode=DELETE");
             FaultyVfs::faults().writeError = SQLITE_FULL;
         },
         "journal mode: database or disk is full"},
        {"read-only file", true, [] { FaultyVfs::faults().readOnlyFile = true; }, "read-only"},
        {"read-only file in a read-only folder", true,
         [] {
             FaultyVfs::faults().readOnlyFile = true;
             FaultyVfs::faults().readOnlyFolder = true;
         },
         "read-only"},
        {"locked by another process", false, [&] { lock = std::make_unique<Lock>(path()); }, "locked"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The store is closed at this point, so no open file loses its folder.
        std::filesystem::remove_all(_dir.path());
        std::filesystem::create_directories(_dir.path());
        healthyStore();
        // Must run before the file's bytes are taken: the journal mode case changes the file
        // itself, and that change is not the store's doing.
        if (c.atOpen) c.fail();
        const std::string before = bytes();
        int commits = 0;
        ht::LogCapture log;
        // This first read opens the store, so faults with atOpen set strike here and the others
        // find it already open below.
        EXPECT_EQ(store()->getIntegerForKey("chapter"), 4) << "what the file holds is read";
        store()->setCommitListener([&] { ++commits; });
        if (!c.atOpen) c.fail();

        {
            // Both values are committed together when the step leaves its scope, so a failure has
            // to hold back the pair.
            ht::StoreTransaction step;
            store()->setIntegerForKey("chapter", 5);
            store()->setIntegerForKey("row", 0);
        }
        store()->setStringForKey("name", "ゆめ");
        store()->deleteValueForKey("text");
        EXPECT_EQ(store()->getIntegerForKey("chapter"), 5) << "the game goes on with what it wrote";
        EXPECT_EQ(store()->getStringForKey("name"), "ゆめ");
        EXPECT_FALSE(store()->hasKey("text"));
        EXPECT_FALSE(store()->isDurable());
        // The four are chapter, row, name and the deletion of text: a held delete counts like a
        // held value.
        EXPECT_EQ(store()->pendingCount(), 4u);
        EXPECT_EQ(commits, 0);
        // Three commits failed by now, yet they share a single line.
        EXPECT_EQ(log.count("cannot write"), 1) << "one line for the whole spell";
        EXPECT_TRUE(log.contains(c.logged)) << (log.lines().empty() ? "(no log)" : log.lines().back());
        EXPECT_TRUE(bytes() == before) << "the file is untouched";
        // The counter rises in the VFS's xSleep, which SQLite's busy handler would call while
        // waiting, so zero shows that the locked case returned at once.
        EXPECT_EQ(FaultyVfs::faults().sleeps, 0) << "no write waits for a lock: it is held instead";

        // Writing works again: the next durable write takes every held value with it.
        lock.reset();
        // The other connection's lock is gone by now as well, so nothing stands in the way of the
        // next write.
        FaultyVfs::faults() = FaultyVfs::Faults{};
        store()->setIntegerForKey("exp", 7);
        EXPECT_TRUE(store()->isDurable());
        EXPECT_EQ(store()->pendingCount(), 0u);
        // The four held changes and exp go in one commit, so the listener hears of it once.
        EXPECT_EQ(commits, 1);
        EXPECT_TRUE(log.contains("can be written again"));
        // The listener refers to commits, a local of this round, so it must go before the round
        // ends.
        store()->setCommitListener(nullptr);
        store()->close();
        // The store was closed just above, so these values come from the file and not from memory.
        EXPECT_EQ(store()->getIntegerForKey("chapter"), 5);
        EXPECT_EQ(store()->getIntegerForKey("row"), 0);
        EXPECT_EQ(store()->getStringForKey("name"), "ゆめ");
        EXPECT_FALSE(store()->hasKey("text"));
        EXPECT_TRUE(store()->getBoolForKey("saved"));
        EXPECT_EQ(store()->getIntegerForKey("exp"), 7);
        // The message is built only when the check fails, and then the list has a first entry.
        EXPECT_TRUE(strangers().empty()) << "nothing was moved aside: " << strangers().front();
        store()->close();
    }
}

// The danger here is a store that takes an unreadable file for an empty one and saves a new game
// over it. The fault is set after the store was closed, so the next access has to open the file
// and fails.
TEST_F(StoreFaultTest, AStoreThatCannotBeReadIsLeftUntouchedAndNotWrittenOver) {
    healthyStore();
    const std::string before = bytes();
    FaultyVfs::faults().readError = SQLITE_IOERR;
    {
        ht::LogCapture log;
        // Read as a new game would be, but these values must never reach the unread file.
        EXPECT_FALSE(store()->getBoolForKey("saved"));
        store()->setBoolForKey("saved", true);
        store()->setIntegerForKey("chapter", 0);
        EXPECT_TRUE(log.contains("cannot read")) << (log.lines().empty() ? "(no log)" : log.lines().front());
        FaultyVfs::faults() = FaultyVfs::Faults{};
        // Reading works again, but this store was opened without knowing what the file holds, so
        // even now its write has to stay out of the file.
        store()->setIntegerForKey("chapter", 0);
        store()->close();
    }
    EXPECT_TRUE(bytes() == before) << "the file is untouched";
    EXPECT_TRUE(strangers().empty());
    // After the close the file is read anew, and the old values show instead of the zero and the
    // flag set above.
    EXPECT_EQ(store()->getIntegerForKey("chapter"), 4);
    EXPECT_EQ(store()->getStringForKey("text"), "kept");
}

TEST_F(StoreFaultTest, ValuesOfAnotherFormAreConvertedOrLoggedNeverSilentlyReset) {
    healthyStore();
    // The position in this list becomes the key, k0 for the first case. The checks on k9 and k10
    // at the end rely on the two large numbers keeping places 9 and 10.
    const struct {
        const char* type;
        const char* stored; // an SQL literal
        const char* reads;  // the value's line as the listing shows it
        const char* logged; // a part of the log line, or "" for a silent conversion
    } cases[] = {
        {"bool", "'true'", "bool true", ""},
        {"bool", "'Yes'", "bool true", ""},
        {"bool", "'no'", "bool false", ""},
        {"bool", "'FALSE'", "bool false", ""},
        {"bool", "'2'", "bool true", ""},
        {"bool", "2", "bool true", ""},
        {"bool", "0.0", "bool false", ""},
        {"bool", "NULL", "bool false", "holds NULL"},
        {"bool", "'maybe'", "bool false", "holds the text \"maybe\""},
        {"int", "4294967296", "int 4294967296", ""}, // 64 bits, as times are stored
        {"int", "-4294967297", "int -4294967297", ""},
        {"int", "'12'", "int 12", ""},
        {"int", "3.0", "int 3", ""},
        {"int", "3.5", "int 0", "holds 3.5"},
        {"int", "'12abc'", "int 0", "holds the text \"12abc\""},
        {"int", "NULL", "int 0", "holds NULL"},
        {"int", "x'00ff'", "int 0", "holds a blob of 2 bytes"},
        {"double", "'0.25'", "double 0.25", ""},
        {"double", "7", "double 7", ""},
        {"double", "'x'", "double 0", "holds the text \"x\""},
        {"string", "12", "string 12", ""},
        {"string", "NULL", "string ", "holds NULL"},
    };
    std::string sql;
    for (size_t i = 0; i < std::size(cases); ++i)
        sql += "INSERT INTO kv VALUES('k" + std::to_string(i) + "', '" + cases[i].type + "', " +
               cases[i].stored + ");";
    raw(sql);
    // Capturing starts before entries() opens the store, so that lines logged while values are
    // converted are caught.
    ht::LogCapture log;
    std::map<std::string, std::string> lines;
    for (const auto& e : store()->entries())
        lines[e.key] = e.line();
    for (size_t i = 0; i < std::size(cases); ++i) {
        const std::string key = "k" + std::to_string(i);
        SCOPED_TRACE(key + " " + cases[i].type + " " + cases[i].stored);
        EXPECT_EQ(lines[key], key + " " + cases[i].reads);
        int named = 0;
        // The key is searched with its quotes, so "k1" does not match a line about "k10".
        for (const std::string& line : log.lines())
            if (line.find("\"" + key + "\"") != std::string::npos) {
                ++named;
                EXPECT_NE(line.find(cases[i].logged), std::string::npos) << line;
            }
        // An empty logged text asks for no line at all; otherwise there must be exactly one naming
        // the key.
        EXPECT_EQ(named, cases[i].logged[0] ? 1 : 0);
    }
    EXPECT_EQ(store()->getIntegerForKey("chapter"), 4) << "the rest is read as it is";
    // A whole beyond 32 bits reads in full as 64 bits; read as 32 bits it is the nearest value
    // (never its low bits), said once.
    EXPECT_EQ(store()->getInteger64ForKey("k9"), 4294967296LL);
    EXPECT_EQ(store()->getInteger64ForKey("k10"), -4294967297LL);
    // 4294967296 is 2 to the power 32, so its low 32 bits would read as 0, and those of
    // -4294967297 as -1. The results must be the limits of int instead. The repeated read shows
    // that the line is not logged again.
    EXPECT_EQ(store()->getIntegerForKey("k9"), INT_MAX);
    EXPECT_EQ(store()->getIntegerForKey("k9"), INT_MAX);
    EXPECT_EQ(store()->getIntegerForKey("k10"), INT_MIN);
    EXPECT_EQ(log.count("\"k9\" (int) holds 4294967296, outside 32 bits; read as 2147483647"), 1);
    EXPECT_EQ(log.count("\"k10\" (int) holds -4294967297, outside 32 bits; read as -2147483648"), 1);
    EXPECT_TRUE(store()->isDurable());
    EXPECT_TRUE(strangers().empty());
}

// A file with tables but no usable kv table may hold someone's data, so it is set aside before a
// new store is made. A database with no tables has nothing to lose and is taken as a new one.
TEST_F(StoreFaultTest, AFileWithoutItsTableOfValuesIsDamagedUnlessItIsEmpty) {
    const struct {
        const char* what;
        const char* sql;
        bool damaged;
    } cases[] = {
        {"table renamed", "ALTER TABLE kv RENAME TO kv_old", true},
        {"table dropped beside another", "CREATE TABLE notes(x); DROP TABLE kv", true},
        {"table of another shape", "DROP TABLE kv; CREATE TABLE kv(k, v)", true},
        {"no table at all", "DROP TABLE kv", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove_all(_dir.path());
        std::filesystem::create_directories(_dir.path());
        healthyStore();
        raw(c.sql);
        ht::LogCapture log;
        // All four cases read as the default, so the log and the set-aside file are what tell them
        // apart.
        EXPECT_EQ(store()->getIntegerForKey("chapter"), 0);
        EXPECT_EQ(log.contains("is damaged"), c.damaged)
            << (log.lines().empty() ? "(no log)" : log.lines().front());
        // The folder is emptied for each case, so the number in the name starts at 1 again.
        EXPECT_EQ(std::filesystem::exists(path() + ".damaged-1"), c.damaged);
        store()->setIntegerForKey("chapter", 1);
        EXPECT_TRUE(store()->isDurable());
        store()->close();
        // Read after a close, this shows that the replacement file really keeps what is written.
        EXPECT_EQ(store()->getIntegerForKey("chapter"), 1);
        store()->close();
    }
}

} // namespace

namespace {

// A sync is the slow part of a commit, and one is enough to make it durable. The counter covers
// all files opened through the VFS, so a second sync on any of them would fail the case.
TEST_F(StoreFaultTest, EachDurableCommitSyncsOnce) {
    store()->setIntegerForKey("warm", 1); // the file and its log are made
    const struct {
        const char* what;
        std::function<void()> step;
    } cases[] = {
        {"one write", [] { store()->setIntegerForKey("a", 2); }},
        {"a text over several pages", [] { store()->setStringForKey("t", std::string(20000, 'x')); }},
        {"a delete", [] { store()->deleteValueForKey("a"); }},
        {"a transaction of five keys",
         [] {
             // The commit comes when the step is destroyed at the end of the lambda, so five keys
             // cost one sync and not five.
             ht::StoreTransaction step;
             for (int k = 0; k < 5; ++k)
                 store()->setIntegerForKey(("k" + std::to_string(k)).c_str(), k);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The opening write above has already raised the counter, so only the difference counts.
        const int before = FaultyVfs::faults().syncs;
        c.step();
        EXPECT_EQ(FaultyVfs::faults().syncs - before, 1);
    }
}

} // namespace
