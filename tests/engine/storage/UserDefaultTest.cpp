/*
 * Tests the key-value store on real files: typed reads and writes, the listing, recovery from
 * unusable files, and transactions. Calls go through the single UserDefault object, which opens
 * its file at the first use and again at the first use after close(). So a test sets a path,
 * writes, closes, and reads again to see what the file holds. Two tests fork a child that kills
 * itself, to show which writes survive without a proper end; there the parent must close the store
 * before the fork.
 */
#include "engine/storage/UserDefault.h"
#include "engine/base/Log.h"
#include "engine/storage/StoreTransaction.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <climits>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <sys/wait.h>
#include <unistd.h>

using ht::UserDefault;

namespace {
// Points the shared store at a file of the test's own, then back to memory, so no later test finds
// this file open.
class UserDefaultTest : public ::testing::Test {
  protected:
    void SetUp() override { UserDefault::setStorePath(_dir.file("save.db")); }
    void TearDown() override { UserDefault::setStorePath(UserDefault::kInMemory); }
    static UserDefault* store() { return UserDefault::getInstance(); }
    // What a new process would see: the same file, opened again.
    static void relaunch() { store()->close(); }
    TempDir _dir;
};
} // namespace

TEST_F(UserDefaultTest, NeverWrittenKeysReadAsTheTypesZero) {
    EXPECT_EQ(store()->getIntegerForKey("A65SX001"), 0);
    EXPECT_EQ(store()->getDoubleForKey("A65SX002"), 0.0);
    EXPECT_FALSE(store()->getBoolForKey("A65SX003"));
    EXPECT_EQ(store()->getStringForKey("A65SX004"), "");
    EXPECT_FALSE(store()->hasKey("A65SX001"));
    // Reading must not create a key: after the reads above the listing is still empty.
    EXPECT_TRUE(store()->entries().empty());
}

TEST_F(UserDefaultTest, ValuesSurviveAReopenWithTheirTypes) {
    const std::string utf8 = "ゆめの森 — \"quoted\"\nline2\\";
    // The length is given because a string built from the literal alone would end at the NUL after
    // a.
    const std::string withNul("a\0b", 3);
    store()->setIntegerForKey("int_max", INT_MAX);
    store()->setIntegerForKey("int_min", INT_MIN);
    store()->setDoubleForKey("double", 0.1);
    store()->setDoubleForKey("big", 1e300);
    store()->setBoolForKey("flag", true);
    store()->setBoolForKey("off", false);
    store()->setStringForKey("text", utf8);
    store()->setStringForKey("nul", withNul);
    store()->setStringForKey("empty", "");
    store()->setIntegerForKey("replaced", 1);
    store()->setIntegerForKey("replaced", 2);
    relaunch();
    EXPECT_EQ(store()->getIntegerForKey("int_max"), INT_MAX);
    EXPECT_EQ(store()->getIntegerForKey("int_min"), INT_MIN);
    // The comparison is exact: the double must come back with the same bits, which a rounded text
    // form could fail.
    EXPECT_EQ(store()->getDoubleForKey("double"), 0.1);
    EXPECT_EQ(store()->getDoubleForKey("big"), 1e300);
    EXPECT_TRUE(store()->getBoolForKey("flag"));
    EXPECT_FALSE(store()->getBoolForKey("off"));
    // A stored false reads the same as a missing key, and so does a stored empty string; hasKey()
    // tells them apart.
    EXPECT_TRUE(store()->hasKey("off"));
    EXPECT_EQ(store()->getStringForKey("text"), utf8);
    EXPECT_EQ(store()->getStringForKey("nul"), withNul);
    EXPECT_TRUE(store()->hasKey("empty"));
    EXPECT_EQ(store()->getIntegerForKey("replaced"), 2);
}

