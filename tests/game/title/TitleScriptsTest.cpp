// Runs the title's driver script (tests/game/title/sim) through the built honeytale-sim.

#include "tests/support/SimRunner.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(TitleScripts, LaunchTapMenuAndStart) {
    const std::string sim = simBinary();
    if (sim.empty()) GTEST_SKIP() << "honeytale-sim is not built";
    const std::string script = std::string(HONEYTALE_SOURCE_DIR) + "/tests/game/title/sim/title.sim";
    EXPECT_EQ(runQuietly("'" + sim + "' '" + script + "'"), 0)
        << "run " << script << " by hand to see the failing line";
}

} // namespace
