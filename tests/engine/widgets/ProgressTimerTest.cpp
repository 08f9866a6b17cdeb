/*
 * Checks a gauge that shows part of a sprite, either as a bar rectangle or as a radial polygon.
 * The fixture registers a 200 by 20 frame and builds a bar timer over it; the tests set a
 * percentage and read back the resulting geometry instead of drawing. Midpoint, change rate and
 * percentage stay set on the timer, so each pass of the rectangle loop sets all three.
 */
#include "engine/scene/ProgressTimer.h"
#include "engine/scene/Sprite.h"

#include "WidgetTestScene.h"

#include <cmath>
#include <limits>

namespace ht::test {
namespace {

class ProgressTimerTest : public WidgetTestScene {
  protected:
    void SetUp() override {
        WidgetTestScene::SetUp();
        addFrame("guage2.png", Size(200, 20));
        timer = ProgressTimer::create(Sprite::createWithSpriteFrameName("guage2.png"));
        ASSERT_NE(timer, nullptr);
        timer->setType(ProgressTimer::Type::BAR);
    }
    ProgressTimer* timer = nullptr;
};

TEST_F(ProgressTimerTest, PercentageIsClampedToZeroToHundred) {
    struct Case {
        float in;
        float out;
    } cases[] = {{30, 30},
                 {0, 0},
                 {100, 100},
                 {-5, 0},
                 {120, 100},
                 {std::numeric_limits<float>::quiet_NaN(), 0},
                 {std::numeric_limits<float>::infinity(), 100}};
    // One timer runs through all the cases, so NaN follows a stored 100 and must still become 0,
    // not leave the old value.
    for (const Case& c : cases) {
        timer->setPercentage(c.in);
        EXPECT_FLOAT_EQ(timer->getPercentage(), c.out) << c.in;
    }
}

TEST_F(ProgressTimerTest, BarRectangleGrowsFromTheMidpointAlongTheRate) {
    struct Case {
        Vec2 midpoint;
        Vec2 rate;
        float percentage;
        Rect expected;
    } cases[] = {
        {{0, 0.5f}, {1, 0}, 30, {0, 0, 60, 20}}, // from the left edge, full height
        {{0, 1}, {1, 0}, 50, {0, 0, 100, 20}},   // the experience gauge's settings
        {{0, 1}, {1, 0}, 0, {0, 0, 0, 20}},
        {{1, 0.5f}, {1, 0}, 25, {150, 0, 50, 20}}, // from the right edge
        {{0.5f, 0.5f}, {1, 0}, 50, {50, 0, 100, 20}},
        {{0.5f, 0}, {0, 1}, 25, {0, 0, 200, 5}}, // upwards from the bottom
        {{0, 0}, {1, 1}, 100, {0, 0, 200, 20}},
    };
    for (const Case& c : cases) {
        timer->setMidpoint(c.midpoint);
        timer->setBarChangeRate(c.rate);
        timer->setPercentage(c.percentage);
        // An axis with rate 1 shrinks to the percentage, one with rate 0 stays full, and the
        // midpoint shares out the rest: at 25 percent and midpoint x 1 the width is 50 and x is 1
        // * (200 - 50) = 150.
        Rect r = timer->getBarVisibleRect();
        EXPECT_NEAR(r.origin.x, c.expected.origin.x, 1e-3) << c.percentage;
        EXPECT_NEAR(r.origin.y, c.expected.origin.y, 1e-3) << c.percentage;
        EXPECT_NEAR(r.size.width, c.expected.size.width, 1e-3) << c.percentage;
        EXPECT_NEAR(r.size.height, c.expected.size.height, 1e-3) << c.percentage;
    }
}

TEST_F(ProgressTimerTest, TakesTheSpritesSizeAndForwardsColour) {
    EXPECT_EQ(timer->getContentSize(), Size(200, 20));
    EXPECT_EQ(timer->getSprite()->getSpriteFrameName(), "guage2.png");
    EXPECT_EQ(timer->getSprite()->getParent(), nullptr);
    // The sprite has no parent, so its colour has to come from the timer.
    timer->setColor(Color3B::BLACK);
    EXPECT_EQ(timer->getSprite()->getColor(), Color3B::BLACK);
    EXPECT_EQ(ProgressTimer::create(nullptr), nullptr);
}

TEST_F(ProgressTimerTest, RadialPolygonSweepsClockwiseFromTwelve) {
    addFrame("dial.png", Size(100, 100));
    auto* dial = ProgressTimer::create(Sprite::createWithSpriteFrameName("dial.png"));
    dial->setPercentage(0);
    EXPECT_TRUE(dial->getRadialPolygon().empty());
    dial->setPercentage(25);
    auto quarter = dial->getRadialPolygon();
    // Centre, twelve o'clock, the corner passed on the way, and the end of the sweep at three
    // o'clock.
    ASSERT_EQ(quarter.size(), 4u);
    EXPECT_EQ(quarter[0], Vec2(50, 50));
    EXPECT_EQ(quarter[1], Vec2(50, 100));
    EXPECT_EQ(quarter[2], Vec2(100, 100));
    EXPECT_NEAR(quarter[3].x, 100, 1e-3);
    EXPECT_NEAR(quarter[3].y, 50, 1e-3);
    dial->setReverseDirection(true);
    // Mirrored about x = 50, the corner moves from (100, 100) to (0, 100) without the percentage
    // being set again.
    auto mirrored = dial->getRadialPolygon();
    ASSERT_EQ(mirrored.size(), 4u);
    EXPECT_EQ(mirrored[2], Vec2(0, 100));
    EXPECT_NEAR(mirrored[3].x, 0, 1e-3);
}

} // namespace
} // namespace ht::test
