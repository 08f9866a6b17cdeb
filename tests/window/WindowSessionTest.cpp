// Sessions recorded in the real window (under Xvfb, played with xdotool's mouse) replay headless
// to the same store, whether the window closed properly or was killed while recording.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/wait.h>

namespace {

std::string shellQuoted(const std::string& s) {
    return "'" + s + "'";
}

bool onPath(const char* program) {
    return std::system((std::string("command -v ") + program + " >/dev/null 2>&1").c_str()) == 0;
}

std::string readFile(const std::string& path) {
    std::ifstream in(path);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

int countLines(const std::string& text, const std::string& prefix) {
    int n = 0;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line))
        if (line.compare(0, prefix.size(), prefix) == 0) ++n;
    return n;
}

int exitStatus(int status) {
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

class WindowSessionTest : public ::testing::Test {
  protected:
    void SetUp() override {
        if (!onPath("xvfb-run")) GTEST_SKIP() << "xvfb-run is not installed (the Debian package xvfb)";
        if (!onPath("xdotool")) GTEST_SKIP() << "xdotool is not installed (the Debian package xdotool)";
        char pattern[] = "/tmp/honeytale-session-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        _dir = pattern;
    }
    void TearDown() override {
        if (_dir.empty() || HasFailure()) return; // a failure keeps what the window and the replay said
        std::error_code ignored;
        std::filesystem::remove_all(_dir, ignored);
    }

    /// Plays the window with the mouse (record-session.sh MODE); its output in _dir/drive.txt.
    void playWindow(const std::string& mode) {
        const std::string window = std::string(HONEYTALE_BINARY_DIR) + "/apps/honeytale";
        const std::string script = std::string(HONEYTALE_SOURCE_DIR) + "/tests/window/record-session.sh";
        ASSERT_TRUE(std::filesystem::exists(window)) << window;
        const std::string command = "ASAN_OPTIONS=detect_leaks=0 xvfb-run -a -s '-screen 0 1024x768x24' " +
                                    shellQuoted(script) + " " + shellQuoted(window) + " " + shellQuoted(_dir) + " " + mode +
                                    " >" + shellQuoted(_dir + "/drive.txt") + " 2>&1";
        ASSERT_EQ(exitStatus(std::system(command.c_str())), 0) << "see " << _dir << "/drive.txt";
    }

    /// honeytale-sim's output for `script` (lines) run after the options; the exit status too.
    std::string sim(const std::string& options, const std::string& script, int& status) {
        const std::string sim = std::string(HONEYTALE_BINARY_DIR) + "/apps/honeytale-sim";
        const std::string out = _dir + "/sim-out.txt", err = _dir + "/sim-err.txt";
        std::ofstream(_dir + "/script.sim") << script;
        status = exitStatus(std::system((shellQuoted(sim) + " " + options + " " + shellQuoted(_dir + "/script.sim") + " >" +
                                         shellQuoted(out) + " 2>" + shellQuoted(err))
                                            .c_str()));
        _lastErr = readFile(err);
        return readFile(out);
    }

    /// The stored keys of a store file, as the driver's `save` prints them.
    std::string storeOf(const std::string& file) {
        // A copy, with the log a killed process leaves beside it: the driver never touches the
        // window's own files.
        for (const char* part : {"", "-wal"}) {
            std::error_code ignored;
            std::filesystem::remove(_dir + "/copy.db" + part, ignored);
            if (std::filesystem::exists(file + part))
                std::filesystem::copy_file(file + part, _dir + "/copy.db" + part);
        }
        int status = 0;
        std::string keys = sim("--save " + shellQuoted(_dir + "/copy.db"), "save\n", status);
        EXPECT_EQ(status, 0) << _lastErr;
        return keys;
    }

    std::string _dir;
    std::string _lastErr;
};

TEST_F(WindowSessionTest, SessionRecordedInTheWindowReplaysToTheSameStore) {
    playWindow("quit");
    const std::string recording = readFile(_dir + "/session.txt");
    // The player's taps reached the game, and what they did was stored.
    EXPECT_GE(countLines(recording, "press "), 10) << recording;
    EXPECT_EQ(countLines(recording, "host inter-close"), 1) << "the interstitial's Close is the host's answer";
    EXPECT_GE(countLines(recording, "stored "), 20);
    EXPECT_EQ(countLines(recording, "end"), 1) << "the window closed the recording";
    const std::string window = storeOf(_dir + "/save.db");
    EXPECT_NE(window.find("A65SX001 bool true"), std::string::npos) << "the story began:\n" << window;

    int status = 0;
    const std::string replayed = sim("--replay " + shellQuoted(_dir + "/session.txt"), "save\n", status);
    EXPECT_EQ(status, 0) << _lastErr;
    EXPECT_NE(_lastErr.find("the recording ends properly"), std::string::npos) << _lastErr;
    EXPECT_EQ(replayed, window);
}

TEST_F(WindowSessionTest, RecordingOfAKilledWindowReplaysToItsEnd) {
    playWindow("kill");
    const std::string recording = readFile(_dir + "/session.txt");
    EXPECT_EQ(countLines(recording, "end"), 0) << "a killed window writes no end";
    EXPECT_GE(countLines(recording, "press "), 3) << "the title, Start and a page's Next";
    EXPECT_EQ(countLines(recording, "host inter-close"), 1);
    ASSERT_EQ(recording.back(), '\n') << "the recording ends with a whole line";

    int status = 0;
    const std::string replayed = sim("--replay " + shellQuoted(_dir + "/session.txt"), "save\n", status);
    EXPECT_EQ(status, 0) << _lastErr;
    EXPECT_NE(_lastErr.find("ends without its end line"), std::string::npos) << _lastErr;
    // Every commit the window made before it died is in the recording.
    EXPECT_EQ(replayed, storeOf(_dir + "/save.db"));
}

} // namespace
