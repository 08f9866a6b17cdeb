// Runs the scenario's driver scripts (tests/game/scenario/sim) through the built honeytale-sim:
// the opening chapter from the title to chapter 1, and chapter 13 to its ending.

#include "tests/support/SimRunner.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

namespace {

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
    return runQuietly(command);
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
