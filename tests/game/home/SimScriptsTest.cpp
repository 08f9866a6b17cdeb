// Runs the home scene's driver scripts (tests/game/home/sim) through the built honeytale-sim.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace {

std::string simBinary() {
    const std::string base = std::string(HONEYTALE_BINARY_DIR) + "/apps/honeytale-sim";
    for (const std::string& candidate : {base + "/honeytale-sim", base}) {
        if (std::filesystem::is_regular_file(candidate) && ::access(candidate.c_str(), X_OK) == 0)
            return candidate;
    }
    return "";
}

int runScript(const std::string& name) {
    const std::string script = std::string(HONEYTALE_SOURCE_DIR) + "/tests/game/home/sim/" + name;
    const std::string command = "'" + simBinary() + "' '" + script + "' >/dev/null 2>&1";
    const int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

class HomeSimScript : public ::testing::TestWithParam<const char*> {};

TEST_P(HomeSimScript, Passes) {
    if (simBinary().empty()) GTEST_SKIP() << "honeytale-sim is not built";
    EXPECT_EQ(runScript(GetParam()), 0) << "run " << GetParam() << " by hand to see the failing line";
}

INSTANTIATE_TEST_SUITE_P(Scripts, HomeSimScript, ::testing::Values("home-look.sim", "home-bonuses.sim"),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                             std::string name = info.param;
                             name = name.substr(0, name.find('.'));
                             name.erase(std::remove(name.begin(), name.end(), '-'), name.end());
                             return name;
                         });

} // namespace