TEST_F(UserDefaultTest, ListsEveryKeySortedAsKeyTypeValueLines) {
    store()->setStringForKey("b_text", "two\nlines \\ here");
    store()->setIntegerForKey("a_int", -3);
    store()->setDoubleForKey("c_double", 0.5);
    store()->setDoubleForKey("d_whole", 2.0);
    store()->setBoolForKey("e_bool", true);
    store()->setStringForKey("f_empty", "");
    relaunch();
    std::vector<std::string> lines;
    for (const auto& e : store()->entries())
        lines.push_back(e.line());
    // b_text was written first, so the order comes from sorting. A newline becomes \n and a
    // backslash is doubled, which keeps an entry on one line. 2.0 prints as 2, so the type word
    // tells it from an integer, and an empty string leaves the space after its type.
    EXPECT_EQ(lines, (std::vector<std::string>{"a_int int -3", "b_text string two\\nlines \\\\ here",
                                               "c_double double 0.5", "d_whole double 2", "e_bool bool true",
                                               "f_empty string "}));
}

TEST_F(UserDefaultTest, KeysWithQuotesAndSqlAreStoredAsPlainText) {
    // Spliced into an SQL statement, this key would close the literal and drop the table kv, and
    // the key other would be lost with it.
    const char* key = "k'); DROP TABLE kv; --";
    store()->setStringForKey(key, "v' OR '1'='1");
    store()->setIntegerForKey("other", 5);
    relaunch();
    EXPECT_EQ(store()->getStringForKey(key), "v' OR '1'='1");
    EXPECT_EQ(store()->getIntegerForKey("other"), 5);
}

TEST_F(UserDefaultTest, DeletedKeyReadsAsZeroAfterReopen) {
    store()->setIntegerForKey("gone", 9);
    store()->deleteValueForKey("gone");
    // Deleting a key that does not exist is allowed and changes nothing.
    store()->deleteValueForKey("never");
    relaunch();
    EXPECT_FALSE(store()->hasKey("gone"));
    EXPECT_EQ(store()->getIntegerForKey("gone"), 0);
}

TEST_F(UserDefaultTest, OpensInWalModeWithFullSyncAndCreatesMissingFolders) {
    UserDefault::setStorePath(_dir.file("deep/er/save.db"));
    store()->setIntegerForKey("x", 1);
    EXPECT_TRUE(store()->isDurable());
    EXPECT_TRUE(std::filesystem::exists(_dir.file("deep/er/save.db")));
    // Checked while the store is open, since SQLite normally removes the log when the last
    // connection closes.
    EXPECT_TRUE(std::filesystem::exists(_dir.file("deep/er/save.db-wal"))) << "write-ahead log in use";
}

TEST_F(UserDefaultTest, GarbageFileIsMovedAsideWithoutOverwritingAnOlderOne) {
    const std::string path = _dir.file("save.db");
    // Closes the store before replacing its file with text that lacks SQLite's header. The next
    // use of the store opens this file.
    auto garbage = [&](const char* text) {
        store()->close();
        std::ofstream(path, std::ios::binary | std::ios::trunc) << text << std::string(4096, 'x');
    };
    garbage("first garbage");
    {
        ht::LogCapture log;
        EXPECT_EQ(store()->getIntegerForKey("k"), 0);
        EXPECT_TRUE(log.contains("is damaged")) << (log.lines().empty() ? "" : log.lines().front());
        EXPECT_TRUE(log.contains("save.db.damaged-1"));
    }
    // Goes into the fresh store, which the second garbage then replaces, so the next read gives 0
    // and not 4.
    store()->setIntegerForKey("k", 4);
    garbage("second garbage");
    {
        ht::LogCapture log;
        EXPECT_EQ(store()->getIntegerForKey("k"), 0);
        EXPECT_TRUE(log.contains("save.db.damaged-2"));
    }
    // The older copy must still hold its own text, as the second took the next number. 13 is the
    // length of "first garbage".
    std::ifstream first(path + ".damaged-1");
    std::string head(13, '\0');
    first.read(head.data(), 13);
    EXPECT_EQ(head, "first garbage");
    // The fresh store works and is durable.
    store()->setIntegerForKey("k", 7);
    relaunch();
    EXPECT_EQ(store()->getIntegerForKey("k"), 7);
    EXPECT_TRUE(store()->isDurable());
}

