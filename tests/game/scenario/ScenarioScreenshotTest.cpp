// The three pages as drawn over the home scene of the demo pack. HONEYTALE_SCREENSHOT_DIR keeps
// a PNG of each to look at.

#include "engine/render/SoftwareRenderer.h"
#include "game/scenario/BookLayer.h"
#include "tests/game/scenario/ScenarioWorld.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

/// Brightness 0 … 765 of a pixel.
int brightness(const ht::Color4B& c) {
    return c.r + c.g + c.b;
}

/// Mean brightness of a rectangle (x, y from the top-left, in pixels).
int meanBrightness(const ht::Image& image, int x0, int y0, int x1, int y1) {
    long sum = 0;
    long count = 0;
    for (int y = y0; y < y1; y += 4) {
        for (int x = x0; x < x1; x += 4) {
            sum += brightness(image.getPixel(x, y));
            ++count;
        }
    }
    return count > 0 ? static_cast<int>(sum / count) : 0;
}

/// Pixels of a rectangle brighter than `level`, sampled every 2 pixels.
int brightPixels(const ht::Image& image, int x0, int y0, int x1, int y1, int level) {
    int count = 0;
    for (int y = y0; y < y1; y += 2) {
        for (int x = x0; x < x1; x += 2)
            count += brightness(image.getPixel(x, y)) > level ? 1 : 0;
    }
    return count;
}

void keep(const ht::Image& image, const char* name) {
    if (const char* dir = std::getenv("HONEYTALE_SCREENSHOT_DIR")) {
        EXPECT_EQ(image.savePng(std::string(dir) + "/" + name), "");
    }
}

const std::string kText = "むかしむかし、花の国のまん中に、はちみつの大樹がありました。";

TEST(ScenarioScreenshot, PopupPageDimsTheHomeScene) {
    ScenarioWorld world({{1, {pop(50, kText), last(pop(0, "b"), 2)}}});
    SKIP_WITHOUT_DEMO(world);
    world.progress(1, 0, 0); // nothing due at the entry
    world.buildGame();
    ht::SoftwareRenderer renderer;
    world.game.runSeconds(1);
    const int homeCorner = meanBrightness(renderer.render(world.game.scene()), 0, 200, 100, 300);

    ResoucesManager::getInstance()->setExp(50);
    ASSERT_TRUE(world.player()->runSinario());
    world.game.runSeconds(2.5);
    const ht::Image& frame = renderer.render(world.game.scene());
    keep(frame, "scenario-popup.png");
    EXPECT_LT(meanBrightness(frame, 0, 200, 100, 300), homeCorner * 2 / 3)
        << "the dimmer darkens the home scene";
    // The popup frame is in the middle, brighter than the dimmed surroundings.
    EXPECT_GT(meanBrightness(frame, 200, 500, 440, 640), meanBrightness(frame, 0, 200, 100, 300));
}

TEST(ScenarioScreenshot, BlackPageIsBlackWithWhiteText) {
    ScenarioWorld world({{1, {black(0, kText), last(pop(0, "b"), 2)}}});
    SKIP_WITHOUT_DEMO(world);
    world.progress(1, 0, 0);
    world.buildGame();
    world.game.runSeconds(4); // the whole text typed
    ht::SoftwareRenderer renderer;
    const ht::Image& frame = renderer.render(world.game.scene());
    keep(frame, "scenario-black.png");
    EXPECT_LT(meanBrightness(frame, 0, 600, 640, 900), 10) << "black below the text";
    // The text starts at (40, 768) in the layer: 368 pixels from the top.
    EXPECT_GT(brightPixels(frame, 40, 368, 600, 500, 600), 50) << "white text";
}

TEST(ScenarioScreenshot, TextBoxPageShowsPictureBoxAndPortrait) {
    ScenarioWorld world({{1, {box(0, "face_mitsuba", kText, "forest"), last(pop(0, "b"), 2)}}});
    SKIP_WITHOUT_DEMO(world);
    world.progress(1, 0, 0);
    world.buildGame();
    world.game.runSeconds(5);
    ht::SoftwareRenderer renderer;
    const ht::Image& frame = renderer.render(world.game.scene());
    keep(frame, "scenario-textbox.png");
    EXPECT_TRUE(world.shown(path::kBoxButton));
    // The portrait stands on y = 250 (886 from the top), behind the box (top at 1136 − 325).
    EXPECT_NE(meanBrightness(frame, 280, 500, 360, 700), meanBrightness(frame, 0, 100, 80, 200));
    EXPECT_GT(brightPixels(frame, 20, 811, 620, 1000, 600), 50) << "white text in the box";
}

} // namespace

namespace {

TEST(ScenarioScreenshot, EndingAndBookPages) {
    ScenarioWorld world(
        {{2, {pop(0, kText), skipped("ナレーション"), pageBreak(pop(0, "つぎのページへ")), pop(0, "z")}},
         {3, {last(pop(0, "a"), "end3")}}});
    SKIP_WITHOUT_DEMO(world);
    world.progress(3, 1, 0);
    world.buildGame(); // the entry step reaches the end: "end3"
    world.game.runSeconds(6.5);
    ht::SoftwareRenderer renderer;
    const ht::Image ending = renderer.render(world.game.scene()); // a copy: the next render reuses the frame
    keep(ending, "scenario-ending.png");
    EXPECT_GT(meanBrightness(ending, 0, 200, 640, 900), 60) << "the ending picture is up";

    ResoucesManager::getInstance()->setSceneClearIndex(2, 4);
    auto* book = create_func<BookLayer>::create(2);
    world.game.scene()->addChild(book, 100);
    world.game.runFrames(1);
    const ht::Image& page = renderer.render(world.game.scene());
    keep(page, "scenario-book.png");
    EXPECT_NE(meanBrightness(page, 200, 500, 440, 640), meanBrightness(ending, 200, 500, 440, 640));
}

} // namespace
