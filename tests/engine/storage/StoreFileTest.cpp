// The store's file in the real world: a second process on the same save, files failing their
// integrity check, special files at the store's path, a log left in a read-only folder.

#include "FaultyVfs.h"
#include "engine/base/Log.h"
#include "engine/storage/UserDefault.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <sqlite3.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using ht::UserDefault;

namespace {

// The members are public because the damage steps below call raw() and path() through a
// StoreFileTest pointer, which protected access from a test's derived class would not allow.
class StoreFileTest : public ::testing::Test {
  public:
    void SetUp() override {
        FaultyVfs::install();
        UserDefault::setStoreVfs(FaultyVfs::kName);
        UserDefault::setStorePath(path());
    }
    void TearDown() override {
        FaultyVfs::faults() = FaultyVfs::Faults{};
        UserDefault::setStorePath(UserDefault::kInMemory);
        UserDefault::setStoreVfs("");
    }
    static UserDefault* store() { return UserDefault::getInstance(); }
    std::string path() const { return _dir.file("save.db"); }
    static std::string bytes(const std::string& file) {
        std::ifstream in(file, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    // Closes the store before its folder goes, so that it does not keep files open that have been
    // deleted. Tests that run several cases call this at the start of each.
    void fresh() {
        store()->close();
        std::filesystem::remove_all(_dir.path());
        std::filesystem::create_directories(_dir.path());
    }
    // A store holding a few values, closed as a game that ended.
    void healthyStore() {
        store()->setIntegerForKey("chapter", 4);
        store()->setStringForKey("text", "kept");
        // Sixty texts of 100 letters make 6000 bytes, more than one page of 4096 can hold. The
        // letter follows the number: row_59 is filled with 'h', as 59 % 26 is 7.
        for (int i = 0; i < 60; ++i) // several pages of values
            store()->setStringForKey(("row_" + std::to_string(i)).c_str(), std::string(100, 'a' + i % 26));
        store()->close();
    }
    // Runs the step in a child process that is then killed: its commits stay in the log file.
    static void inKilledChild(const std::function<void()>& step) {
        // An SQLite connection must not be carried across a fork, so the store is closed first and
        // the child opens its own. The kill leaves no time for a normal close, which would move
        // the log into the file and delete it.
        store()->close();
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ht::LogCapture quiet;
            step();
            ::raise(SIGKILL);
            ::_exit(1);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        // Being ended by a signal proves that the step ran through to the kill and that the child
        // did not leave by _exit.
        ASSERT_TRUE(WIFSIGNALED(status));
    }
    // Runs SQL on the store file through a connection of its own.
    void raw(const std::string& sql) {
        // Opened with the default VFS, so faults set by the test do not touch this work.
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(path().c_str(), &db), SQLITE_OK);
        char* error = nullptr;
        EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error), SQLITE_OK) << (error ? error : "");
        sqlite3_free(error);
        sqlite3_close(db);
    }
    TempDir _dir;
};