TEST_F(UserDefaultTest, StoreThatCannotBeCreatedHoldsValuesUntilItCanBe) {
    // An ordinary file stands where the store's folder would have to be, so the folder cannot be
    // made.
    std::ofstream(_dir.file("file")) << "x";
    UserDefault::setStorePath(_dir.file("file/save.db")); // a folder that is a file
    ht::LogCapture log;
    store()->setIntegerForKey("k", 3);
    store()->setIntegerForKey("j", 4);
    EXPECT_EQ(store()->getIntegerForKey("k"), 3);
    EXPECT_FALSE(store()->isDurable());
    EXPECT_EQ(log.count("cannot create"), 1) << "one line for the whole spell";
    // Neither the second failed write nor the read of a held value adds a line.
    EXPECT_EQ(log.lines().size(), 1u);
    // Clears the way for the folder. The path is not set again, as the store retries by itself at
    // the next write.
    std::filesystem::remove(_dir.file("file"));
    store()->setIntegerForKey("i", 5); // the next durable write makes the store and writes them all
    EXPECT_TRUE(store()->isDurable());
    EXPECT_TRUE(log.contains("can be written again"));
    relaunch();
    EXPECT_EQ(store()->getIntegerForKey("k"), 3);
    EXPECT_EQ(store()->getIntegerForKey("j"), 4);
    EXPECT_EQ(store()->getIntegerForKey("i"), 5);
}

TEST_F(UserDefaultTest, InMemoryStoreForgetsOnClose) {
    UserDefault::setStorePath(UserDefault::kInMemory);
    store()->setIntegerForKey("k", 3);
    EXPECT_EQ(store()->getIntegerForKey("k"), 3);
    relaunch();
    EXPECT_EQ(store()->getIntegerForKey("k"), 0);
}

TEST_F(UserDefaultTest, AValueWrittenJustBeforeAKillIsReadBack) {
    // A SQLite connection must not be used across a fork, so none may be open at this point.
    store()->close(); // the child opens its own connection
    const std::string text = "最後の書き込み";
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        UserDefault* s = UserDefault::getInstance();
        s->setIntegerForKey("A65SX001", 12345);
        s->setStringForKey("A65SX002", text);
        ::raise(SIGKILL); // no destructors, no close, no checkpoint
        ::_exit(1);
    }
    int status = 0;
    // The parent waits, so it opens the store after the child has ended. A child that ran on to
    // _exit(1) would fail the signal check below.
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
    // The child's commits may still sit in the log alone; opening the store recovers them from
    // there.
    EXPECT_EQ(store()->getIntegerForKey("A65SX001"), 12345);
    EXPECT_EQ(store()->getStringForKey("A65SX002"), text);
}

TEST(UserDefaultPath, DefaultIsTheUsersDataFolder) {
    const char* old = std::getenv("XDG_DATA_HOME");
    // Copied, because setenv may invalidate the text that getenv points to.
    std::string saved = old ? old : "";
    ::setenv("XDG_DATA_HOME", "/data/home", 1);
    EXPECT_EQ(UserDefault::defaultStorePath(), "/data/home/honeytale/save.db");
    ::unsetenv("XDG_DATA_HOME");
    ::setenv("HOME", std::getenv("HOME") ? std::getenv("HOME") : "/root", 1);
    // Without XDG_DATA_HOME the path falls back to .local/share under HOME, which was given a
    // value just before.
    EXPECT_EQ(UserDefault::defaultStorePath(),
              std::string(std::getenv("HOME")) + "/.local/share/honeytale/save.db");
    if (old) ::setenv("XDG_DATA_HOME", saved.c_str(), 1);
}

