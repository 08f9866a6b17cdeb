// The picture viewer: the picture's file, place and scale by screen and number, the pop-in, and
// the close that reports once, at the end of its shrink.

#include "tests/game/menu/MenuSupport.h"

#include "engine/event/EventDispatcher.h"
#include "engine/event/EventListenerCustom.h"
#include "engine/scene/Sprite.h"
#include "game/app/GameEvents.h"
#include "game/collection/OnePictureLayer.h"
#include "game/collection/ResultLayer.h"

#include <gtest/gtest.h>

namespace {

// Exercises the picture viewer in two ways: plain tests call its static scale and file functions,
// and fixture tests drive a running game through MenuWorld. In the latter, openPicture opens the
// book, dispatches the selection event and steps one frame; the lookups then go by tag from viewer
// to panel to picture or close button. They search afresh on each call, so a closed viewer shows
// up as null. Time is stepped by the tests, which lets them look before, during and after an
// animation.
TEST(PictureViewer, ScalesByScreenAndPictureNumber) {
    struct Case {
        int picture;
        bool tall;
        float scale;
    };
    // The pictures sit on both sides of the change: 16 still has 0.8 on either screen, while 17
    // drops to 0.7 on a tall screen and 0.5 on a short one.
    const Case cases[] = {{1, true, 0.8f},  {16, true, 0.8f},  {17, true, 0.7f},  {19, true, 0.7f},
                          {1, false, 0.8f}, {16, false, 0.8f}, {17, false, 0.5f}, {19, false, 0.5f}};
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(OnePictureLayer::pictureScale(c.picture, c.tall), c.scale)
            << c.picture << " " << c.tall;
}

TEST(PictureViewer, PictureFilesAreTheIllustrations) {
    EXPECT_EQ(OnePictureLayer::pictureFile(5), "images/effect/effect_illust_5.png");
    EXPECT_EQ(OnePictureLayer::pictureFile(19), "images/effect/effect_illust_19.png");
}

class ViewerTest : public ::testing::Test {
  protected:
    // A fatal failure in SetUp makes GoogleTest skip the test body, so no body runs without the
    // pack.
    void SetUp() override { ASSERT_TRUE(GameHarness::demoContentAvailable()) << "build the demo pack first"; }

    /// Opens the picture book, then a picture as its thumbnail would.
    void openPicture(int picture) {
        // The 0.4 s wait outlasts the book's own pop-in before the event is sent.
        world.open(kSceneStepResult);
        world.game.runSeconds(0.4);
        dispatchIntEvent(kEventPictureSelect, picture);
        world.game.runFrames(1);
        ASSERT_NE(viewer(), nullptr);
    }
    OnePictureLayer* viewer() const { return world.find<OnePictureLayer>(); }
    ht::Node* panel() const {
        return viewer() == nullptr ? nullptr : viewer()->getChildByTag(OnePictureLayer::kTagPanel);
    }
    ht::Sprite* picture() const {
        return panel() == nullptr
                   ? nullptr
                   : dynamic_cast<ht::Sprite*>(panel()->getChildByTag(OnePictureLayer::kTagPicture));
    }
    ht::Node* close() const {
        return panel() == nullptr ? nullptr : panel()->getChildByTag(OnePictureLayer::kTagClose);
    }

    MenuWorld world;
};

TEST_F(ViewerTest, OnATallScreenPictureSixteenShowsAtPointEightAndSeventeenAtPointSeven) {
    // Both pictures run in one world, so the second pass also reopens the book while the first
    // viewer is still open.
    for (int n : {16, 17}) {
        SCOPED_TRACE(n);
        openPicture(n);
        // The assertion inside openPicture ends only that helper, so the picture is checked again
        // before it is dereferenced.
        ASSERT_NE(picture(), nullptr);
        EXPECT_EQ(picture()->getTextureFile(), OnePictureLayer::pictureFile(n));
        EXPECT_FLOAT_EQ(picture()->getScale(), n == 16 ? 0.8f : 0.7f);
        EXPECT_EQ(picture()->getPosition(), ht::Vec2(panel()->getContentSize().width / 2, 560));
        EXPECT_EQ(dynamic_cast<ht::Sprite*>(panel())->getSpriteFrameName(), "pop_map_bg_1136.png");
    }
}

TEST_F(ViewerTest, OnAShortScreenPictureSeventeenShowsAtPointFive) {
    // Switched before opening, so that the book and the viewer are both built for the short
    // screen.
    useShortScreen();
    openPicture(17);
    ASSERT_NE(picture(), nullptr);
    EXPECT_FLOAT_EQ(picture()->getScale(), 0.5f);
    EXPECT_EQ(picture()->getPosition(), ht::Vec2(panel()->getContentSize().width / 2, 500));
    EXPECT_EQ(dynamic_cast<ht::Sprite*>(panel())->getSpriteFrameName(), "pop_map_bg_960.png");
}

TEST_F(ViewerTest, ThePanelPopsIn) {
    openPicture(1);
    EXPECT_LT(panel()->getScale(), 0.5f); // one frame into the 0.3 s pop-in from 0.01
    world.game.runSeconds(0.35);
    EXPECT_FLOAT_EQ(panel()->getScale(), 1.0f);
    EXPECT_EQ(close()->getPosition(), ht::Vec2(320 + 150, 60));
}

TEST_F(ViewerTest, TwoQuickTapsOnCloseReportOnceAtTheEndOfTheShrink) {
    openPicture(1);
    world.game.runSeconds(0.4);
    int reports = 0;
    bool stillThere = false;
    auto* dispatcher = ht::Director::getInstance()->getEventDispatcher();
    auto* listener = dispatcher->addCustomEventListener(kEventPictureClosed, [&](ht::EventCustom*) {
        ++reports;
        stillThere = viewer() != nullptr;
    });
    // The result is unused; the call is here so that openSounds below counts from this point.
    GameHarness::calls();
    // The first tap makes the viewer busy; the second must neither sound nor start another close.
    world.tap(close());
    world.tap(close());
    EXPECT_TRUE(viewer()->isBusy());
    EXPECT_EQ(MenuWorld::openSounds(), 1);
    // 0.2 s falls inside the shrink and 0.35 s in total falls past its end, so the report must
    // come between the two.
    world.game.runSeconds(0.2);
    EXPECT_EQ(reports, 0);
    world.game.runSeconds(0.15);
    EXPECT_EQ(reports, 1);
    EXPECT_TRUE(stillThere); // reported before it removed itself
    EXPECT_EQ(viewer(), nullptr);
    // The extra half second would reveal a late second report caused by the second tap.
    world.game.runSeconds(0.5);
    EXPECT_EQ(reports, 1);
    // The lambda holds references to this test's locals, so the listener has to go before they do.
    dispatcher->removeEventListener(listener);
}

TEST_F(ViewerTest, ItsVeilKeepsTouchesFromTheBookBeneath) {
    // Picture 2 is unlocked so that a tap reaching its thumbnail would open another viewer. A
    // locked one stays silent anyway and would prove nothing about the veil.
    ResoucesManager::getInstance()->setPictureFlag(2, true);
    openPicture(1);
    world.game.runSeconds(0.4);
    ht::Node* other = findByTag(world.find<ResultLayer>(), ResultLayer::kTagThumbBase + 2);
    ASSERT_NE(other, nullptr);
    GameHarness::calls();
    world.tap(other);
    EXPECT_EQ(MenuWorld::openSounds(), 0);
    EXPECT_EQ(countByClass<OnePictureLayer>(world.find<ResultLayer>()), 1);
}

} // namespace
