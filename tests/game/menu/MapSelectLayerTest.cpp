// The stage selection: arrows, the chapter title, the book and replay buttons, the links of
// single-path and choice chapters, the replay confirmation, the banner, the pop-in and closing.

#include "tests/game/menu/MenuSupport.h"
#include "tests/support/ContentOverlay.h"

#include "engine/director/TransitionCrossFade.h"
#include "engine/event/EventDispatcher.h"
#include "engine/event/EventListenerCustom.h"
#include "game/app/GameEvents.h"
#include "game/home/GameScene.h"
#include "game/home/PlayerSprite.h"
#include "game/menu/MapLayer.h"
#include "game/menu/MapScene.h"
#include "game/menu/MapSelectLayer.h"
#include "game/scenario/BookLayer.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Checks the stage selection pop-up as the player sees it. Each fixture test sets the progress,
// opens the map and sends it the event a plate would send, then reads the panel's children by tag
// or taps them. Expected links come in two looks: black text on an enabled button, grey on a
// disabled one. Sounds, banner calls and saved values show the effects outside the pop-up; the
// record of host calls is emptied just before the action under test.
const ht::Color3B kBlack(0, 0, 0);
const ht::Color3B kGrey(100, 100, 100);

// Gives access to the parts of the pop-up by tag, searched again at each call because stepping,
// closing and reopening change what is there. The parts of the panel go through child() and
// button(), which give null when the pop-up is gone.
class SelectTest : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_TRUE(GameHarness::demoContentAvailable()) << "build the demo pack first"; }

    /// Opens the map, then the stage selection on a chapter as its plate would; lets it pop in.
    void openSelect(int chapter, double popIn = 0.4) {
        // A running map is needed first, since its layer is what answers the event. Opening the
        // scene again also drops a pop-up left from an earlier pass of a loop.
        world.open(kSceneStepMap);
        world.game.runSeconds(0.4);
        ASSERT_NE(world.find<MapLayer>(), nullptr);
        // The event skips the plate, so a test can open any chapter, also one that is not reached.
        // A short popIn stops the clock in the middle of the pop-in.
        dispatchIntEvent(kEventStageSelect, chapter);
        world.game.runSeconds(popIn);
        ASSERT_NE(select(), nullptr);
    }
    MapSelectLayer* select() const { return world.find<MapSelectLayer>(); }
    ht::Node* panel() const {
        return select() == nullptr ? nullptr : select()->getChildByTag(MapSelectLayer::kTagPanel);
    }
    ht::Node* child(int tag) const { return panel() == nullptr ? nullptr : panel()->getChildByTag(tag); }
    ht::Button* button(int tag) const { return dynamic_cast<ht::Button*>(child(tag)); }
    // The confirmation hangs on the select layer itself, not on the panel, and its texts and
    // buttons are inside a box of its own; child() would not find them.
    ht::Node* retry(int tag) const {
        ht::Node* box = select() == nullptr ? nullptr
                                            : findByTag(select()->getChildByTag(MapSelectLayer::kTagRetry),
                                                        MapSelectLayer::kTagRetryBox);
        return box == nullptr ? nullptr : box->getChildByTag(tag);
    }
    std::string title() const { return textOf(child(MapSelectLayer::kTagTitle)); }
    std::string linkText(int tag) const { return button(tag) == nullptr ? "?" : button(tag)->getTitleText(); }

    MenuWorld world;
};

// --- the chapter shown ----------------------------------------------------------------------

TEST(ChoiceTable, ChoiceChaptersAreThreeSevenEightSixteenAndTwentyOne) {
    // Starts one below the first chapter and ends one above the last, 30: numbers outside the
    // story are no choice chapters.
    for (int c = -1; c <= 31; ++c) {
        const bool choice = c == 3 || c == 7 || c == 8 || c == 16 || c == 21;
        EXPECT_EQ(MapSelectLayer::isChoiceChapter(c), choice) << c;
    }
}