TEST_F(UserDefaultTest, StoreWithADamagedPageIsMovedAside) {
    // The values alone take 400 × 40 = 16000 bytes, more than the three pages (12288 bytes)
    // checked below.
    for (int i = 0; i < 400; ++i)
        store()->setStringForKey(("key_" + std::to_string(i)).c_str(), std::string(40, 'a' + i % 26));
    // Moves the pages from the log into save.db, where the junk can hit them.
    store()->close();
    const std::string path = _dir.file("save.db");
    ASSERT_GT(std::filesystem::file_size(path), 3 * 4096u);
    {
        std::fstream f(path, std::ios::in | std::ios::out | std::ios::binary);
        // The junk covers bytes 4104 to 6103. The first page, with SQLite's header, stays whole,
        // so the file still looks like a database and the damage shows when further pages are
        // read.
        f.seekp(4096 + 8); // inside the second page, past its header byte
        std::string junk(2000, '\xA5');
        f.write(junk.data(), static_cast<std::streamsize>(junk.size()));
    }
    ht::LogCapture log;
    store()->getIntegerForKey("key_1");
    EXPECT_TRUE(log.contains("is damaged")) << (log.lines().empty() ? "(no log)" : log.lines().front());
    EXPECT_TRUE(std::filesystem::exists(path + ".damaged-1"));
    store()->setIntegerForKey("k", 1);
    EXPECT_TRUE(store()->isDurable());
}

// [SECTION] Transactions

namespace {
// How a transaction ends in each case, and whether its writes are then stored.
enum class End { COMMIT, ROLLBACK, CLOSE_BEFORE_COMMIT, KILL_BEFORE_COMMIT, KILL_AFTER_COMMIT };
} // namespace

// The same four changes are ended in five ways, two of them in a child that is killed. Afterwards
// the store must show the new values together or the old ones together.
TEST_F(UserDefaultTest, ATransactionIsStoredWholeOrNotAtAll) {
    const struct {
        End end;
        bool stored;
    } cases[] = {{End::COMMIT, true},
                 {End::ROLLBACK, false},
                 {End::CLOSE_BEFORE_COMMIT, false},
                 {End::KILL_BEFORE_COMMIT, false},
                 {End::KILL_AFTER_COMMIT, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.end));
        // A file per case, tx0.db to tx4.db, so no case sees the values of the one before.
        UserDefault::setStorePath(_dir.file("tx" + std::to_string(static_cast<int>(c.end)) + ".db"));
        store()->setIntegerForKey("chapter", 1);
        store()->setIntegerForKey("row", 7);
        store()->setBoolForKey("gone", true);
        // Leaves the transaction open for the caller to end. It replaces two keys, adds one and
        // deletes one, so a half-stored transaction would show in the final checks.
        auto step = [](UserDefault* s) {
            s->beginTransaction();
            s->setIntegerForKey("chapter", 2);
            s->setIntegerForKey("row", 0);
            s->setStringForKey("new", "x");
            s->deleteValueForKey("gone");
        };
        if (c.end == End::KILL_BEFORE_COMMIT || c.end == End::KILL_AFTER_COMMIT) {
            store()->close(); // the child opens its own connection
            ht::LogCapture quiet;
            pid_t child = ::fork();
            ASSERT_GE(child, 0);
            if (child == 0) {
                step(store());
                if (c.end == End::KILL_AFTER_COMMIT) store()->commitTransaction();
                ::raise(SIGKILL);
                ::_exit(1);
            }
            int status = 0;
            ASSERT_EQ(::waitpid(child, &status, 0), child);
            ASSERT_TRUE(WIFSIGNALED(status));
        } else {
            step(store());
            // Pending values read at once, before the commit.
            EXPECT_EQ(store()->getIntegerForKey("chapter"), 2);
            EXPECT_EQ(store()->getStringForKey("new"), "x");
            EXPECT_FALSE(store()->hasKey("gone"));
            ht::LogCapture quiet;
            // CLOSE_BEFORE_COMMIT matches none of these branches: relaunch() then closes the store
            // with the transaction still open, which drops its writes.
            if (c.end == End::COMMIT) store()->commitTransaction();
            if (c.end == End::ROLLBACK) store()->rollbackTransaction();
            if (c.end == End::ROLLBACK) {
                // Read as before the transaction without a reopen.
                EXPECT_EQ(store()->getIntegerForKey("chapter"), 1);
                EXPECT_FALSE(store()->hasKey("new"));
                EXPECT_TRUE(store()->getBoolForKey("gone"));
            }
            relaunch();
        }
        EXPECT_EQ(store()->transactionDepth(), 0);
        EXPECT_EQ(store()->getIntegerForKey("chapter"), c.stored ? 2 : 1);
        EXPECT_EQ(store()->getIntegerForKey("row"), c.stored ? 0 : 7);
        EXPECT_EQ(store()->hasKey("new"), c.stored);
        EXPECT_EQ(store()->hasKey("gone"), !c.stored);
    }
}

