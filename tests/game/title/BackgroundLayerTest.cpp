// The full-screen background: file names by screen and transparency, no reload for the current
// name, one picture at a time, fading through the layer.

#include "support/GameHarness.h"

#include "engine/director/Director.h"
#include "engine/director/GLView.h"
#include "engine/scene/Sprite.h"
#include "game/scenario/BackgroundLayer.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Each test makes its own layers. The design size, however, belongs to the shared view, so a test
// that needs another height must set it before asking for a file name.
class BackgroundLayerTest : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_TRUE(GameHarness::demoContentAvailable()) << "build the demo pack first"; }

    // Gives null when the layer has no child with the picture's tag, or when that child is not a
    // sprite; the missing-picture test relies on this.
    static ht::Sprite* picture(BackgroundLayer* layer) {
        return dynamic_cast<ht::Sprite*>(layer->getChildByTag(BackgroundLayer::kTagPicture));
    }
    // The width stays at 640, so the height is the only thing that varies between the screens
    // tested.
    static void useScreenHeight(float height) {
        ht::Director::getInstance()->getOpenGLView()->setDesignResolutionSize(640, height,
                                                                              ht::ResolutionPolicy::SHOW_ALL);
    }

    GameHarness game;
};

TEST_F(BackgroundLayerTest, FileNameFollowsTheScreenAndTheTransparencyFlag) {
    struct Case {
        float height;
        bool png;
        const char* file;
    };
    // Every pairing of two heights and two flags: the height decides the number in the name and
    // the flag decides the extension, neither affecting the other.
    const Case cases[] = {
        {1136, false, "images/background/black_1136.jpg"},
        {960, false, "images/background/black_960.jpg"},
        {1136, true, "images/background/black_1136.png"},
        {960, true, "images/background/black_960.png"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        useScreenHeight(c.height);
        // Called on the class, so the name can be worked out without building a layer or loading a
        // picture.
        EXPECT_EQ(BackgroundLayer::fileNameFor("black", c.png), c.file);
    }
}

TEST_F(BackgroundLayerTest, ThePictureIsCentredOnTheVisibleArea) {
    auto* layer = create_func<BackgroundLayer>::create("black");
    ASSERT_NE(layer, nullptr);
    auto* sprite = picture(layer);
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(sprite->getTextureFile(), "images/background/black_1136.jpg");
    // The middle of a visible area of 640 by 1136, which is also why the file name ends in 1136
    // without this test setting a height.
    EXPECT_EQ(sprite->getPosition(), ht::Vec2(320, 568));
    EXPECT_EQ(sprite->getAnchorPoint(), ht::Vec2(0.5f, 0.5f));
    EXPECT_EQ(layer->getBgName(), "black");

    auto* overlay = create_func<BackgroundLayer>::create("top_start", true);
    ASSERT_NE(picture(overlay), nullptr);
    EXPECT_EQ(picture(overlay)->getTextureFile(), "images/background/top_start_1136.png");
}

TEST_F(BackgroundLayerTest, TheCurrentNameIsNotReloadedWhateverTheFlag) {
    auto* layer = create_func<BackgroundLayer>::create("black");
    ht::Sprite* before = picture(layer);
    // With the flag set, a reload would pick the png file. Only the name is compared with the
    // current one, so the jpg sprite stays, as the same object.
    layer->changeBg("black", true);
    EXPECT_EQ(picture(layer), before);
    EXPECT_EQ(before->getTextureFile(), "images/background/black_1136.jpg");
}

TEST_F(BackgroundLayerTest, AChangeLeavesExactlyOnePicture) {
    auto* layer = create_func<BackgroundLayer>::create("black");
    layer->changeBg("top");
    layer->changeBg("home_c");
    // Counts all children, because looking up the tag would return one picture even if an older
    // one had been left behind.
    EXPECT_EQ(layer->getChildrenCount(), 1);
    ASSERT_NE(picture(layer), nullptr);
    EXPECT_EQ(picture(layer)->getTextureFile(), "images/background/home_c_1136.jpg");
    EXPECT_EQ(layer->getBgName(), "home_c");
}

TEST_F(BackgroundLayerTest, FadingTheLayerFadesThePicture) {
    auto* layer = create_func<BackgroundLayer>::create("black");
    layer->setOpacity(128);
    // The displayed value combines the layer's opacity with the picture's own: 128 * 255 / 255 =
    // 128 for a picture that is itself fully opaque.
    EXPECT_EQ(picture(layer)->getDisplayedOpacity(), 128);
}

TEST_F(BackgroundLayerTest, TintingColoursThePicture) {
    auto* layer = create_func<BackgroundLayer>::create("black");
    layer->setBgColor(ht::Color3B(10, 20, 30));
    // Reads the sprite's own colour, so the tint has to be set on the picture itself and not
    // merely inherited from the layer.
    EXPECT_EQ(picture(layer)->getColor(), ht::Color3B(10, 20, 30));
    auto* empty = create_func<BackgroundLayer>::create();
    empty->setBgColor(ht::Color3B(10, 20, 30)); // no picture: nothing to tint
    EXPECT_EQ(empty->getChildrenCount(), 0);
}

TEST_F(BackgroundLayerTest, AMissingPictureIsReportedOnceAndShowsNothing) {
    auto* layer = create_func<BackgroundLayer>::create("black");
    game.clearLog();
    layer->changeBg("no_such_place");
    // The old picture is gone although the new one could not be loaded, so a failed change does
    // not leave the previous background showing.
    EXPECT_EQ(picture(layer), nullptr);
    // The name is taken even on failure, which is what makes the repeated request below count as
    // current and stay quiet.
    EXPECT_EQ(layer->getBgName(), "no_such_place");
    EXPECT_TRUE(game.logContains("images/background/no_such_place_1136.jpg"));

    game.clearLog();
    layer->changeBg("no_such_place"); // the current name: quiet
    EXPECT_TRUE(game.log().lines().empty());
    // A failed load does not block the layer: a different name loads as usual.
    layer->changeBg("black");
    EXPECT_NE(picture(layer), nullptr);
}

} // namespace