TEST_F(SelectTest, ArrowsShowWhereThereIsAChapterToStepTo) {
    struct Case {
        int chapter;
        bool left, right;
    };
    world.reachRange(0, 4); // 6 chapters in the rows shown
    // The arrows are limited by the plates in the shown rows, chapters 0 to 5, not by what was
    // reached: chapter 4 has a right arrow that leads to the unreached 5. Only the two ends, 0 and
    // 5, lose an arrow.
    const Case cases[] = {{0, false, true}, {3, true, true}, {4, true, true}, {5, true, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.chapter);
        openSelect(c.chapter);
        EXPECT_EQ(select()->getReachedChapterCount(), 6);
        EXPECT_EQ(child(MapSelectLayer::kTagArrowLeft)->isVisible(), c.left);
        EXPECT_EQ(child(MapSelectLayer::kTagArrowRight)->isVisible(), c.right);
    }
}

TEST_F(SelectTest, WithOnlyTheOpeningChapterBothArrowsHide) {
    world.reach({0});
    openSelect(0);
    EXPECT_EQ(select()->getReachedChapterCount(), 1);
    EXPECT_FALSE(child(MapSelectLayer::kTagArrowLeft)->isVisible());
    EXPECT_FALSE(child(MapSelectLayer::kTagArrowRight)->isVisible());
    // The plate's title and subtitle, joined by a space.
    EXPECT_EQ(title(), "序章 はちみつの大樹");
    // Being reached is enough for the book and the replay; the chapter is not cleared here.
    EXPECT_TRUE(button(MapSelectLayer::kTagBook)->isEnabled());
    EXPECT_TRUE(button(MapSelectLayer::kTagReplay)->isEnabled());
    EXPECT_TRUE(child(MapSelectLayer::kTagCharacter)->isVisible());
    auto* character = dynamic_cast<PlayerSprite*>(child(MapSelectLayer::kTagCharacter));
    ASSERT_NE(character, nullptr);
    EXPECT_EQ(character->getState(), PlayerSprite::kStateEvent);
    EXPECT_EQ(character->getCharacter(), 1);
}

TEST_F(SelectTest, AnUnreachedChapterHidesItsNameAndLocksItsButtons) {
    world.reachRange(0, 4);
    // Chapter 5 is not reached but shares its row with 4, so the player can get to it on the map.
    openSelect(5);
    EXPECT_EQ(title(), "????");
    EXPECT_FALSE(button(MapSelectLayer::kTagBook)->isEnabled());
    EXPECT_FALSE(button(MapSelectLayer::kTagReplay)->isEnabled());
    EXPECT_FALSE(child(MapSelectLayer::kTagCharacter)->isVisible());
    // A single-path chapter: one link, "????" and locked.
    EXPECT_FALSE(child(MapSelectLayer::kTagChoiceFrame)->isVisible());
    EXPECT_FALSE(child(MapSelectLayer::kTagLink2)->isVisible());
    EXPECT_TRUE(child(MapSelectLayer::kTagLink1)->isVisible());
    EXPECT_EQ(linkText(MapSelectLayer::kTagLink1), "????");
    EXPECT_EQ(button(MapSelectLayer::kTagLink1)->getTitleColor(), kGrey);
    EXPECT_FALSE(button(MapSelectLayer::kTagLink1)->isEnabled());
}