TEST_F(UserDefaultTest, NestedTransactionsCommitOnceAtTheOutermostEnd) {
    int commits = 0;
    store()->setCommitListener([&] { ++commits; });
    store()->setIntegerForKey("a", 1);
    EXPECT_EQ(commits, 1) << "a write outside a transaction is its own commit";

    store()->beginTransaction();
    store()->setIntegerForKey("a", 2);
    store()->beginTransaction();
    store()->setIntegerForKey("a", 3);
    store()->setIntegerForKey("b", 3);
    // An inner commit hands a = 3 and b = 3 to the outer transaction. Nothing is stored yet, so
    // commits stays at 1.
    store()->commitTransaction();
    store()->beginTransaction();
    store()->setIntegerForKey("b", 4);
    store()->setIntegerForKey("c", 4);
    store()->rollbackTransaction(); // drops only the inner writes
    // b goes back to the 3 kept by the first inner transaction, not to the missing key it was
    // before the outer one.
    EXPECT_EQ(store()->getIntegerForKey("b"), 3);
    EXPECT_FALSE(store()->hasKey("c"));
    EXPECT_EQ(commits, 1);
    EXPECT_EQ(store()->transactionDepth(), 1);
    // The depth falls from 1 to 0, and a = 3 and b = 3 are stored in one commit.
    store()->commitTransaction();
    EXPECT_EQ(commits, 2);
    store()->setCommitListener(nullptr);
    relaunch();
    EXPECT_EQ(store()->getIntegerForKey("a"), 3);
    EXPECT_EQ(store()->getIntegerForKey("b"), 3);
    EXPECT_FALSE(store()->hasKey("c"));

    // An outer rollback drops what an inner commit kept.
    store()->beginTransaction();
    store()->beginTransaction();
    store()->setIntegerForKey("a", 9);
    store()->commitTransaction();
    store()->rollbackTransaction();
    // The 9 was committed by the inner transaction alone; the outer rollback brings back the
    // stored 3.
    EXPECT_EQ(store()->getIntegerForKey("a"), 3);
    relaunch();
    EXPECT_EQ(store()->getIntegerForKey("a"), 3);
}

TEST_F(UserDefaultTest, ScopedTransactionCommitsAtItsEndAndOutlivesAClose) {
    {
        ht::StoreTransaction t;
        store()->setIntegerForKey("k", 1);
        store()->setIntegerForKey("j", 1);
    }
    {
        ht::StoreTransaction t;
        store()->setIntegerForKey("k", 2);
        // t still goes out of scope after this, and its end must not commit k = 2.
        t.rollback();
    }
    relaunch();
    EXPECT_EQ(store()->getIntegerForKey("k"), 1);
    EXPECT_EQ(store()->getIntegerForKey("j"), 1);
    {
        ht::StoreTransaction t;
        // Held by the open transaction, so the close below discards the 3 and the stored 1
        // remains.
        store()->setIntegerForKey("k", 3);
        ht::LogCapture log;
        relaunch(); // the driver's kill while the step is under way
        EXPECT_TRUE(log.contains("closed inside a transaction"));
    } // its end finds the store reopened: no commit, no failed check
    EXPECT_EQ(store()->transactionDepth(), 0);
    EXPECT_EQ(store()->getIntegerForKey("k"), 1);
}
