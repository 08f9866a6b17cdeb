// Sprites from frames, files and nothing.

#include "../director/CoreTestSupport.h"

#include "engine/resource/SpriteFrameCache.h"
#include "engine/scene/Sprite.h"

using namespace ht;

namespace {
class SpriteTest : public httest::CoreTest {
protected:
    void SetUp() override {
        // The base set-up comes first, before the shared frame cache is filled.
        CoreTest::SetUp();
        // A 30 by 40 picture cut from a 50 by 60 original. Centred, it has a margin of 10 on every
        // side, and the offset (3, -2) moves its corner to (13, 8).
        trimmed = SpriteFrame::create("images/image.png", Rect(2, 4, 30, 40), false, Vec2(3, -2), Size(50, 60));
        SpriteFrameCache::getInstance()->addSpriteFrame(trimmed, "btn.png");
        SpriteFrameCache::getInstance()->addSpriteFrame(
            SpriteFrame::create("images/image.png", Rect(40, 4, 8, 8), true, Vec2(), Size(8, 8)), "dot.png");
    }
    SpriteFrame* trimmed = nullptr;
};
} // namespace

TEST_F(SpriteTest, FromFrameNameTakesTheUntrimmedSize) {
    Sprite* sprite = Sprite::createWithSpriteFrameName("btn.png");
    // Stops the test here on failure, since the checks below use the pointer.
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(sprite->getContentSize(), Size(50, 60));
    EXPECT_EQ(sprite->getAnchorPoint(), Vec2(0.5f, 0.5f));
    EXPECT_EQ(sprite->getSpriteFrame(), trimmed);
    EXPECT_EQ(sprite->getTextureRect(), Rect(2, 4, 30, 40));
    EXPECT_EQ(sprite->getTextureFile(), "images/image.png");
    // Trimmed picture: centred in the original size, moved by the offset.
    EXPECT_EQ(sprite->getOffsetPosition(), Vec2(13, 8));
    EXPECT_EQ(sprite->getDescription().find("frame=\"btn.png\"") != std::string::npos, true);
}

TEST_F(SpriteTest, MissingFrameGivesNullAndALogLine) {
    // The capture has to exist before the call whose log line it should catch.
    LogCapture capture;
    EXPECT_EQ(Sprite::createWithSpriteFrameName("missing.png"), nullptr);
    EXPECT_TRUE(capture.contains("missing.png"));
}

TEST_F(SpriteTest, SetSpriteFrameSwitchesAndKeepsTheOldOneWhenMissing) {
    LogCapture capture;
    Sprite* sprite = Sprite::createWithSpriteFrameName("btn.png");
    sprite->setSpriteFrame("dot.png");
    EXPECT_EQ(sprite->getContentSize(), Size(8, 8));
    EXPECT_TRUE(sprite->isTextureRectRotated());
    EXPECT_EQ(sprite->getSpriteFrameName(), "dot.png");
    // An unknown name must leave the sprite as it was, with the frame set before.
    sprite->setSpriteFrame("nope.png");
    EXPECT_EQ(sprite->getSpriteFrameName(), "dot.png");
    EXPECT_TRUE(capture.contains("nope.png"));
}

TEST_F(SpriteTest, UntexturedSpriteIsSizedByItsRect) {
    Sprite* sprite = Sprite::create();
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(sprite->getContentSize(), Size::ZERO);
    EXPECT_EQ(sprite->getTexture(), nullptr);
    // With no texture to measure, the rectangle alone gives the content size.
    sprite->setTextureRect(Rect(0, 0, 640, 1136));
    EXPECT_EQ(sprite->getContentSize(), Size(640, 1136));
}

TEST_F(SpriteTest, MissingFileGivesNullAndALogLine) {
    LogCapture capture;
    EXPECT_EQ(Sprite::create("images/none/such.png"), nullptr);
    EXPECT_TRUE(capture.contains("images/none/such.png"));
}

TEST_F(SpriteTest, FlipAndNegativeScale) {
    Sprite* sprite = Sprite::createWithSpriteFrameName("btn.png");
    sprite->setFlippedX(true);
    EXPECT_TRUE(sprite->isFlippedX());
    // The flip mirrors the horizontal offset alone: 10 - 3 = 7, while the vertical stays 10 - 2 =
    // 8.
    EXPECT_EQ(sprite->getOffsetPosition(), Vec2(7, 8));
    // A negative scale is kept and read back as such, not turned into a change of the flip.
    sprite->setScaleX(-1);
    EXPECT_EQ(sprite->getScaleX(), -1);
}
