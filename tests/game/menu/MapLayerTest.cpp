// The story map: the fixed row table, the rows reached, the plates of a row, the cleared plate
// images, the busy flag while the stage selection is open, and the way back to the title.

#include "tests/game/menu/MenuSupport.h"

#include "engine/director/TransitionFade.h"
#include "engine/event/EventDispatcher.h"
#include "engine/scene/Scale9Sprite.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/TableView.h"
#include "game/app/GameEvents.h"
#include "game/menu/MapLayer.h"
#include "game/menu/MapScene.h"
#include "game/menu/MapSelectLayer.h"
#include "game/menu/ScrollBarView.h"
#include "game/menu/TopScene.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Runs the story map on the demo pack. Each fixture test marks chapters as reached or cleared,
// opens the map, then reads its rows, plates and scroll bar or taps them; the two row table tests
// need no scene and ask MapLayer's static functions directly. The accessors search the running
// scene again at each call, so they follow scene changes and give null once the map is gone.
// Progress and screen size are set before the map opens.
class MapTest : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_TRUE(GameHarness::demoContentAvailable()) << "build the demo pack first"; }

    /// Opens the map and lets its panel pop in.
    void openMap() {
        world.open(kSceneStepMap);
        world.game.runSeconds(0.4);
        // A fatal assertion returns from this helper only; the calling test still runs on after
        // it.
        ASSERT_NE(map(), nullptr);
    }
    MapLayer* map() const { return world.find<MapLayer>(); }
    ht::Node* panel() const { return map() == nullptr ? nullptr : map()->getChildByTag(MapLayer::kTagPanel); }
    ht::TableView* table() const {
        return panel() == nullptr ? nullptr
                                  : dynamic_cast<ht::TableView*>(panel()->getChildByTag(MapLayer::kTagTable));
    }
    // Null when the table holds no plate for the chapter: its row is past the end of the list, or
    // not among the cells now in use. Tests of low rows scroll first.
    ht::Button* plate(int chapter) const {
        return dynamic_cast<ht::Button*>(findByTag(table(), MapLayer::kTagPlateBase + chapter));
    }
    std::string plateTitle(int chapter) const {
        return plate(chapter) == nullptr ? "?"
                                         : textOf(plate(chapter)->getChildByTag(MapLayer::kTagPlateTitle));
    }
    std::string plateSub(int chapter) const {
        return plate(chapter) == nullptr ? "?"
                                         : textOf(plate(chapter)->getChildByTag(MapLayer::kTagPlateSub));
    }
    int selections() const { return countByClass<MapSelectLayer>(map()); }

    MenuWorld world;
};

// --- the row table --------------------------------------------------------------------------