// The exit code of a child process that runs `body` (0 when every check in it held).
int inChild(const std::function<int()>& body) {
    // The child leaves through _exit, so destructors of the objects it inherited, the fixture
    // among them, do not run there.
    const pid_t child = ::fork();
    if (child == 0) {
        ht::LogCapture quiet;
        ::alarm(10); // a hang fails the case instead of the whole run
        ::_exit(body());
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    // A death by signal gives 100 plus the signal's number, apart from the small codes the bodies
    // return: SIGALRM is 14, so a hang gives 114.
    return WIFEXITED(status) ? WEXITSTATUS(status) : 100 + (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
}

// The parent keeps the save open while a child uses the same path. The child must see the saved
// values and play on in memory, and the parent must find its file without a trace of the child's
// changes.
TEST_F(StoreFileTest, ASecondProcessReadsTheSaveAndWritesNothingWhileTheFirstLives) {
    healthyStore();
    // The first process: the save is open in it.
    EXPECT_EQ(store()->getIntegerForKey("chapter"), 4);
    // The store's own hold on the save must not count as use by another process.
    EXPECT_FALSE(store()->isInUseElsewhere());
    // Checks in the child cannot fail the parent's test directly, so each failure has a return
    // code of its own, and 0 means that all held.
    const int second = inChild([] {
        ht::LogCapture log;
        UserDefault* s = UserDefault::getInstance();
        s->close();                                        // the child's own start, as a fresh process
        if (s->getIntegerForKey("chapter") != 4) return 1; // the saved game is read
        // Both must hold: the save is seen as taken, and the child's writes are not promised to
        // last.
        if (!s->isInUseElsewhere() || s->isDurable()) return 2;
        if (!log.contains("is open in another Honeytale process")) return 3;
        s->setIntegerForKey("chapter", 9); // plays on, without saving
        s->deleteValueForKey("text");
        if (s->getIntegerForKey("chapter") != 9) return 4;
        s->close();
        return 0;
    });
    EXPECT_EQ(second, 0);
    // The first process goes on writing, and a reader after both sees only its progress.
    store()->setIntegerForKey("row", 3);
    // Closing makes the reads below come from the file: chapter 9 and the missing text of the
    // child would show here if they had been written.
    store()->close();
    EXPECT_EQ(store()->getIntegerForKey("chapter"), 4);
    EXPECT_EQ(store()->getStringForKey("text"), "kept");
    EXPECT_EQ(store()->getIntegerForKey("row"), 3);
    EXPECT_FALSE(store()->isInUseElsewhere()) << "the save is this process's again once the other has gone";
}

// A hold on the save has to end with its process, even when a kill leaves no chance to release it.
// One round closes the store in order and the other kills the process while it is open.
TEST_F(StoreFileTest, TheSaveIsFreeAgainWhenItsProcessEndsHoweverItEnds) {
    const struct {
        const char* what;
        bool kill;
    } cases[] = {{"closed", false}, {"killed", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        fresh();
        healthyStore();
        // The pipe tells the parent that the child's commit is done.
        int ready[2];
        ASSERT_EQ(::pipe(ready), 0);
        const pid_t holder = ::fork();
        ASSERT_GE(holder, 0);
        if (holder == 0) {
            ht::LogCapture quiet;
            // The parent's store was closed by healthyStore(), so the child opens the save itself
            // and becomes its holder.
            store()->setIntegerForKey("chapter", 5);
            (void)::write(ready[1], "x", 1);
            if (c.kill) ::raise(SIGKILL);
            store()->close();
            ::_exit(0);
        }
        char x;
        // Blocks until the child has written chapter 5. The wait after it makes sure the child has
        // ended before this process opens the save.
        ASSERT_EQ(::read(ready[0], &x, 1), 1);
        ::waitpid(holder, nullptr, 0);
        ::close(ready[0]);
        ::close(ready[1]);
        // In the killed round the commit was never moved out of the log by a close, so this also
        // shows that the log is read.
        EXPECT_EQ(store()->getIntegerForKey("chapter"), 5);
        EXPECT_FALSE(store()->isInUseElsewhere());
        store()->setIntegerForKey("chapter", 6);
        EXPECT_TRUE(store()->isDurable());
        store()->close();
    }
}

// Each round damages a file whose last commit is still in its log, then opens the store. Values
// that can be read move to a rebuilt file, otherwise the store starts empty; in both cases the
// file and the log as found must survive under the .damaged-1 name.
TEST_F(StoreFileTest, AReadableStoreIsRebuiltAndOnlyAnUnreadableOneMovedAsideBothKeptByteForByte) {
    const struct {
        const char* what;
        std::function<void(StoreFileTest*)> damage; // on the closed file
        bool beforeCommit;                          // else after the last commit, to the file alone
        bool readable;
    } cases[] = {
        {"pages that belong to nothing",
         [](StoreFileTest* t) {
             // Deleting the schema row leaves the pages of junk in use but reachable from no
             // table, which fails the integrity check while kv stays whole. The checkpoint then
             // moves this into the main file, so that the damage does not sit in the log.
             t->raw("CREATE TABLE junk(x); INSERT INTO junk VALUES(randomblob(20000)); "
                    "PRAGMA writable_schema=ON; DELETE FROM sqlite_master WHERE name = 'junk'; "
                    "PRAGMA wal_checkpoint(TRUNCATE)");
         },
         true, true},
        {"torn pages",
         [](StoreFileTest* t) {
             std::fstream f(t->path(), std::ios::in | std::ios::out | std::ios::binary);
             const std::string junk(4096 - 8, '\xA5');
             for (int page = 1; page < 6; ++page) {
                 // The count starts at zero, so page 1 is the file's second page and the first,
                 // with the database header, stays whole. Writing starts at 4096 + 8 = 4104 and
                 // runs 4088 bytes to the page's end, so the first 8 bytes of each page remain.
                 f.seekp(page * 4096 + 8);
                 f.write(junk.data(), static_cast<std::streamsize>(junk.size()));
             }
         },
         false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        fresh();
        healthyStore();
        if (c.beforeCommit) c.damage(this);
        // The last commit of the game is still in the log file when it is opened (made by a
        // connection of its own: the store would have judged the file at its opening).
        const std::string file0 = path();
        inKilledChild([file0] {
            sqlite3* db = nullptr;
            sqlite3_open(file0.c_str(), &db);
            sqlite3_exec(db, "INSERT OR REPLACE INTO kv VALUES('exp', 'int', 7)", nullptr, nullptr, nullptr);
        });
        // Torn pages have to wait until now, as the child's commit needed a file it could still
        // read.
        if (!c.beforeCommit) c.damage(this);
        // Without a log that holds something, the comparisons of the log below would prove
        // nothing.
        ASSERT_GT(std::filesystem::file_size(path() + "-wal"), 0u);
        // Both copies are taken before the store opens, since opening is what sets the files
        // aside.
        const std::string file = bytes(path());
        const std::string wal = bytes(path() + "-wal");

        ht::LogCapture log;
        // This read opens the store, which judges the file and rebuilds or replaces it before a
        // value comes back.
        const int chapter = store()->getIntegerForKey("chapter");
        const std::string backup = path() + ".damaged-1";
        EXPECT_TRUE(bytes(backup) == file) << "the original is kept as it was found";
        EXPECT_TRUE(bytes(backup + "-wal") == wal) << "with its log, never copied into it";
        if (c.readable) {
            EXPECT_TRUE(log.contains("rebuilt it into a fresh file"))
                << (log.lines().empty() ? "" : log.lines().front());
            EXPECT_EQ(chapter, 4);
            // This value was only in the log, so a rebuild from the main file alone would lose it.
            EXPECT_EQ(store()->getIntegerForKey("exp"), 7) << "the log's commit is part of what is kept";
            EXPECT_EQ(store()->getStringForKey("row_59"), std::string(100, 'a' + 59 % 26));
        } else {
            EXPECT_TRUE(log.contains("is damaged")) << (log.lines().empty() ? "" : log.lines().front());
            // Nothing could be saved from the torn file, so the default is read.
            EXPECT_EQ(chapter, 0);
        }
        store()->setIntegerForKey("row", 2);
        EXPECT_TRUE(store()->isDurable());
        store()->close();
        EXPECT_EQ(store()->getIntegerForKey("row"), 2);
        // Chapter 4 was carried over into the rebuilt file; the store that started empty has none.
        EXPECT_EQ(store()->getIntegerForKey("chapter"), c.readable ? 4 : 0);
        // The store was opened again just above, and a file that failed its check then would have
        // been set aside under the next number.
        EXPECT_FALSE(std::filesystem::exists(path() + ".damaged-2")) << "the rebuilt file passes its check";
    }
}

// Opening a FIFO can block until another process opens its other end, so the store has to look at
// the kind of file first. The attempt runs in a child, where the alarm can end a hang.
TEST_F(StoreFileTest, SpecialFilesAtTheStoresPathsAreRefusedAndLeftAlone) {
    const struct {
        const char* what;
        const char* suffix;
        bool fifo; // else a folder
        const char* logged;
    } cases[] = {
        {"the store is a FIFO", "", true, "save.db is a FIFO, not a regular file"},
        {"its log is a FIFO", "-wal", true, "save.db-wal is a FIFO, not a regular file"},
        {"its lock is a FIFO", ".lock", true, "save.db.lock is a FIFO, not a regular file"},
        {"the store is a folder", "", false, "save.db is a folder, not a regular file"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        fresh();
        // An empty suffix puts the special file at the store's own path; the others take the place
        // of a file the store makes beside it.
        const std::string special = path() + c.suffix;
        if (c.fifo)
            ASSERT_EQ(::mkfifo(special.c_str(), 0600), 0);
        else
            std::filesystem::create_directories(special);
        const std::string logged = c.logged;
        const int code = inChild([logged] {
            ht::LogCapture log;
            UserDefault* s = UserDefault::getInstance();
            // The inherited store was already closed by fresh(), and the next use has to open the
            // path anew in this process.
            s->close();
            s->setIntegerForKey("chapter", 2); // the game plays on, in memory
            if (s->getIntegerForKey("chapter") != 2) return 1;
            if (!log.contains(logged)) return 2;
            // Several calls have met the refused path by now, yet it may be reported once.
            if (log.count("not a regular file") != 1) return 3;
            s->close();
            return 0;
        });
        EXPECT_EQ(code, 0) << "exit 114 is a hang ended by the alarm";
        struct stat st {};
        ASSERT_EQ(::stat(special.c_str(), &st), 0);
        // The kind of file is compared as well as its presence, since a store that deleted the
        // special file and made its own would leave something at the path too.
        EXPECT_EQ(c.fifo ? S_ISFIFO(st.st_mode) : S_ISDIR(st.st_mode), true) << "left as it was";
    }
}

// The newest commit is in the log, and reading a log needs an index that cannot be made in this
// folder. Opening the main file alone would work but would miss that commit.
TEST_F(StoreFileTest, AStoreWithCommitsInItsLogInAReadOnlyFolderIsReadWhole) {
    healthyStore();
    inKilledChild([] { UserDefault::getInstance()->setIntegerForKey("exp", 7); });
    ASSERT_GT(std::filesystem::file_size(path() + "-wal"), 0u);
    std::filesystem::remove(path() + "-shm"); // the index is rebuilt from the log by whoever opens it
    const std::string file = bytes(path());
    const std::string wal = bytes(path() + "-wal");
    // With the index gone, xShmMap in the faulty VFS finds no -shm file and returns
    // SQLITE_CANTOPEN, so SQLite cannot use the log where it lies.
    FaultyVfs::faults().readOnlyFolder = true;
    FaultyVfs::faults().readOnlyFile = true;
    ht::LogCapture log;
    EXPECT_EQ(store()->getIntegerForKey("chapter"), 4);
    // Chapter came from the main file, while exp exists only in the log, so the two reads together
    // show that both parts were used.
    EXPECT_EQ(store()->getIntegerForKey("exp"), 7) << "the log's commit is read";
    EXPECT_TRUE(log.contains("read it through a copy of the file and its log"))
        << (log.lines().empty() ? "" : log.lines().front());
    store()->setIntegerForKey("row", 1);
    EXPECT_FALSE(store()->isDurable()) << "held";
    store()->close();
    // Compared after the close, so that a late write of the held value or a checkpoint of the log
    // would be noticed too.
    EXPECT_TRUE(bytes(path()) == file);
    EXPECT_TRUE(bytes(path() + "-wal") == wal);
}

} // namespace

namespace {

// A rebuild needs room for a new file. While there is none, the store reads the damaged file as it
// is and holds what is written; the first write after the fault has gone has to do the rebuild and
// save the held values with it.
TEST_F(StoreFileTest, AStoreThatCannotBeRebuiltNowIsReadAndRebuiltAtTheFirstWriteThatWorks) {
    healthyStore();
    // The same damage as pages that belong to nothing above: kv itself stays readable.
    raw("CREATE TABLE junk(x); INSERT INTO junk VALUES(randomblob(20000)); PRAGMA writable_schema=ON; "
        "DELETE FROM sqlite_master WHERE name = 'junk'; PRAGMA wal_checkpoint(TRUNCATE)");
    const std::string file = bytes(path());
    // writesBeforeFailure is left at -1, so the very first write fails. It is set after raw(), and
    // the store is still closed.
    FaultyVfs::faults().writeError = SQLITE_FULL; // the disk is full at the launch
    ht::LogCapture log;
    EXPECT_EQ(store()->getIntegerForKey("chapter"), 4) << "read as it is";
    EXPECT_TRUE(log.contains("cannot be rebuilt now")) << (log.lines().empty() ? "" : log.lines().front());
    store()->setIntegerForKey("chapter", 5);
    EXPECT_FALSE(store()->isDurable());
    EXPECT_TRUE(bytes(path()) == file) << "the file is untouched while it cannot be rebuilt";
    // The original is not set aside either, as that would leave nothing at the store's path.
    EXPECT_FALSE(std::filesystem::exists(path() + ".damaged-1"));

    FaultyVfs::faults() = FaultyVfs::Faults{}; // room again
    // This one write sets off the rebuild and takes the held chapter 5 along.
    store()->setIntegerForKey("row", 1);
    EXPECT_TRUE(store()->isDurable());
    EXPECT_TRUE(log.contains("rebuilt")) << log.lines().back();
    EXPECT_TRUE(bytes(path() + ".damaged-1") == file) << "the original kept";
    store()->close();
    // The three values come from different moments: chapter was held while the disk was full, row
    // was the write that worked, and text was carried over from the damaged file.
    EXPECT_EQ(store()->getIntegerForKey("chapter"), 5);
    EXPECT_EQ(store()->getIntegerForKey("row"), 1);
    EXPECT_EQ(store()->getStringForKey("text"), "kept");
    EXPECT_FALSE(std::filesystem::exists(path() + ".damaged-2")) << "the rebuilt file passes its check";
}

} // namespace
