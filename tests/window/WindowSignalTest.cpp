// The window build ended by a signal, and a second window on the same save (SDL's dummy video
// and audio drivers: no display needed).

#include <gtest/gtest.h>

#include <sqlite3.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

// A handle on one started game: the process id and the path of its output file, not the text
// itself. Nothing ends the process when a Window goes out of scope, so a test ends it through
// waitForExit.
struct Window {
    pid_t pid = -1;
    std::string out;
};

// Starts the window game on the save, its output in `out`; `ignoreSigint` as a shell leaves a
// background job.
Window start(const std::string& save, const std::string& out, bool ignoreSigint,
             const std::vector<std::string>& extra = {}) {
    Window w;
    w.out = out;
    w.pid = ::fork();
    if (w.pid == 0) {
        // An ignored signal stays ignored across execv, while a handler would be reset to the
        // default, so the game begins with SIGINT already ignored.
        if (ignoreSigint) std::signal(SIGINT, SIG_IGN);
        ::setenv("SDL_VIDEODRIVER", "dummy", 1);
        ::setenv("SDL_AUDIODRIVER", "dummy", 1);
        ::setenv("ASAN_OPTIONS", "detect_leaks=0", 1);
        std::freopen(out.c_str(), "w", stderr);
        std::freopen(out.c_str(), "a", stdout);
        const std::string binary = std::string(HONEYTALE_BINARY_DIR) + "/apps/honeytale";
        std::vector<std::string> args = {binary, "--save", save};
        args.insert(args.end(), extra.begin(), extra.end());
        // argv only points into the strings of args, so args must be complete before this loop: a
        // later insert could move the strings and leave the pointers dangling. execv finds the end
        // of the list by the null pointer.
        std::vector<char*> argv;
        for (std::string& a : args)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        ::execv(binary.c_str(), argv.data());
        ::_exit(127);
    }
    return w;
}

// A file that can't be opened reads as empty, so polling may begin before the child has created
// its output.
std::string text(const std::string& file) {
    std::ifstream in(file);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Waits until the output holds `what` (true), or `seconds` pass.
bool waitForOutput(const Window& w, const std::string& what, double seconds) {
    // Twenty looks a second: 20 seconds give 400 rounds of 50 ms, plus the time spent reading the
    // whole file again each round.
    for (int i = 0; i < seconds * 20; ++i) {
        if (text(w.out).find(what) != std::string::npos) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
}

// The exit status within `seconds`, or -1 (and the process killed).
int waitForExit(const Window& w, double seconds) {
    // waitpid with WNOHANG returns 0 while the game runs, and its pid once it has ended. Death by
    // a signal gives 200, which tells it apart from a clean 0 and from the -1 of a timeout. Either
    // way the process is reaped, so call this once per Window.
    for (int i = 0; i < seconds * 20; ++i) {
        int status = 0;
        if (::waitpid(w.pid, &status, WNOHANG) == w.pid) return WIFEXITED(status) ? WEXITSTATUS(status) : 200;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    ::kill(w.pid, SIGKILL);
    ::waitpid(w.pid, nullptr, 0);
    return -1;
}

bool savedGameExists(const std::string& save) {
    sqlite3* db = nullptr;
    bool found = false;
    // Read-only, so a missing save is not created by the check and counts as no saved game.
    if (sqlite3_open_v2(save.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* stmt = nullptr;
        if (sqlite3_prepare_v2(db, "SELECT value FROM kv WHERE key = 'A65SX001'", -1, &stmt, nullptr) ==
            SQLITE_OK)
            found = sqlite3_step(stmt) == SQLITE_ROW && sqlite3_column_int(stmt, 0) == 1;
        sqlite3_finalize(stmt);
    }
    // SQLite usually hands back a handle even when opening fails, so it is closed on both paths,
    // after the statement is finalized.
    sqlite3_close(db);
    return found;
}

class WindowSignalTest : public ::testing::Test {
  protected:
    void SetUp() override {
        if (!std::filesystem::exists(std::string(HONEYTALE_BINARY_DIR) + "/apps/honeytale"))
            GTEST_SKIP() << "the window build is not built";
        char pattern[] = "/tmp/honeytale-signal-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        _dir = pattern;
    }
    void TearDown() override {
        std::error_code ignored;
        std::filesystem::remove_all(_dir, ignored);
    }
    std::string _dir;
};

} // namespace

TEST_F(WindowSignalTest, SigtermAndSigintEndTheGameAsClosingItsWindowDoes) {
    const struct {
        const char* what;
        int signal;
        bool ignoredByTheShell; // a background job of a shell starts with SIGINT ignored
        const char* said;
    } cases[] = {
        {"SIGTERM", SIGTERM, false, "ending on SIGTERM, as on closing the window"},
        {"SIGINT", SIGINT, false, "ending on SIGINT, as on closing the window"},
        {"SIGINT to a background job", SIGINT, true, "ending on SIGINT, as on closing the window"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case gets its own save: with SIGTERM as 15 and SIGINT as 2 the names are 150.db,
        // 20.db and 21.db. A game saved by one case can't satisfy the next.
        const std::string save =
            _dir + "/" + std::to_string(c.signal) + std::to_string(c.ignoredByTheShell) + ".db";
        const Window w = start(save, save + ".out", c.ignoredByTheShell);
        // A signal sent right after fork could reach the child before the game has set up its
        // handling, and the default action would then end it with 200.
        ASSERT_TRUE(waitForOutput(w, "mouse or touch plays", 20)) << text(w.out);
        std::this_thread::sleep_for(std::chrono::milliseconds(500)); // the title is up
        ::kill(w.pid, c.signal);
        EXPECT_EQ(waitForExit(w, 20), 0) << text(w.out);
        EXPECT_NE(text(w.out).find(c.said), std::string::npos) << text(w.out);
        // Looked at before savedGameExists, whose own SQLite connection could create a log beside
        // the file.
        EXPECT_FALSE(std::filesystem::exists(save + "-wal"))
            << "closed as a finished game: the log copied in";
        EXPECT_TRUE(savedGameExists(save)) << "the first launch's save is in the file";
    }
}

TEST_F(WindowSignalTest, ASecondWindowOnTheSameSaveSaysItPlaysWithoutSaving) {
    const std::string save = _dir + "/save.db";
    const Window first = start(save, _dir + "/first.out", false);
    // The first window must be up before the second starts, or which of them finds the save taken
    // would be a race.
    ASSERT_TRUE(waitForOutput(first, "mouse or touch plays", 20)) << text(first.out);
    const Window second = start(save, _dir + "/second.out", false, {"--quit-after", "1"});
    EXPECT_EQ(waitForExit(second, 20), 0) << text(second.out);
    EXPECT_NE(
        text(second.out).find("the game is already open in another window: this one plays without saving"),
        std::string::npos)
        << text(second.out);
    EXPECT_EQ(text(first.out).find("already open"), std::string::npos);
    ::kill(first.pid, SIGTERM);
    EXPECT_EQ(waitForExit(first, 20), 0) << text(first.out);
}
