// The picture book: seven rows of thumbnails, locked and unlocked pictures, the busy flag during
// the pop-in and while a picture is open, and the way back to the title.

#include "tests/game/menu/MenuSupport.h"

#include "engine/director/TransitionFade.h"
#include "engine/scene/TableView.h"
#include "game/app/GameEvents.h"
#include "game/collection/OnePictureLayer.h"
#include "game/collection/ResultLayer.h"
#include "game/collection/ResultScene.h"
#include "game/menu/ScrollBarView.h"
#include "game/menu/TopScene.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Takes the picture book from its table layout through taps to the return to the title. Tests set
// the picture flags first, then openBook enters the result step and waits, and the accessors go by
// tag from book to frame to table to thumbnail. The book's busy flag ties the tap tests together:
// it is up during the pop-in and while a viewer is open, and drops when the viewer has closed.
// Sounds, the saved step and the presence of a viewer show whether a tap was answered.
class BookTest : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_TRUE(GameHarness::demoContentAvailable()) << "build the demo pack first"; }

    // Called before openBook in these tests, so that the thumbnails are built with the flags
    // already in place.
    void unlock(std::initializer_list<int> pictures) {
        for (int p : pictures)
            ResoucesManager::getInstance()->setPictureFlag(p, true);
    }
    /// Opens the picture book; by default lets its frame pop in.
    void openBook(double popIn = 0.4) {
        // The default 0.4 s is longer than the pop-in; a test that needs the busy phase passes a
        // shorter time, such as 0.05.
        world.open(kSceneStepResult);
        world.game.runSeconds(popIn);
        ASSERT_NE(book(), nullptr);
    }
    ResultLayer* book() const { return world.find<ResultLayer>(); }
    ht::Node* frame() const {
        return book() == nullptr ? nullptr : book()->getChildByTag(ResultLayer::kTagFrame);
    }
    ht::TableView* table() const {
        return frame() == nullptr
                   ? nullptr
                   : dynamic_cast<ht::TableView*>(frame()->getChildByTag(ResultLayer::kTagTable));
    }
    // Gives null when no button below the table carries the tag, as for picture 20. Rows far down
    // the list need a scroll first.
    ht::Button* thumb(int picture) const {
        return dynamic_cast<ht::Button*>(findByTag(table(), ResultLayer::kTagThumbBase + picture));
    }
    // Both close lookups need an open book, because frame() is dereferenced without a null check.
    ht::Node* closeTop() const { return frame()->getChildByTag(ResultLayer::kTagCloseTop); }
    ht::Node* closeBottom() const { return frame()->getChildByTag(ResultLayer::kTagCloseBottom); }
    OnePictureLayer* viewer() const { return world.find<OnePictureLayer>(); }

    MenuWorld world;
};

// --- the table ------------------------------------------------------------------------------

TEST(BookTable, SevenRowsOfThreeEndWithPictureNineteenAlone) {
    for (int row = 0; row < ResultLayer::kRows; ++row) {
        for (int i = 0; i < ResultLayer::kPicturesPerRow; ++i) {
            // Pictures count from 1, three to a row: row 2, place 1 gives 3 * 2 + 1 + 1 = 8. Row
            // 6, place 1 would give 20, which is past 19, so the slot reads 0 for no picture.
            const int expected = 3 * row + i + 1 <= 19 ? 3 * row + i + 1 : 0;
            EXPECT_EQ(ResultLayer::pictureAt(row, i), expected) << row << "/" << i;
        }
    }
    EXPECT_EQ(ResultLayer::pictureAt(6, 0), 19);
    EXPECT_EQ(ResultLayer::pictureAt(6, 1), 0);
    // Rows outside 0 to 6 also read as 0, on either side.
    EXPECT_EQ(ResultLayer::pictureAt(7, 0), 0);
    EXPECT_EQ(ResultLayer::pictureAt(-1, 0), 0);
}

TEST(BookTable, ThumbnailFilesByFlag) {
    EXPECT_EQ(ResultLayer::thumbnailFile(3, true), "images/pict/zukan_small_3.jpg");
    EXPECT_EQ(ResultLayer::thumbnailFile(19, true), "images/pict/zukan_small_19.jpg");
    // The locked name carries no picture number and ends in png, while the unlocked thumbnails are
    // jpg files.
    EXPECT_EQ(ResultLayer::thumbnailFile(3, false), "images/pict/zukan_small.png");
}