TEST_F(SelectTest, AnUnreachedChoiceChapterOpensEachLinkWhoseTargetWasReached) {
    world.reachRange(0, 6);
    world.reach({9});
    openSelect(7);
    EXPECT_EQ(title(), "????");
    EXPECT_TRUE(child(MapSelectLayer::kTagChoiceFrame)->isVisible());
    EXPECT_EQ(select()->getLinkTarget1(), 9);
    EXPECT_EQ(select()->getLinkTarget2(), 10);
    EXPECT_EQ(linkText(MapSelectLayer::kTagLink1), "????");
    EXPECT_EQ(linkText(MapSelectLayer::kTagLink2), "????");
    EXPECT_TRUE(button(MapSelectLayer::kTagLink1)->isEnabled());
    EXPECT_EQ(button(MapSelectLayer::kTagLink1)->getTitleColor(), kBlack);
    EXPECT_FALSE(button(MapSelectLayer::kTagLink2)->isEnabled());
    EXPECT_EQ(button(MapSelectLayer::kTagLink2)->getTitleColor(), kGrey);
}

TEST_F(SelectTest, AClearedChoiceChapterNamesTheReachedBranchAndHidesTheOther) {
    world.clearRange(0, 3);
    world.reach({4});
    openSelect(3);
    EXPECT_EQ(title(), "分かれ道 川と洞窟");
    EXPECT_TRUE(child(MapSelectLayer::kTagChoiceFrame)->isVisible());
    EXPECT_TRUE(child(MapSelectLayer::kTagLink2)->isVisible());
    EXPECT_EQ(select()->getLinkTarget1(), 4);
    EXPECT_EQ(select()->getLinkTarget2(), 5);
    EXPECT_EQ(linkText(MapSelectLayer::kTagLink1), "光る川の道を行く ひかりの川へ");
    EXPECT_EQ(button(MapSelectLayer::kTagLink1)->getTitleColor(), kBlack);
    EXPECT_TRUE(button(MapSelectLayer::kTagLink1)->isEnabled());
    EXPECT_EQ(linkText(MapSelectLayer::kTagLink2), "暗い洞窟の道を行く ????");
    EXPECT_EQ(button(MapSelectLayer::kTagLink2)->getTitleColor(), kGrey);
    EXPECT_FALSE(button(MapSelectLayer::kTagLink2)->isEnabled());
}

TEST(SelectLinkText, LongOptionTextsBreakAfterTwentyOneCharacters) {
    ASSERT_TRUE(GameHarness::demoContentAvailable()) << "build the demo pack first";
    // Chapter 3's first option with a text of exactly 21 characters: the name that follows starts
    // a new line.
    ContentOverlay pack;
    // The list is changed before the world exists, as the world is started on this pack's folder.
    // Declared first, the pack is also destroyed last and outlives the game that reads it.
    ASSERT_TRUE(pack.editList("lists/db_message_parameter.plist", [](ht::ValueMap& root) {
        ht::ValueMap& message = root["message"].asValueMap();
        ht::ValueVector& rows = message["stage_3"].asValueVector();
        // The chapter's last two rows are its two options, so size - 2 is the first one.
        rows[rows.size() - 2].asValueMap()["text"] = ht::Value("あいうえおかきくけこさしすせそたちつてとな");
    }));
    GameHarnessOptions options;
    options.contentDir = pack.dir();
    MenuWorld world(options);
    world.clearRange(0, 3);
    world.reach({4});
    world.open(kSceneStepMap);
    dispatchIntEvent(kEventStageSelect, 3);
    world.game.runSeconds(0.4);
    auto* link = dynamic_cast<ht::Button*>(world.node(MapSelectLayer::kTagLink1));
    ASSERT_NE(link, nullptr);
    // The break goes in after the 21st character and the joining space stays, so the second line
    // begins with it. The usual text of this option has 8 characters and stays on one line.
    EXPECT_EQ(link->getTitleText(), "あいうえおかきくけこさしすせそたちつてとな\n ひかりの川へ");
}

