// Runs the home scene's driver scripts (tests/game/home/sim) through the built honeytale-sim.

#include "tests/support/SimRunner.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace {

// Each script name becomes one parameterised test, which hands the script to the simulator binary
// in a shell command and passes when the run returns 0.
int runScript(const std::string& name) {
    const std::string script = std::string(HONEYTALE_SOURCE_DIR) + "/tests/game/home/sim/" + name;
    return runQuietly("'" + simBinary() + "' '" + script + "'");
}

class HomeSimScript : public ::testing::TestWithParam<const char*> {};

TEST_P(HomeSimScript, Passes) {
    if (simBinary().empty()) GTEST_SKIP() << "honeytale-sim is not built";
    EXPECT_EQ(runScript(GetParam()), 0) << "run " << GetParam() << " by hand to see the failing line";
}

INSTANTIATE_TEST_SUITE_P(Scripts, HomeSimScript, ::testing::Values("home-look.sim", "home-bonuses.sim"),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                             // GoogleTest takes only letters, digits and underscores in a test
                             // name, so the extension and the hyphens go: "home-look.sim" becomes
                             // "homelook". Names must stay unique after this.
                             std::string name = info.param;
                             name = name.substr(0, name.find('.'));
                             name.erase(std::remove(name.begin(), name.end(), '-'), name.end());
                             return name;
                         });

} // namespace