TEST_F(BookTest, TheBookListsSevenRowsAndTheLastHoldsPictureNineteen) {
    // Cleared first, so that the creation line found below belongs to this opening.
    world.game.clearLog();
    openBook();
    EXPECT_TRUE(world.game.logContains("ResultScene CREATE"));
    EXPECT_EQ(book()->numberOfCellsInTableView(table()), 7);
    // Seven rows in 1400 make 200 a row. The view is 800 high, so 600 lies outside it and the last
    // row needs a scroll.
    EXPECT_EQ(table()->getContentSize().height, 1400);
    EXPECT_EQ(table()->getViewSize(), ht::Size(614, 800));
    ASSERT_NE(thumb(1), nullptr); // the top rows show first
    // The three places are 190 apart. With the anchor at the bottom centre, x is the middle of a
    // thumbnail and y its lower edge.
    EXPECT_EQ(thumb(1)->getPosition(), ht::Vec2(130, 0));
    EXPECT_EQ(thumb(2)->getPosition(), ht::Vec2(320, 0));
    EXPECT_EQ(thumb(3)->getPosition(), ht::Vec2(510, 0));
    EXPECT_EQ(thumb(1)->getAnchorPoint(), ht::Vec2(0.5f, 0));

    // Jumps to the far end of the list; the frame that follows lets the table bring in its last
    // row before the lookup.
    table()->setContentOffset(table()->maxContainerOffset());
    world.game.runFrames(1);
    ht::Button* last = thumb(19);
    ASSERT_NE(last, nullptr);
    EXPECT_EQ(last->getPosition(), ht::Vec2(130, 0));
    // The cell holds a single child: the two slots after picture 19 get no button at all, not an
    // empty one.
    EXPECT_EQ(last->getParent()->getChildrenCount(), 1);
    EXPECT_EQ(thumb(20), nullptr);
    // The list's scroll bar moved to the bottom of its track.
    ASSERT_NE(book()->getScrollBar(), nullptr);
    EXPECT_TRUE(book()->getScrollBar()->isVisible());
}

TEST_F(BookTest, LockedPicturesShowThePlaceholder) {
    // Picture 2 stays locked between two unlocked ones, which shows that the flag is read for each
    // picture and not for the row.
    unlock({1, 3});
    openBook();
    EXPECT_EQ(thumb(1)->getNormalFile(), "images/pict/zukan_small_1.jpg");
    EXPECT_EQ(thumb(2)->getNormalFile(), "images/pict/zukan_small.png");
    EXPECT_EQ(thumb(3)->getNormalFile(), "images/pict/zukan_small_3.jpg");
    EXPECT_EQ(thumb(3)->getNormalTextureResType(), ht::Widget::TextureResType::LOCAL);
}

TEST_F(BookTest, TheTableIsShorterOnAShortScreen) {
    useShortScreen();
    openBook();
    EXPECT_EQ(table()->getViewSize(), ht::Size(614, 700));
}

// --- taps -----------------------------------------------------------------------------------

TEST_F(BookTest, TapsDuringThePopInAreIgnored) {
    unlock({1});
    // 0.05 s is still inside the pop-in. The later 0.3 s brings the total to at least 0.35 s, when
    // the flag must be down.
    openBook(0.05);
    EXPECT_TRUE(book()->isBusy());
    GameHarness::calls();
    // Either tap would leave a trace if answered: a sound, a viewer, or kSceneStepTitleSkip as the
    // saved step in place of the book's own.
    world.tap(closeTop());
    world.tap(thumb(1));
    EXPECT_EQ(MenuWorld::openSounds(), 0);
    EXPECT_EQ(viewer(), nullptr);
    EXPECT_EQ(GameHarness::savedInt("A65SX003"), kSceneStepResult);
    world.game.runSeconds(0.3);
    EXPECT_FALSE(book()->isBusy());
    // The same tap that was ignored now works, so the earlier silence came from the busy flag and
    // not from a missed button.
    ASSERT_TRUE(world.tap(thumb(1)));
    EXPECT_NE(viewer(), nullptr);
}

TEST_F(BookTest, ALockedPictureIsSilent) {
    unlock({1});
    openBook();
    GameHarness::calls();
    ASSERT_TRUE(world.tap(thumb(2)));
    EXPECT_EQ(MenuWorld::openSounds(), 0);
    EXPECT_EQ(viewer(), nullptr);
    // A locked tap must not raise the flag: no viewer opens, so no close report would follow to
    // lower it again.
    EXPECT_FALSE(book()->isBusy());
}

