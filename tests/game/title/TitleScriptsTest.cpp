// Runs the title's driver script (tests/game/title/sim) through the built honeytale-sim.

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

TEST(TitleScripts, LaunchTapMenuAndStart) {
    const std::string sim = simBinary();
    if (sim.empty()) GTEST_SKIP() << "honeytale-sim is not built";
    const std::string script = std::string(HONEYTALE_SOURCE_DIR) + "/tests/game/title/sim/title.sim";
    const int status = std::system(("'" + sim + "' '" + script + "' >/dev/null 2>&1").c_str());
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
        << "run " << script << " by hand to see the failing line";
}

} // namespace
