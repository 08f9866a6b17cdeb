// The window's own lines on its first frames (SDL's dummy video and audio drivers: no display
// needed): the first frame shown, and the first that drew the scene. The title's first frame
// draws nothing of it (its splash fades in from 0), so the scene's comes with a later frame.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <sys/wait.h>
#include <utility>

namespace {

std::string quoted(const std::string& s) {
    return "'" + s + "'";
}

TEST(WindowFirstFrameTest, SaysTheFirstFrameAndTheFirstThatDrewTheScene) {
    const std::string window = std::string(HONEYTALE_BINARY_DIR) + "/apps/honeytale";
    ASSERT_TRUE(std::filesystem::exists(window)) << window;
    char pattern[] = "/tmp/honeytale-first-frame-XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    const std::string dir = pattern;
    const std::string command = "SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy ASAN_OPTIONS=detect_leaks=0 " +
                                quoted(window) + " --save " + quoted(dir + "/save.db") +
                                " --size 450x800 --quit-after 0.5 >" + quoted(dir + "/out.txt") + " 2>&1";
    const int status = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    std::ifstream in(dir + "/out.txt");
    const std::string out((std::istreambuf_iterator<char>(in)), {});

    // Where the line starts in the output and the milliseconds it says.
    auto said = [&out](const std::string& words) -> std::pair<size_t, int> {
        const size_t at = out.find(words);
        if (at == std::string::npos) return {at, -1};
        return {at, std::atoi(out.c_str() + at + words.size())};
    };
    const auto first = said("first frame shown ");
    const auto scene = said("first frame with the scene drawn shown ");
    ASSERT_NE(first.first, std::string::npos) << out;
    ASSERT_NE(scene.first, std::string::npos) << out;
    EXPECT_GT(scene.second, first.second) << "a later frame than the splash's first, at opacity 0";
    EXPECT_LT(first.first, scene.first) << out;

    std::error_code ignored;
    std::filesystem::remove_all(dir, ignored);
}

} // namespace
