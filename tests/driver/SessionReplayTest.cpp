// honeytale-sim --replay with the recorded opening (tests/fixtures/sessions/opening.session, played
// in the window): changed recordings are reported at the frame and key where they depart, another
// pack is refused unless asked for, a recording cut short replays to its end, and the play bot's
// driver scripts replay as they are.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <vector>

namespace {

const std::string kFixture = std::string(HONEYTALE_FIXTURES) + "/sessions/opening.session";

std::string shellQuoted(const std::string& s) {
    return "'" + s + "'";
}

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line))
        lines.push_back(line);
    return lines;
}

std::string joined(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines)
        text += line + "\n";
    return text;
}

/// Frames the recording has run before line `index` (0-based), counted from its "frames N" lines.
int64_t framesBefore(const std::vector<std::string>& lines, size_t index) {
    int64_t frames = 0;
    for (size_t i = 0; i < index; ++i)
        if (lines[i].compare(0, 7, "frames ") == 0) frames += std::stoll(lines[i].substr(7));
    return frames;
}

class SessionReplayTest : public ::testing::Test {
  protected:
    void SetUp() override {
        char pattern[] = "/tmp/honeytale-replay-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        _dir = pattern;
        _lines = linesOf(readFile(kFixture));
        ASSERT_GT(_lines.size(), 100u) << kFixture;
    }
    void TearDown() override {
        std::error_code ignored;
        std::filesystem::remove_all(_dir, ignored);
    }