TEST_F(SelectTest, AClearedSinglePathChapterLinksToTheNextAndTheLinkMovesThePopUp) {
    world.clearRange(0, 1);
    world.reach({2});
    openSelect(1);
    EXPECT_EQ(select()->getLinkTarget1(), 2);
    // A single path has no option text, only the target's name with "へ".
    EXPECT_EQ(linkText(MapSelectLayer::kTagLink1), "クマじいの森へ");
    EXPECT_EQ(button(MapSelectLayer::kTagLink1)->getTitleColor(), kBlack);
    ASSERT_TRUE(button(MapSelectLayer::kTagLink1)->isEnabled());

    GameHarness::calls();
    ASSERT_TRUE(world.tap(child(MapSelectLayer::kTagLink1)));
    EXPECT_EQ(MenuWorld::openSounds(), 1);
    // The same pop-up now shows chapter 2. No scene change is asked for, so the saved next scene
    // is still the map.
    EXPECT_EQ(select()->getChapter(), 2);
    EXPECT_EQ(title(), "クマじいの森 森のはちみつ名人");
    EXPECT_NE(world.find<MapScene>(), nullptr);
    EXPECT_EQ(GameHarness::savedInt("A65SX003"), kSceneStepMap);
}

TEST_F(SelectTest, AClearedEndingChapterHasNoLink) {
    // Chapter 14 follows by number, but chapter 13 ends its path: even cleared, it offers no way
    // on.
    world.clearRange(0, 13);
    openSelect(13);
    EXPECT_EQ(title(), "まぼろしの光 夢の花畑");
    EXPECT_FALSE(child(MapSelectLayer::kTagLink1)->isVisible());
    EXPECT_FALSE(child(MapSelectLayer::kTagLink2)->isVisible());
    EXPECT_FALSE(child(MapSelectLayer::kTagChoiceFrame)->isVisible());
}

TEST_F(SelectTest, TheArrowsStepThroughTheReachedChapters) {
    world.clearRange(0, 4);
    openSelect(0);
    GameHarness::calls();
    ASSERT_TRUE(world.tap(child(MapSelectLayer::kTagArrowRight)));
    EXPECT_EQ(select()->getChapter(), 1);
    EXPECT_EQ(title(), "旅立ちの朝 ミツバ、旅に出る");
    ASSERT_TRUE(world.tap(child(MapSelectLayer::kTagArrowRight)));
    ASSERT_TRUE(world.tap(child(MapSelectLayer::kTagArrowLeft)));
    EXPECT_EQ(select()->getChapter(), 1);
    // Right, right, left: one sound for each step, ending on chapter 1.
    EXPECT_EQ(MenuWorld::openSounds(), 3);
    ASSERT_TRUE(world.tap(child(MapSelectLayer::kTagArrowLeft)));
    EXPECT_EQ(select()->getChapter(), 0);
    EXPECT_FALSE(child(MapSelectLayer::kTagArrowLeft)->isVisible());
}

TEST_F(SelectTest, TheCloseButtonSitsFurtherRightOnAShortScreen) {
    world.reach({0});
    useShortScreen();
    openSelect(0);
    // 320 is the middle of the panel, so the button stands 180 to the right of it.
    EXPECT_EQ(child(MapSelectLayer::kTagClose)->getPosition(), ht::Vec2(320 + 180, 60));
    EXPECT_EQ(dynamic_cast<ht::Sprite*>(panel())->getSpriteFrameName(), "bg_pop_960.png");
}

// --- pop-in, banner, book -------------------------------------------------------------------

TEST_F(SelectTest, ThePopInKeepsItBusyThenShowsTheBanner) {
    world.reach({0});
    // Emptied before the pop-up opens, so that a banner shown too early would be seen below.
    GameHarness::calls();
    openSelect(0, 0.1);
    EXPECT_TRUE(select()->isBusy());
    EXPECT_LT(panel()->getScale(), 1.0f);
    EXPECT_EQ(MenuWorld::bannerCalls(AdManager::kAdNendNativeA), "");
    // Close is not taken during the pop-in.
    world.tap(child(MapSelectLayer::kTagClose));
    // With the first 0.1 s this makes 0.4 s, after which the pop-in is over and the banner has
    // been asked for.
    world.game.runSeconds(0.3);
    EXPECT_FALSE(select()->isBusy());
    EXPECT_FLOAT_EQ(panel()->getScale(), 1.0f);
    EXPECT_EQ(MenuWorld::bannerCalls(AdManager::kAdNendNativeA), "show");
    // Closing takes 0.3 s, so a tap that was only put off, not dropped, would have removed the
    // pop-up by now.
    world.game.runSeconds(0.5);
    EXPECT_NE(select(), nullptr);
}