TEST(MapRowTable, RowsHoldTheirChaptersAndTheThirdPlateMarks) {
    struct Row {
        int row;
        std::vector<int> entries; // chapter | 0x100 where the third plate image is used
    };
    // The rows hold chapters 0 to 30 in order, without gap or repeat. The mark lies above the
    // chapter number's bits: 13 | 0x100 is 269, and its low byte is still 13.
    const Row rows[] = {
        {0, {0}},
        {1, {1}},
        {2, {2}},
        {3, {3}},
        {4, {4, 5}},
        {5, {6, 7}},
        {6, {8, 9, 10}},
        {7, {11, 12, 13 | 0x100}},
        {8, {14}},
        {9, {15}},
        {10, {16}},
        {11, {17, 18}},
        {12, {19, 20}},
        {13, {21, 22 | 0x100}},
        {14, {23, 24}},
        {15, {25, 26}},
        {16, {27, 28 | 0x100}},
        {17, {29 | 0x100}},
        {18, {30 | 0x100}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE("row " + std::to_string(r.row));
        ASSERT_EQ(MapLayer::rowEntryCount(r.row), static_cast<int>(r.entries.size()));
        // Goes through every slot a row may have, not just the filled ones, so unused slots must
        // read -1: row 0 expects 0 in its first slot and -1 in the rest.
        for (int i = 0; i < MapLayer::kMaxEntries; ++i) {
            const int expected =
                i < static_cast<int>(r.entries.size()) ? r.entries[static_cast<size_t>(i)] : -1;
            EXPECT_EQ(MapLayer::rowEntry(r.row, i), expected);
        }
    }
    // Rows just outside 0 to 18 are valid questions with an empty answer, not errors.
    EXPECT_EQ(MapLayer::rowEntryCount(-1), 0);
    EXPECT_EQ(MapLayer::rowCount(), 19);
    EXPECT_EQ(MapLayer::rowEntryCount(19), 0);
    EXPECT_EQ(MapLayer::rowEntry(19, 0), -1);
}

// Arguments are the number of plates in the row and the plate's index. Neighbours stand 200 apart
// and the group is centred on 0, so the offset is (index - (count - 1) / 2) * 200: for plate 0 of
// 2 that is -0.5 * 200 = -100.
TEST(MapRowTable, PlatesSpreadAroundTheCentre) {
    EXPECT_EQ(MapLayer::plateOffset(1, 0), 0);
    EXPECT_EQ(MapLayer::plateOffset(2, 0), -100);
    EXPECT_EQ(MapLayer::plateOffset(2, 1), 100);
    EXPECT_EQ(MapLayer::plateOffset(3, 0), -200);
    EXPECT_EQ(MapLayer::plateOffset(3, 1), 0);
    EXPECT_EQ(MapLayer::plateOffset(3, 2), 200);
}

// --- rows reached ---------------------------------------------------------------------------

TEST_F(MapTest, OnlyTheOpeningChapterGivesOneCentredPlate) {
    world.reach({0});
    world.game.clearLog();
    openMap();
    EXPECT_TRUE(world.game.logContains("MapScene CREATE"));
    EXPECT_EQ(map()->getRowCount(), 1);
    EXPECT_EQ(map()->getReachedChapterCount(), 1);
    EXPECT_EQ(table()->getCellsInUseCount(), 1u);

    ASSERT_NE(plate(0), nullptr);
    // With the anchor at half the width, x is the plate's middle: the row centre 320 plus offset
    // 0.
    EXPECT_EQ(plate(0)->getPosition(), ht::Vec2(320, 0));
    EXPECT_EQ(plate(0)->getAnchorPoint(), ht::Vec2(0.5f, 0));
    EXPECT_EQ(plate(0)->getNormalFile(), "btn_storymap_name.png");
    EXPECT_EQ(plateTitle(0), "序章");
    EXPECT_EQ(plateSub(0), "はちみつの大樹");
    EXPECT_EQ(plate(1), nullptr);
}

TEST_F(MapTest, ChaptersZeroToFourShowFiveRowsAndTheUnreachedNeighbourHidden) {
    // One reached chapter is enough to show its whole row. Row 4 holds 4 and 5, so chapter 5 gets
    // a plate without its name, and the "reached" count is that of the plates in the shown rows: 1
    // + 1 + 1 + 1 + 2 = 6.
    world.reachRange(0, 4);
    openMap();
    EXPECT_EQ(map()->getRowCount(), 5);
    EXPECT_EQ(map()->getReachedChapterCount(), 6);
    ASSERT_NE(plate(4), nullptr);
    ASSERT_NE(plate(5), nullptr);
    // The centre 320 with the offsets -100 and +100 of a row of two.
    EXPECT_EQ(plate(4)->getPosition(), ht::Vec2(220, 0));
    EXPECT_EQ(plate(5)->getPosition(), ht::Vec2(420, 0));
    EXPECT_EQ(plateTitle(4), "ひかりの川");
    EXPECT_EQ(plateTitle(5), "????");
    EXPECT_EQ(plateSub(5), "");
    // Row 0 at the top of the list.
    EXPECT_GT(plate(0)->convertToWorldSpace(ht::Vec2::ZERO).y,
              plate(4)->convertToWorldSpace(ht::Vec2::ZERO).y);
}

TEST_F(MapTest, TheListStopsAtTheFirstRowWithNothingReached) {
    world.reachRange(0, 4);
    // Chapter 8 is in row 6, but row 5 (6 and 7) has nothing reached and ends the list before it.
    world.reach({8});
    openMap();
    EXPECT_EQ(map()->getRowCount(), 5);
    EXPECT_EQ(map()->getReachedChapterCount(), 6);
    EXPECT_EQ(plate(8), nullptr);
}

TEST_F(MapTest, ThreePlatesInARowStandAtMinusTwoHundredZeroAndPlusTwoHundred) {
    world.reachRange(0, 8);
    openMap();
    EXPECT_EQ(map()->getRowCount(), 7);
    // Four single rows, two rows of two and row 6 with three: 4 + 4 + 3 = 11.
    EXPECT_EQ(map()->getReachedChapterCount(), 11);
    table()->setContentOffset(table()->maxContainerOffset()); // the last rows
    world.game.runFrames(1);
    ASSERT_NE(plate(10), nullptr);
    EXPECT_EQ(plate(8)->getPositionX(), 120);
    EXPECT_EQ(plate(9)->getPositionX(), 320);
    EXPECT_EQ(plate(10)->getPositionX(), 520);
}

TEST_F(MapTest, ClearedPlatesUseTheSecondOrThirdImageByTheEntrysMark) {
    world.clearRange(0, 13);
    // Chapter 14 is reached but not cleared, so it keeps the first image. Among the cleared ones
    // the 0x100 mark decides: 13 has it, 11 and 12 do not.
    world.reach({14, 15});
    openMap();
    // Chapter 15 is in row 9, so the list has 10 rows of 120, 1200 in a view of 800. Row 7 starts
    // at 840 and is out of sight until the list is scrolled down.
    table()->setContentOffset(table()->maxContainerOffset());
    world.game.runFrames(1);
    struct Case {
        int chapter;
        const char* image;
    };
    const Case cases[] = {{11, "btn_storymap_name2.png"},
                          {12, "btn_storymap_name2.png"},
                          {13, "btn_storymap_name3.png"},
                          {14, "btn_storymap_name.png"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.chapter);
        ASSERT_NE(plate(c.chapter), nullptr);
        EXPECT_EQ(plate(c.chapter)->getNormalFile(), c.image);
    }
}

TEST_F(MapTest, TheTableIsShorterOnAShortScreen) {
    world.reach({0});
    useShortScreen();
    openMap();
    EXPECT_EQ(table()->getViewSize(), ht::Size(614, 700));
    EXPECT_EQ(dynamic_cast<ht::Sprite*>(panel())->getSpriteFrameName(), "pop_map_bg_960.png");
}

TEST_F(MapTest, TheListScrollsTheScrollBar) {
    world.clearRange(0, 30);
    openMap();
    ScrollBarView* bar = map()->getScrollBar();
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->getParent(), panel());
    EXPECT_TRUE(bar->isVisible()); // 19 rows of 120 in 800
    const float top = bar->getBar()->getPositionY();
    // No frame is run before the next check: the bar has to follow the offset change at once, from
    // a positive height at the top of the list down to 0 at its end.
    table()->setContentOffset(table()->maxContainerOffset());
    EXPECT_EQ(bar->getBar()->getPositionY(), 0);
    EXPECT_GT(top, 0);
}