    /// Runs honeytale-sim with the options; its exit status, _out and _err.
    int sim(const std::string& options) {
        const int status = std::system((shellQuoted(HONEYTALE_SIM_APP) + " " + options + " >" +
                                        shellQuoted(_dir + "/out.txt") + " 2>" + shellQuoted(_dir + "/err.txt"))
                                           .c_str());
        _out = readFile(_dir + "/out.txt");
        _err = readFile(_dir + "/err.txt");
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    std::string write(const std::string& name, const std::string& text) {
        const std::string path = _dir + "/" + name;
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }
    /// The index of the first line that begins with `prefix` at or after `from`.
    size_t find(const std::string& prefix, size_t from = 0) const {
        for (size_t i = from; i < _lines.size(); ++i)
            if (_lines[i].compare(0, prefix.size(), prefix) == 0) return i;
        ADD_FAILURE() << "no line begins with " << prefix;
        return _lines.size();
    }

    std::string _dir, _out, _err;
    std::vector<std::string> _lines;
};

TEST_F(SessionReplayTest, TheRecordedOpeningReplaysToItsRecordedStore) {
    // The window was closed at the end: the app has finished, its store stays.
    const std::string script = write("after.sim", "save\n");
    EXPECT_EQ(sim("--replay " + shellQuoted(kFixture) + " " + shellQuoted(script)), 0) << _err;
    EXPECT_NE(_err.find("the recording ends properly"), std::string::npos) << _err;
    // The script ran after the session, on the store it left: the last value recorded for a key.
    std::string last;
    for (const std::string& line : _lines)
        if (line.compare(0, 16, "stored A65SX003 ") == 0) last = line.substr(7);
    ASSERT_FALSE(last.empty());
    EXPECT_NE(_out.find(last + "\n"), std::string::npos) << _out;
}

TEST_F(SessionReplayTest, AChangedRecordingIsReportedAtTheFrameAndKeyWhereItDeparts) {
    struct Case {
        const char* what;
        std::string (*change)(std::vector<std::string>&, size_t& departsAt, std::string& key);
    };
    // Each change returns the line the replay should stop at (the first store change the replay no
    // longer makes, or makes otherwise) and its key, read from the recording.
    const Case cases[] = {
        {"Start tapped off the button",
         [](std::vector<std::string>& lines, size_t& at, std::string& key) {
             // The second touch of the session is the menu's Start.
             size_t press = 0;
             for (int seen = 0; press < lines.size(); ++press)
                 if (lines[press].compare(0, 6, "press ") == 0 && ++seen == 2) break;
             lines[press] = "press 20 20";
             size_t release = press;
             while (lines[release].compare(0, 8, "release ") != 0)
                 ++release;
             lines[release] = "release 20 20";
             at = release;
             while (lines[at].compare(0, 7, "stored ") != 0)
                 ++at;
             key = lines[at].substr(7, lines[at].find(' ', 7) - 7);
             return std::string("release");
         }},
        {"a stored value edited",
         [](std::vector<std::string>& lines, size_t& at, std::string& key) {
             at = 0;
             while (lines[at].compare(0, 16, "stored A65SX003 ") != 0)
                 ++at;
             const std::string was = lines[at];
             lines[at] = "stored A65SX003 int 77";
             key = "A65SX003";
             return was.substr(16);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::string> lines = _lines;
        size_t at = 0;
        std::string key;
        const std::string detail = c.change(lines, at, key);
        const std::string changed = write("changed.session", joined(lines));
        EXPECT_EQ(sim("--replay " + shellQuoted(changed)), 1) << _err;
        // The frame where the recorded change was made: every frame before the change line.
        const std::string frame = "frame " + std::to_string(framesBefore(lines, at)) + " ";
        EXPECT_NE(_err.find(frame), std::string::npos) << "expected " << frame << "in: " << _err;
        EXPECT_NE(_err.find("the store departs from the recording at " + key + ":"), std::string::npos) << _err;
    }
}

TEST_F(SessionReplayTest, ARecordingOfAnotherPackIsRefusedUnlessTheContentIsNamed) {
    std::vector<std::string> lines = _lines;
    const size_t pack = find("pack sha256:");
    lines[pack] = "pack sha256:" + std::string(64, '0') + " 3 files 100 bytes";
    const std::string other = write("other.session", joined(lines));
    EXPECT_EQ(sim("--replay " + shellQuoted(other)), 2);
    EXPECT_NE(_err.find("was recorded with another content pack (sha256:" + std::string(64, '0') + ", 3 files"),
              std::string::npos)
        << _err;
    EXPECT_NE(_err.find("--content"), std::string::npos) << "the message says how to go on: " << _err;

    const std::string demo = std::string(HONEYTALE_BINARY_DIR) + "/content/demo";
    EXPECT_EQ(sim("--content " + shellQuoted(demo) + " --replay " + shellQuoted(other)), 0) << _err;
    EXPECT_NE(_err.find("warning: "), std::string::npos) << _err;
}

TEST_F(SessionReplayTest, ARecordingCutShortReplaysUpToItsLastWholeLine) {
    // As a crash leaves it, ending inside a line: inside the first change the launch made, in the
    // middle of the file, or inside the last frame count.
    const std::string text = readFile(kFixture);
    const size_t launch = text.find("\nlaunch\n");
    ASSERT_NE(launch, std::string::npos);
    for (size_t cut : {launch + 40, text.size() / 2, text.size() * 3 / 4, text.rfind("frames ") + 8}) {
        SCOPED_TRACE(cut);
        const std::string part = write("part.session", text.substr(0, cut));
        EXPECT_EQ(sim("--replay " + shellQuoted(part)), 0) << _err;
        EXPECT_NE(_err.find("cut short by a crash or a kill"), std::string::npos) << _err;
        // It ran the frames of every whole line.
        const std::vector<std::string> whole = linesOf(text.substr(0, text.rfind('\n', cut - 1) + 1));
        const std::string frames =
            "replayed " + part + ": " + std::to_string(framesBefore(whole, whole.size())) + " frames";
        EXPECT_NE(_err.find(frames), std::string::npos) << frames << " in " << _err;
    }
    // A cut inside the header leaves no session at all.
    const std::string header = write("header.session", text.substr(0, text.find("\nclock ") + 5));
    EXPECT_EQ(sim("--replay " + shellQuoted(header)), 2);
    EXPECT_NE(_err.find("cut short in its header"), std::string::npos) << _err;
}

TEST_F(SessionReplayTest, AReplayNeverWritesOverASavedGame) {
    // A saved game made by a script, then a replay asked to use it.
    const std::string save = _dir + "/player.db";
    const std::string script = write("play.sim", "launch\nwait 4\ntap 320 300\nwait 1\n");
    ASSERT_EQ(sim("--save " + shellQuoted(save) + " " + shellQuoted(script)), 0) << _err;
    const std::string list = write("list.sim", "save\n");
    ASSERT_EQ(sim("--save " + shellQuoted(save) + " " + shellQuoted(list)), 0) << _err;
    const std::string kept = _out;
    ASSERT_NE(kept, "");
    EXPECT_EQ(sim("--save " + shellQuoted(save) + " --replay " + shellQuoted(kFixture)), 2);
    EXPECT_NE(_err.find("holds a saved game already"), std::string::npos) << _err;
    ASSERT_EQ(sim("--save " + shellQuoted(save) + " " + shellQuoted(list)), 0) << _err;
    EXPECT_EQ(_out, kept);
    // A new file keeps what the replay left.
    EXPECT_EQ(sim("--save " + shellQuoted(_dir + "/replayed.db") + " --replay " + shellQuoted(kFixture)), 0) << _err;
}

TEST_F(SessionReplayTest, DriverScriptsReplayAsTheyAre) {
    // A play bot's trace is a driver script run with its seed and clock.
    const std::string trace =
        write("trace.sim", "# The play bot's moves, seed 7.\nlaunch\nwait 4\ntap 320 300\nwait 1\nsave\n");
    EXPECT_EQ(sim("--seed 7 --clock 1000000000 --replay " + shellQuoted(trace)), 0) << _err;
    EXPECT_NE(_out.find("A65SX008 int 1000000000"), std::string::npos) << "the clock as given: " << _out;
    EXPECT_NE(_err.find("of a driver script"), std::string::npos) << _err;
    // A recording brings its own seed and clock.
    EXPECT_EQ(sim("--seed 7 --replay " + shellQuoted(kFixture)), 2);
    EXPECT_NE(_err.find("its seed and clock are its own"), std::string::npos) << _err;
}

TEST_F(SessionReplayTest, ScreenshotsShowTheSessionAsItGoes) {
    std::filesystem::create_directories(_dir + "/pictures");
    EXPECT_EQ(sim("--screenshots " + shellQuoted(_dir + "/pictures") + " --replay " + shellQuoted(kFixture)), 0)
        << _err;
    int presses = 0;
    for (const std::string& line : _lines)
        if (line.compare(0, 6, "press ") == 0) ++presses;
    int pictures = 0;
    for (const auto& entry : std::filesystem::directory_iterator(_dir + "/pictures")) {
        (void)entry;
        ++pictures;
    }
    // One before each touch and each answer of the host; the session ends with the window closed
    // (the host's app-finished), so there is no screen left for a picture of the end.
    int answers = 0;
    for (const std::string& line : _lines)
        if (line.compare(0, 5, "host ") == 0) ++answers;
    EXPECT_EQ(pictures, presses + answers);
    // The first is the interstitial over the title, at the frame its Close was pressed.
    char first[64];
    std::snprintf(first, sizeof first, "/pictures/001-frame-%06lld-host.png",
                  static_cast<long long>(framesBefore(_lines, find("host inter-close"))));
    EXPECT_TRUE(std::filesystem::exists(_dir + first)) << first;
}

} // namespace