TEST_F(SelectTest, TheBookHidesTheBannerAndItsEndShowsItAgain) {
    world.clear({0});
    openSelect(0);
    GameHarness::calls();
    ASSERT_TRUE(world.tap(child(MapSelectLayer::kTagBook)));
    auto* book = findByClass<BookLayer>(select());
    ASSERT_NE(book, nullptr);
    EXPECT_EQ(book->getStage(), 0);
    EXPECT_EQ(MenuWorld::bannerCalls(AdManager::kAdNendNativeA), "hide");
    // Page through to the end; the last tap closes the book.
    for (int page = 0; page < 40 && findByClass<BookLayer>(select()) != nullptr; ++page)
        world.tap(findByTag(findByClass<BookLayer>(select()), BookLayer::kTagButton));
    // The loop gives up after 40 taps, so a book that does not end fails here and does not hang
    // the test.
    EXPECT_EQ(findByClass<BookLayer>(select()), nullptr);
    EXPECT_EQ(MenuWorld::bannerCalls(AdManager::kAdNendNativeA), "show");
    EXPECT_NE(select(), nullptr);
}

// --- replay ---------------------------------------------------------------------------------

TEST_F(SelectTest, ReplayYesStartsTheChapterOverWithACrossFade) {
    world.clearRange(0, 6);
    world.reach({7, 9});
    auto* res = ResoucesManager::getInstance();
    // The story stands at chapter 9 with values other than zero, so the 7 and the zeros saved
    // below can only come from the replay.
    res->setSceneNumber(9);
    res->setSceneIndex(5);
    res->setExp(30);
    res->setPictureFlag(3, true);
    openSelect(7);
    ASSERT_TRUE(world.tap(child(MapSelectLayer::kTagReplay)));
    ASSERT_NE(select()->getChildByTag(MapSelectLayer::kTagRetry), nullptr);
    EXPECT_EQ(textOf(retry(MapSelectLayer::kTagRetryText)), res->getRetryText());
    auto* yes = dynamic_cast<ht::Button*>(retry(MapSelectLayer::kTagRetryYes));
    ASSERT_NE(yes, nullptr);
    EXPECT_EQ(yes->getTitleText(), res->getRetryButtonText1());
    EXPECT_EQ(yes->getTitleRenderer()->getOutlineSize(), 5);

    // Leaves out the sound of the replay button; only the tap on Yes is counted.
    GameHarness::calls();
    ASSERT_TRUE(world.tap(yes));
    EXPECT_EQ(MenuWorld::openSounds(), 1);
    EXPECT_EQ(GameHarness::savedInt("A65SX002"), 7);
    EXPECT_EQ(GameHarness::savedInt("A65SX004"), 0);
    EXPECT_EQ(GameHarness::savedInt("A65SX005"), 0);
    EXPECT_EQ(GameHarness::savedInt("A65SX023"), kSceneStepMap);
    EXPECT_EQ(GameHarness::savedInt("A65SX003"), kSceneStepGame);
    // Nothing else is reset.
    EXPECT_TRUE(res->isSceneClear(6));
    // Chapter 9 lies beyond the replayed one and stays reached: a replay moves the place in the
    // story but takes back no progress.
    EXPECT_TRUE(res->isSceneStart(9));
    EXPECT_TRUE(res->getPictureFlag(3));

    auto* fade = dynamic_cast<ht::TransitionCrossFade*>(ht::Director::getInstance()->getRunningScene());
    ASSERT_NE(fade, nullptr);
    EXPECT_FLOAT_EQ(fade->getDuration(), 2.0f);
    // Just past the 2 s cross-fade, when the home scene runs alone.
    world.game.runSeconds(2.1);
    EXPECT_FALSE(world.game.inTransition());
    EXPECT_NE(world.find<GameScene>(), nullptr);
}

