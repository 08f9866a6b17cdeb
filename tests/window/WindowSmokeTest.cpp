// The window build itself, run for a few seconds on a virtual X display (Xvfb): it opens, plays,
// draws through SDL, letterboxes, saves and ends with status 0 when its window closes.

#include "engine/render/Image.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <sys/wait.h>

namespace {

std::string quoted(const std::string& s) {
    return "'" + s + "'";
}

bool onPath(const char* program) {
    return std::system((std::string("command -v ") + program + " >/dev/null 2>&1").c_str()) == 0;
}

TEST(WindowSmokeTest, OpensPlaysLetterboxesAndEndsWhenClosed) {
    if (!onPath("xvfb-run")) GTEST_SKIP() << "xvfb-run is not installed (the Debian package xvfb)";
    const std::string window = std::string(HONEYTALE_BINARY_DIR) + "/apps/honeytale";
    ASSERT_TRUE(std::filesystem::exists(window)) << window;
    char pattern[] = "/tmp/honeytale-window-XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    const std::string dir = pattern;
    const std::string save = dir + "/save.db", capture = dir + "/window.png";

    // 500 × 700: the design is 394 pixels wide in it, with black bars left and right.
    const std::string command = "ASAN_OPTIONS=detect_leaks=0 xvfb-run -a -s '-screen 0 1024x768x24' " +
                                quoted(window) + " --save " + quoted(save) + " --size 500x700 --capture " +
                                quoted(capture) + " --capture-after 2 --quit-after 2.5 >" +
                                quoted(dir + "/out.txt") + " 2>&1";
    const int status = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "see " << dir << "/out.txt";

    std::string error;
    const ht::Image image = ht::Image::load(capture, &error);
    ASSERT_EQ(error, "");
    ASSERT_EQ(image.getWidth(), 500);
    ASSERT_EQ(image.getHeight(), 700);
    for (int y : {10, 350, 690}) {
        EXPECT_EQ(image.getPixel(5, y), ht::Color4B(0, 0, 0, 255)) << y;
        EXPECT_EQ(image.getPixel(494, y), ht::Color4B(0, 0, 0, 255)) << y;
    }
    int lit = 0;
    for (int y = 0; y < 700; y += 10)
        for (int x = 60; x < 440; x += 10) {
            const ht::Color4B c = image.getPixel(x, y);
            if (c.r + c.g + c.b > 60) ++lit;
        }
    EXPECT_GT(lit, 200) << "the title is drawn between the bars";
    EXPECT_TRUE(std::filesystem::exists(save)) << "the store was opened in the given file";

    std::error_code ignored;
    std::filesystem::remove_all(dir, ignored);
}

} // namespace