// --- busy flag ------------------------------------------------------------------------------

TEST_F(MapTest, APlateOpensTheStageSelectionAndASecondTapIsIgnored) {
    world.reachRange(0, 4);
    openMap();
    // Empties the record of host calls, so that the sounds counted below come from the plate's tap
    // alone.
    GameHarness::calls();
    ASSERT_TRUE(world.tap(plate(1)));
    EXPECT_TRUE(map()->isBusy());
    EXPECT_EQ(selections(), 1);
    auto* select = world.find<MapSelectLayer>();
    ASSERT_NE(select, nullptr);
    EXPECT_EQ(select->getChapter(), 1);
    EXPECT_EQ(select->getReachedChapterCount(), 6);
    EXPECT_EQ(MenuWorld::openSounds(), 1);

    // Neither another plate nor a close button answers while the pop-up is open (both points lie
    // on the pop-up's veil, clear of its own buttons).
    world.game.runSeconds(0.5);
    world.tap(plate(4));
    world.tap(panel()->getChildByTag(MapLayer::kTagCloseTop));
    // Longer than the 0.5 s fade to the title, so a close that had been taken would have replaced
    // MapScene by now.
    world.game.runSeconds(0.6);
    EXPECT_EQ(selections(), 1);
    EXPECT_EQ(world.find<MapSelectLayer>()->getChapter(), 1);
    EXPECT_EQ(world.find<MapScene>() != nullptr, true);
    EXPECT_EQ(MenuWorld::openSounds(), 0);
}

TEST_F(MapTest, WhenTheSelectionClosesThePanelFadesInAndPlatesAnswerAgain) {
    world.reachRange(0, 4);
    openMap();
    world.tap(plate(0));
    world.game.runSeconds(0.4);
    auto* select = world.find<MapSelectLayer>();
    ASSERT_NE(select, nullptr);
    select->close();
    // The pop-up shrinks for 0.3 s and then reports; the map stays busy until then.
    int frames = 0;
    // The limit of 60 frames keeps a pop-up that never closes from hanging the test. At 60 frames
    // a second the 0.3 s shrink takes 18 frames.
    while (selections() > 0 && frames < 60) {
        EXPECT_TRUE(map()->isBusy());
        world.game.runFrames(1);
        ++frames;
    }
    EXPECT_NEAR(frames, 18, 1);
    EXPECT_FALSE(map()->isBusy());
    // Then the panel fades in for 0.3 s.
    EXPECT_EQ(panel()->getNumberOfRunningActions(), 1);
    // 16 frames are about 0.27 s, still inside the fade; 3 more make about 0.32 s, just past it.
    world.game.runFrames(16);
    EXPECT_EQ(panel()->getNumberOfRunningActions(), 1);
    world.game.runFrames(3);
    EXPECT_EQ(panel()->getNumberOfRunningActions(), 0);
    EXPECT_EQ(panel()->getOpacity(), 255);

    ASSERT_TRUE(world.tap(plate(3)));
    ASSERT_NE(world.find<MapSelectLayer>(), nullptr);
    EXPECT_EQ(world.find<MapSelectLayer>()->getChapter(), 3);
}

