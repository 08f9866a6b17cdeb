// Runs the scenario's driver scripts (tests/game/scenario/sim) through the built honeytale-sim:
// the opening chapter from the title to chapter 1, and chapter 13 to its ending.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace {

std::string simBinary() {
    const std::string base = std::string(HONEYTALE_BINARY_DIR) + "/apps/honeytale-sim";
    // The executable sits inside a folder of the same name when the build files use that name.
    for (const std::string& candidate : {base + "/honeytale-sim", base}) {
        if (std::filesystem::is_regular_file(candidate) && ::access(candidate.c_str(), X_OK) == 0)
            return candidate;
    }
    return "";
}

std::string scriptDir() {
    return std::string(HONEYTALE_SOURCE_DIR) + "/tests/game/scenario/sim";
}

/// Where the scripts' screenshots go: HONEYTALE_SCREENSHOT_DIR to keep them, else a temporary
/// folder removed at the end.
class ShotDir {
  public:
    ShotDir() {
        if (const char* dir = std::getenv("HONEYTALE_SCREENSHOT_DIR")) {
            _path = dir;
            return;
        }
        char pattern[] = "/tmp/honeytale-sim-shots-XXXXXX";
        if (::mkdtemp(pattern) != nullptr) {
            _path = pattern;
            _owned = true;
        }
    }
    ~ShotDir() {
        std::error_code ignored;
        if (_owned) std::filesystem::remove_all(_path, ignored);
    }
    const std::string& path() const { return _path; }

  private:
    std::string _path;
    bool _owned = false;
};

int run(const std::string& command) {
    const int status = std::system((command + " >/dev/null 2>&1").c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(SimScripts, OpeningChapterToChapterOne) {
    const std::string sim = simBinary();
    if (sim.empty()) GTEST_SKIP() << "honeytale-sim is not built";
    ShotDir shots;
    EXPECT_EQ(run("'" + sim + "' --screenshots '" + shots.path() + "' '" + scriptDir() +
                  "/chapter0-to-chapter1.sim'"),
              0)
        << "run it by hand to see the failing line";
}

TEST(SimScripts, ChapterThirteenToItsEnding) {
    if (simBinary().empty()) GTEST_SKIP() << "honeytale-sim is not built";
    if (run("command -v sqlite3") != 0) GTEST_SKIP() << "the sqlite3 tool is not installed";
    ShotDir shots;
    EXPECT_EQ(
        run("'" + scriptDir() + "/run-ending.sh' '" + HONEYTALE_BINARY_DIR + "' '" + shots.path() + "'"), 0)
        << "run it by hand to see the failing line";
}

} // namespace
