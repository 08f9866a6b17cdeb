// Runs the story-map and picture-book driver script (tests/game/menu/sim) through the built
// honeytale-sim on a prepared store.

#include "tests/support/SimRunner.h"

#include <gtest/gtest.h>

#include <string>

namespace {

bool simBuilt() {
    return !simBinary().empty();
}

int run(const std::string& command) {
    return runQuietly(command);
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