// --- leaving --------------------------------------------------------------------------------

TEST_F(MapTest, CloseGoesBackToTheTitleWithAFadeOnce) {
    world.reach({0});
    openMap();
    for (int tag : {MapLayer::kTagCloseTop, MapLayer::kTagCloseBottom}) {
        SCOPED_TRACE(tag);
        // The previous pass ended on the title, so the map is opened anew for each button.
        world.open(kSceneStepMap);
        world.game.runSeconds(0.4);
        world.game.clearLog();
        GameHarness::calls();
        ht::Node* close = panel()->getChildByTag(tag);
        ASSERT_NE(close, nullptr);
        // Kept before the first press, so that both taps land on the same point.
        const ht::Vec2 at = GameHarness::worldCentre(close);
        // Two taps before the next frame: the second finds the map busy.
        world.game.press(at.x, at.y);
        world.game.release(at.x, at.y);
        world.game.press(at.x, at.y);
        world.game.release(at.x, at.y);
        EXPECT_EQ(MenuWorld::openSounds(), 1);
        // Both steps are saved during the tap, before the transition starts: the scene being left
        // and the one to come.
        EXPECT_EQ(GameHarness::savedInt("A65SX023"), kSceneStepMap);
        EXPECT_EQ(GameHarness::savedInt("A65SX003"), kSceneStepTitleSkip);
        // The transition becomes the running scene only with the next frame.
        world.game.runFrames(1);
        auto* fade = dynamic_cast<ht::TransitionFade*>(ht::Director::getInstance()->getRunningScene());
        ASSERT_NE(fade, nullptr);
        EXPECT_FLOAT_EQ(fade->getDuration(), 0.5f);
        EXPECT_EQ(world.game.log().count("TopScene CREATE"), 1);
        world.game.runSeconds(0.6);
        ASSERT_NE(world.find<TopScene>(), nullptr);
        // Buttons at once, and 2 s after the fade an interstitial request 7.
        EXPECT_NE(findByTag(world.find<TopScene>(), TopScene::kTagButtonLayer), nullptr);
        // Together with the 0.6 s above this is 2.7 s after the tap, past the 0.5 s fade plus the
        // 2 s delay.
        world.game.runSeconds(2.1);
        EXPECT_TRUE(world.game.logContains("iMoble 表示要求"));
    }
}

TEST_F(MapTest, TheTitlesMapButtonOpensTheMapWithAFade) {
    world.reach({0});
    world.open(kSceneStepTitleSkip);
    world.game.runSeconds(0.5);
    ASSERT_TRUE(world.tap(findByTag(world.find<TopScene>(), TopScene::kTagMapButton)));
    EXPECT_EQ(GameHarness::savedInt("A65SX003"), kSceneStepMap);
    world.game.runFrames(1);
    EXPECT_TRUE(world.game.inTransition());
    world.game.runSeconds(0.6);
    EXPECT_FALSE(world.game.inTransition());
    EXPECT_NE(map(), nullptr);
}

TEST_F(MapTest, LeavingTheMapLeavesNoListenerOrObjectBehind) {
    world.reachRange(0, 4);
    // The first visit fills the engine's caches (pictures, frames); later ones add nothing.
    std::vector<int64_t> alive;
    for (int visit = 0; visit < 3; ++visit) {
        openMap();
        // The stage selection is still open when the map is left, so its objects have to go as
        // well.
        world.tap(plate(2));
        world.game.runSeconds(0.5);
        world.open(kSceneStepTitleSkip);
        world.game.runSeconds(3);
        // Counted at the same point of every visit, with the title running, so the title's own
        // objects cancel out.
        alive.push_back(GameHarness::liveRefs());
    }
    EXPECT_EQ(alive[1], alive[0]);
    EXPECT_EQ(alive[2], alive[0]);
    // The map's listeners went with it: these reach nobody.
    dispatchIntEvent(kEventStageSelect, 1);
    ht::Director::getInstance()->getEventDispatcher()->dispatchCustomEvent(kEventStageSelectClosed);
    world.game.runFrames(1);
    EXPECT_EQ(world.find<MapSelectLayer>(), nullptr);
}

} // namespace