TEST_F(SelectTest, ReplayNoOrCloseShowsTheBannerAgainAndKeepsThePopUp) {
    for (int tag : {MapSelectLayer::kTagRetryNo, MapSelectLayer::kTagRetryClose}) {
        SCOPED_TRACE(tag);
        world.reach({0});
        openSelect(0);
        GameHarness::calls();
        ASSERT_TRUE(world.tap(child(MapSelectLayer::kTagReplay)));
        // The banner goes while the confirmation is up and returns with either way out of it.
        EXPECT_EQ(MenuWorld::bannerCalls(AdManager::kAdNendNativeA), "hide");
        ASSERT_TRUE(world.tap(retry(tag)));
        EXPECT_EQ(MenuWorld::bannerCalls(AdManager::kAdNendNativeA), "show");
        EXPECT_EQ(select()->getChildByTag(MapSelectLayer::kTagRetry), nullptr);
        EXPECT_EQ(GameHarness::savedInt("A65SX003"), kSceneStepMap);
        // Longer than the 0.3 s a closing pop-up takes, so the confirmation's close button is
        // shown not to close the stage selection behind it.
        world.game.runSeconds(0.5);
        EXPECT_NE(select(), nullptr);
    }
}

// --- closing --------------------------------------------------------------------------------

TEST_F(SelectTest, CloseTwiceQuicklyClosesOnce) {
    world.reach({0});
    openSelect(0);
    int closed = 0;
    auto* dispatcher = ht::Director::getInstance()->getEventDispatcher();
    // The listener writes to a local variable of this test, so it has to be removed before the
    // test returns.
    auto* counter =
        dispatcher->addCustomEventListener(kEventStageSelectClosed, [&](ht::EventCustom*) { ++closed; });
    GameHarness::calls();

    world.tap(child(MapSelectLayer::kTagClose));
    // The first tap has made the pop-up busy, so this one gives neither a sound nor a second
    // closing.
    world.tap(child(MapSelectLayer::kTagClose));
    EXPECT_TRUE(select()->isBusy());
    EXPECT_EQ(MenuWorld::openSounds(), 1);
    // The tap does hide the banner, as CloseHidesTheBanner checks. It is empty here because
    // reading the sounds just above has already taken the recorded calls, so the order of these
    // two lines matters.
    EXPECT_EQ(MenuWorld::bannerCalls(AdManager::kAdNendNativeA), "");
    // 0.2 s is inside the 0.3 s shrink: already smaller, but nothing reported yet. The next 0.2 s
    // pass its end, where the event is sent, the pop-up goes and the map is free again.
    world.game.runSeconds(0.2);
    EXPECT_EQ(closed, 0);
    EXPECT_LT(select()->getScale(), 1.0f);
    world.game.runSeconds(0.2);
    EXPECT_EQ(closed, 1);
    EXPECT_EQ(select(), nullptr);
    EXPECT_FALSE(world.find<MapLayer>()->isBusy());
    // Leaves time for a second closing event, which must not come.
    world.game.runSeconds(1);
    EXPECT_EQ(closed, 1);
    dispatcher->removeEventListener(counter);
}

TEST_F(SelectTest, CloseHidesTheBanner) {
    world.reach({0});
    openSelect(0);
    GameHarness::calls();
    world.tap(child(MapSelectLayer::kTagClose));
    // Read straight after the tap: the banner goes when closing begins, not when the shrink has
    // ended.
    EXPECT_EQ(MenuWorld::bannerCalls(AdManager::kAdNendNativeA), "hide");
}

} // namespace