TEST_F(BookTest, AnUnlockedPictureOpensTheViewerAndTheBookWaitsForItToClose) {
    // Picture 1 is unlocked as well, so that its tap further down would open a second viewer if
    // the book answered.
    unlock({1, 2});
    openBook();
    GameHarness::calls();
    ASSERT_TRUE(world.tap(thumb(2)));
    EXPECT_EQ(MenuWorld::openSounds(), 1);
    ASSERT_NE(viewer(), nullptr);
    // The viewer is a child of the book, which is why the count below searches under the book.
    EXPECT_EQ(viewer()->getParent(), book());
    EXPECT_TRUE(book()->isBusy());

    // Neither the other thumbnail nor the close button answers while the picture is open.
    world.game.runSeconds(0.4);
    world.tap(thumb(1));
    world.tap(closeTop());
    EXPECT_EQ(countByClass<OnePictureLayer>(book()), 1);
    EXPECT_EQ(GameHarness::savedInt("A65SX003"), kSceneStepResult);
    // The count starts again at each reading: it gave 1 for the opening tap and gives 0 here for
    // the two ignored ones.
    EXPECT_EQ(MenuWorld::openSounds(), 0);

    // The viewer's close: the book answers again only once its shrink has finished.
    ASSERT_TRUE(world.tap(
        viewer()->getChildByTag(OnePictureLayer::kTagPanel)->getChildByTag(OnePictureLayer::kTagClose)));
    // 0.2 s is inside the shrink and 0.4 s in total is past it. The flag and the viewer have to
    // change together, so both are checked at each point.
    world.game.runSeconds(0.2);
    EXPECT_TRUE(book()->isBusy());
    EXPECT_NE(viewer(), nullptr);
    world.game.runSeconds(0.2);
    EXPECT_EQ(viewer(), nullptr);
    EXPECT_FALSE(book()->isBusy());
    ASSERT_TRUE(world.tap(thumb(1)));
    EXPECT_NE(viewer(), nullptr);
}

// --- leaving --------------------------------------------------------------------------------

TEST_F(BookTest, CloseGoesBackToTheTitleOnce) {
    // Both buttons are tried in one world, so the second pass opens the book again from the title
    // that the first pass reached.
    for (bool top : {true, false}) {
        SCOPED_TRACE(top ? "close_button.png" : "close.png");
        openBook();
        world.game.clearLog();
        GameHarness::calls();
        ht::Node* close = top ? closeTop() : closeBottom();
        // Taken once, before the first press, so the second press lands on the same point without
        // another lookup of the button.
        const ht::Vec2 at = GameHarness::worldCentre(close);
        world.game.press(at.x, at.y);
        world.game.release(at.x, at.y);
        // The second press comes with no frame stepped by the test in between. One sound, and
        // later one title created, show that it was dropped.
        world.game.press(at.x, at.y);
        world.game.release(at.x, at.y);
        EXPECT_EQ(MenuWorld::openSounds(), 1);
        // Two steps are stored on leaving: A65SX023 keeps the one being left and A65SX003 the one
        // to go to.
        EXPECT_EQ(GameHarness::savedInt("A65SX023"), kSceneStepResult);
        EXPECT_EQ(GameHarness::savedInt("A65SX003"), kSceneStepTitleSkip);
        world.game.runFrames(1);
        // During the change the director's running scene is the transition itself, so the cast
        // finds the fade rather than the title.
        auto* fade = dynamic_cast<ht::TransitionFade*>(ht::Director::getInstance()->getRunningScene());
        ASSERT_NE(fade, nullptr);
        EXPECT_FLOAT_EQ(fade->getDuration(), 0.5f);
        world.game.runSeconds(0.6);
        EXPECT_NE(world.find<TopScene>(), nullptr);
        // The log was cleared in this pass, so each count covers one departure only.
        EXPECT_EQ(world.game.log().count("TopScene CREATE"), 1);
        EXPECT_EQ(world.game.log().count("ResultScene DELETE"), 1);
        // The title asks for the picture book's interstitial 2 s later.
        world.game.runSeconds(2.1);
        EXPECT_EQ(GameHarness::countCalls("ZucksPluginLumox showInter"), 1);
    }
}

TEST_F(BookTest, TheTitlesIllustButtonOpensTheBook) {
    world.reach({0});
    world.open(kSceneStepTitleSkip);
    world.game.runSeconds(0.5);
    ASSERT_TRUE(world.tap(findByTag(world.find<TopScene>(), TopScene::kTagIllustButton)));
    EXPECT_EQ(GameHarness::savedInt("A65SX003"), kSceneStepResult);
    // 0.6 s is enough for the change of scene to be over, which the next check confirms before the
    // book is looked up.
    world.game.runSeconds(0.6);
    EXPECT_FALSE(world.game.inTransition());
    EXPECT_NE(book(), nullptr);
}

TEST_F(BookTest, LeavingTheBookLeavesNoListenerOrObjectBehind) {
    unlock({1});
    // The first visit sets the baseline, so objects that it creates once and keeps do not count
    // against the later visits.
    std::vector<int64_t> alive;
    for (int visit = 0; visit < 3; ++visit) {
        openBook();
        // The picture is left open on purpose for the departure, so the viewer has to go together
        // with the book.
        world.tap(thumb(1));
        world.game.runSeconds(0.5);
        world.open(kSceneStepTitleSkip);
        // 3 s also goes past the title's request after 2 s, so that pending work does not blur the
        // count.
        world.game.runSeconds(3);
        alive.push_back(GameHarness::liveRefs());
    }
    EXPECT_EQ(alive[1], alive[0]);
    EXPECT_EQ(alive[2], alive[0]);
    // With the book gone nobody should answer this event; a listener left behind could open a
    // viewer here.
    dispatchIntEvent(kEventPictureSelect, 1);
    world.game.runFrames(1);
    EXPECT_EQ(viewer(), nullptr);
}

} // namespace
