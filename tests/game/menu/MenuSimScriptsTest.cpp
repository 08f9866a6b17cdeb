// Runs the story-map and picture-book driver script (tests/game/menu/sim) through the built
// honeytale-sim on a prepared store.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace {

bool simBuilt() {
    const std::string base = std::string(HONEYTALE_BINARY_DIR) + "/apps/honeytale-sim";
    for (const std::string& candidate : {base + "/honeytale-sim", base}) {
        if (std::filesystem::is_regular_file(candidate) && ::access(candidate.c_str(), X_OK) == 0)
            return true;
    }
    return false;
}

int run(const std::string& command) {
    const int status = std::system((command + " >/dev/null 2>&1").c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(MenuSimScripts, MapAndPictureBookFromTheTitle) {
    if (!simBuilt()) GTEST_SKIP() << "honeytale-sim is not built";
    if (run("command -v sqlite3") != 0) GTEST_SKIP() << "the sqlite3 tool is not installed";
    const std::string dir = std::string(HONEYTALE_SOURCE_DIR) + "/tests/game/menu/sim";
    EXPECT_EQ(run("'" + dir + "/run-menu.sh' '" + HONEYTALE_BINARY_DIR + "' '" + dir + "/map-and-book.sim'"),
              0)
        << "run it by hand to see the failing line";
}

} // namespace
