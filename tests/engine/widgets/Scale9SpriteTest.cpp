/*
 * Checks how a nine-slice sprite cuts its picture and lays the pieces out at a new size. The tests
 * register a frame or name a missing picture, create the sprite, and read back its insets, sizes
 * and slice rectangles, so nothing has to be drawn.
 */
#include "engine/scene/Scale9Sprite.h"

#include "WidgetTestScene.h"

#include <vector>

namespace ht::test {
namespace {

class Scale9SpriteTest : public WidgetTestScene {};

TEST_F(Scale9SpriteTest, ZeroInsetsMeanAThirdOfEachSide) {
    addFrame("panel.png", Size(90, 60));
    auto* panel = Scale9Sprite::createWithSpriteFrameName("panel.png");
    // The insets name the middle third of the 90 by 60 frame: 90 / 3 = 30 and 60 / 3 = 20.
    EXPECT_EQ(panel->getCapInsets(), Rect(30, 20, 30, 20));
    EXPECT_EQ(panel->getContentSize(), Size(90, 60));
    EXPECT_EQ(panel->getSlices().size(), 9u);
}

TEST_F(Scale9SpriteTest, StretchingKeepsTheCapsAndGrowsTheCentre) {
    addFrame("bar.png", Size(10, 20));
    // The scroll bar's insets: 1 on the sides, 4 at top and bottom.
    auto* bar = Scale9Sprite::createWithSpriteFrameName("bar.png", Rect(1, 4, 8, 12));
    bar->setContentSize(Size(10, 100));
    auto slices = bar->getSlices();
    ASSERT_EQ(slices.size(), 9u);
    // Row by row from the top: top caps keep 4 points, the middle takes 92.
    EXPECT_EQ(slices[0].source, Rect(0, 0, 1, 4));
    // Source y counts down from the top of the picture while dest y counts up from the bottom, so
    // the top cap has 0 in one and 100 - 4 = 96 in the other.
    EXPECT_EQ(slices[0].dest, Rect(0, 96, 1, 4));
    EXPECT_EQ(slices[4].source, Rect(1, 4, 8, 12));
    EXPECT_EQ(slices[4].dest, Rect(1, 4, 8, 92));
    EXPECT_EQ(slices[8].source, Rect(9, 16, 1, 4));
    EXPECT_EQ(slices[8].dest, Rect(9, 0, 1, 4));
    EXPECT_EQ(bar->getInsetLeft(), 1);
    // The right inset is what the rectangle leaves over, 10 - 1 - 8 = 1, and the bottom one is 20
    // - 4 - 12 = 4.
    EXPECT_EQ(bar->getInsetRight(), 1);
    EXPECT_EQ(bar->getInsetTop(), 4);
    EXPECT_EQ(bar->getInsetBottom(), 4);
}

TEST_F(Scale9SpriteTest, ASizeSmallerThanTheCapsShrinksThemInProportion) {
    addFrame("bar.png", Size(10, 20));
    auto* bar = Scale9Sprite::createWithSpriteFrameName("bar.png", Rect(1, 4, 8, 12));
    bar->setPreferredSize(Size(10, 4));
    auto slices = bar->getSlices();
    ASSERT_EQ(slices.size(), 6u); // the middle row vanished
    // The caps need 4 + 4 = 8 but have 4, so each is halved to 2; without a middle row, index 3 is
    // the bottom left piece.
    EXPECT_EQ(slices[0].dest, Rect(0, 2, 1, 2));
    EXPECT_EQ(slices[3].dest, Rect(0, 0, 1, 2));
    EXPECT_EQ(bar->getPreferredSize(), Size(10, 4));
}

TEST_F(Scale9SpriteTest, AMissingPictureIsLoggedAndDrawsNothing) {
    // Has to exist before the create call whose message it is to catch.
    LogCapture capture;
    auto* bar = Scale9Sprite::create("images/nowhere.png", Rect(0, 0, 10, 20), Rect(1, 4, 8, 12));
    ASSERT_NE(bar, nullptr);
    EXPECT_TRUE(capture.contains("images/nowhere.png"));
    EXPECT_EQ(bar->getContentSize(), Size(10, 20));
    bar->setContentSize(Size(10, 300));
    EXPECT_TRUE(bar->getSlices().empty());
}

TEST_F(Scale9SpriteTest, AFileNameThatIsAFrameTakesTheFrame) {
    addFrame("close.png", Size(60, 60));
    auto* sprite = Scale9Sprite::create("close.png");
    ASSERT_NE(sprite->getSpriteFrame(), nullptr);
    EXPECT_EQ(sprite->getContentSize(), Size(60, 60));
    NodeDescription d;
    sprite->describe(d);
    EXPECT_EQ(d.get("frame"), "\"close.png\"");
}

} // namespace
} // namespace ht::test
