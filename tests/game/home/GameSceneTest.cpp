// The home play scene: set-up, events, timers, experience, chapter change and review.

#include "HomeSupport.h"

#include "engine/base/Random.h"
#include "engine/event/EventDispatcher.h"
#include "engine/jni/CallLog.h"
#include "engine/scene/Button.h"
#include "engine/scene/Label.h"
#include "engine/scene/Sprite.h"
#include "game/ads/AdManager.h"
#include "game/ads/MoviePopLayer.h"
#include "game/app/GameEvents.h"
#include "game/app/ModalLayer.h"
#include "game/device/NativeListener.h"
#include "game/device/SnsManager.h"
#include "game/device/TweetLayer.h"
#include "game/home/CharacterLayer.h"
#include "game/home/GameButtonLayer.h"
#include "game/home/ItemLayer.h"
#include "game/home/ItemSprite.h"
#include "game/home/PlayerSprite.h"
#include "game/home/StatusLayer.h"
#include "game/scenario/BackgroundLayer.h"
#include "game/sound/SoundManager.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Enters the home play scene inside a simulated game and checks what it does to the saved state,
// the panel, the buttons and the ad kits. A test usually prepares the shared ResoucesManager,
// calls enter(), acts by sending an event, tapping or calling the scene, then moves the harness
// clock on. Results are read back from that manager, from the scene's child nodes and from the log
// of native calls. State that the scene reads while it is built, such as the chapter number, has
// to be set before enter().
class GameSceneTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // GTEST_SKIP returns from SetUp and gtest then leaves the test body out, so no test runs
        // with home and rm still null.
        if (!GameHarness::demoContentAvailable()) GTEST_SKIP() << "demo pack not built";
        home = std::make_unique<QuietHome>();
        rm = ResoucesManager::getInstance();
    }
    GameHarness& game() { return *home->game; }
    /// Enters the home scene and keeps the items away, so that nothing but the test acts.
    GameScene* enter() {
        GameScene* s = enterHome(game(), 2);
        // Done after the entry, and 100000 seconds is far longer than any test here plays. A test
        // that wants an item brings that item's time back itself, as the on-screen tap test does.
        for (int i = 0; i < rm->getItemMax(); ++i)
            rm->setItemResultTime(i, now() + 100000);
        return s;
    }
    int now() { return static_cast<int>(game().now()); }
    static void send(const char* event, void* data = nullptr) {
        // Listeners run inside this call, so tests may read the results on the next line without
        // running a frame.
        ht::Director::getInstance()->getEventDispatcher()->dispatchCustomEvent(event, data);
    }
    static StatusLayer* status(GameScene* s) {
        return dynamic_cast<StatusLayer*>(s->getChildByTag(GameScene::kTagStatus));
    }
    static std::string statusText(GameScene* s, int tag) {
        auto* l = dynamic_cast<ht::Label*>(status(s)->getChildByTag(tag));
        return l != nullptr ? l->getString() : "<none>";
    }
    static ht::Button* button(GameScene* s, int tag) {
        return dynamic_cast<ht::Button*>(s->getChildByTag(GameScene::kTagButtons)->getChildByTag(tag));
    }
    void tapButton(GameScene* s, int tag) {
        const ht::Vec2 p = GameHarness::worldCentre(button(s, tag));
        game().tap(p.x, p.y);
    }
    /// Puts the clock at a whole second plus a tenth, `ahead` seconds on.
    int atSecond(int ahead) {
        // now() cuts off the fraction, so the extra tenth keeps it on this second while leaving
        // about 0.9 s for frames and taps before the next one. With now() at 500 and `ahead` 1,
        // the clock stands at 501.1 and 501 is returned.
        const int second = now() + ahead;
        game().setNow(second);
        game().sleep(0.1);
        return second;
    }

    /// Tutorial dialogs shown since the last calls(), for tutorial i (0 … 2).
    int tutorialsShown(int i) const {
        // The search text follows the form of the call log: class, method, signature, then the
        // quoted argument. Each tutorial is told from the others by its text alone.
        return GameHarness::countCalls("OpenDialog open (Ljava/lang/String;)V " +
                                       ht::CallLog::quote(rm->getTutorialText(i)));
    }

    // Owns the harness that game() hands out, so the simulated game lives and ends with each test.
    std::unique_ptr<QuietHome> home;
    // Borrowed singleton, never deleted here.
    ResoucesManager* rm = nullptr;
};

// --- set-up -------------------------------------------------------------------------------

TEST_F(GameSceneTest, BuildsItsChildrenInOrder) {
    GameScene* s = enter();
    ASSERT_NE(s, nullptr);
    EXPECT_TRUE(game().logContains("GameScene CREATE"));
    // Order counts as well as presence: the loop compares position by position, so adding a layer
    // or changing the order of creation means changing this list too.
    const int expected[] = {2000, 1001, 3000, 1004, 1000, 1002};
    ASSERT_EQ(s->getChildrenCount(), 6);
    for (size_t i = 0; i < std::size(expected); ++i)
        EXPECT_EQ(s->getChildren()[i]->getTag(), expected[i]);
    EXPECT_EQ(s->getChildByTag(GameScene::kTagSinario)->getLocalZOrder(), GameScene::kZSinario);
    EXPECT_TRUE(s->isEntryFinished());
    EXPECT_TRUE(s->isBannersVisible());
}

TEST_F(GameSceneTest, AFreshGameWearsChapterOneButPlaysByChapterZero) {
    ASSERT_EQ(rm->getSceneNumber(), 0);
    // Raised before the entry so that the check further down can see the scene put it back to 0.
    rm->setFlagEndingFirst(1);
    GameScene* s = enter();
    // Chapter 1's background and name; the gauge shows the maximum the experience counts against,
    // chapter 0's, from the start.
    EXPECT_TRUE(game().logContains("forest"));
    auto* bg = dynamic_cast<BackgroundLayer*>(s->getChildByTag(GameScene::kTagBackground));
    ASSERT_NE(bg, nullptr);
    auto* picture = dynamic_cast<ht::Sprite*>(bg->getChildByTag(1000));
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->getTextureFile(), "images/background/forest_1136.jpg");
    EXPECT_EQ(statusText(s, StatusLayer::kTagExpLabel), "0/21");
    EXPECT_EQ(statusText(s, StatusLayer::kTagStageLabel), "森の入口");
    // The ending notice has been seen.
    EXPECT_EQ(rm->getEndingFirst(), 0);
    // Chapter 0's music (none) and, on a collected item, its experience and maximum.
    EXPECT_EQ(SoundManager::getInstance()->getCurrentBgmName(), "");
    // One item is worth 7 in chapter 0, so the label goes from 0/21 to 7/21. A label that followed
    // chapter 1, whose maximum is 40, would fail here.
    send(kEventItemTap);
    EXPECT_EQ(rm->getExp(), 7);
    EXPECT_EQ(statusText(s, StatusLayer::kTagExpLabel), "7/21");
    // Built again, as after a relaunch: still chapter 0's maximum.
    EXPECT_EQ(statusText(enter(), StatusLayer::kTagExpLabel), "7/21");
}

TEST_F(GameSceneTest, ALaterChapterPlaysItsOwnMusic) {
    // Set before the entry, since the music is chosen while the scene is being built.
    rm->setSceneNumber(2);
    enter();
    EXPECT_EQ(SoundManager::getInstance()->getCurrentBgmName(), "bgm_02.mp3");
}

TEST_F(GameSceneTest, NoInterstitialWhileTheChapterIsZero) {
    enter();
    AdManager* ads = AdManager::getInstance();
    // Drops whatever is already queued, so that the counts below speak only of the request made
    // here.
    ads->clearAdInter();
    ads->reqAdInter(4);
    game().runSeconds(2);
    EXPECT_EQ(ads->pendingInterCount(), 1u);
    // The request was held, not thrown away: two seconds in chapter 0 leave it queued, and a
    // single frame in chapter 1 takes it out.
    rm->setSceneNumber(1);
    game().runFrames(1);
    EXPECT_EQ(ads->pendingInterCount(), 0u);
}

TEST_F(GameSceneTest, OneQueuedInterstitialAFrameAndNoneBeforeTheEntryHasFinished) {
    // Chapter 0 would hold the queue for a reason of its own, so only a later chapter lets this
    // test see the effect of the unfinished entry.
    rm->setSceneNumber(1);
    AdManager* ads = AdManager::getInstance();
    // From a scene that takes no interstitials of its own (the title does).
    ht::Director::getInstance()->replaceScene(ht::Scene::create());
    // Lets the empty scene take over before the game step is asked for, so the fade starts from
    // it.
    game().runFrames(1);
    GameManager* gm = GameManager::getInstance();
    gm->setNextScene(kSceneStepGame);
    gm->nextScene(kTransitionFade);
    game().runFrames(2);
    // Cleared once the transition has begun, so the queue holds exactly the two requests that
    // follow.
    ads->clearAdInter();
    ads->reqAdInter(3);
    ads->reqAdInter(4);
    game().runFrames(10); // still fading in
    EXPECT_EQ(ads->pendingInterCount(), 2u);
    // Enough for the fade to end and for at least two more frames, one for each waiting request.
    game().runSeconds(0.6);
    ASSERT_NE(runningGameScene(game()), nullptr);
    EXPECT_TRUE(runningGameScene(game())->isEntryFinished());
    EXPECT_EQ(ads->pendingInterCount(), 0u);
}

// --- experience ---------------------------------------------------------------------------

TEST_F(GameSceneTest, ExperienceStopsAtTheChaptersMaximum) {
    rm->setSceneNumber(1);
    GameScene* s = enter();
    // At 10 a piece, six items would give 60. The fourth reaches chapter 1's maximum of 40 and the
    // last two add nothing, yet all six are still counted as collected.
    for (int i = 0; i < 6; ++i)
        send(kEventItemTap);
    EXPECT_EQ(rm->getExp(), 40);
    EXPECT_EQ(statusText(s, StatusLayer::kTagExpLabel), "40/40");
    s->addExp(1000);
    EXPECT_EQ(rm->getExp(), 40);
    EXPECT_EQ(rm->getItemCount(), 6);
}

TEST_F(GameSceneTest, TheNinthItemShowsTutorialOneOnceAndTheTenthDoesNot) {
    enter();
    GameHarness::calls();
    // The count starts at 0 in a fresh game, so eight items stop one short of the tutorial and the
    // next send is the ninth.
    for (int i = 0; i < 8; ++i)
        send(kEventItemTap);
    EXPECT_FALSE(rm->isTutorialFlag(1));
    EXPECT_EQ(tutorialsShown(1), 0);
    send(kEventItemTap);
    EXPECT_TRUE(rm->isTutorialFlag(1));
    EXPECT_EQ(tutorialsShown(1), 1);
    EXPECT_EQ(rm->getItemCount(), 9);
    // Even with the flag cleared, the tenth item shows nothing.
    GameHarness::calls();
    // With the flag cleared, only the count can hold the tutorial back. This shows that it is tied
    // to exactly nine items and not to nine or more.
    rm->setTutorialFlag(1, false);
    send(kEventItemTap);
    EXPECT_FALSE(rm->isTutorialFlag(1));
    EXPECT_EQ(tutorialsShown(1), 0);
    EXPECT_EQ(rm->getItemCount(), 10);
}

TEST_F(GameSceneTest, TheNinthItemWithTheTutorialSeenShowsNothing) {
    enter();
    rm->setTutorialFlag(1, true);
    // Puts the count one short of nine, so the next item meets the count condition and only the
    // flag that is already set can stop the dialog.
    rm->setItemCount(8);
    GameHarness::calls();
    send(kEventItemTap);
    EXPECT_EQ(tutorialsShown(1), 0);
    EXPECT_TRUE(rm->isTutorialFlag(1));
    EXPECT_EQ(rm->getItemCount(), 9);
}

TEST_F(GameSceneTest, TappingAnItemOnScreenRaisesTheSavedExperience) {
    rm->setSceneNumber(1);
    GameScene* s = enter();
    auto* items = dynamic_cast<ItemLayer*>(s->getChildByTag(GameScene::kTagItems));
    // Five seconds in the past makes item 0 due at once, undoing for this one item the delay that
    // enter() gave them all.
    rm->setItemResultTime(0, now() - 5);
    game().runSeconds(0.5);
    auto* item = dynamic_cast<ItemSprite*>(items->getChildByTag(ItemLayer::kTagFirstItem));
    ASSERT_NE(item->getStatus(), ItemSprite::kStatusWait);
    // The item may be moving at this moment. Stopping its actions and putting it at rest keeps it
    // in place, so the centre worked out next is still right when the tap lands.
    item->stopAllActions();
    item->setStatus(ItemSprite::kStatusRest);
    const ht::Vec2 p = GameHarness::worldCentre(item);
    game().tap(p.x, p.y);
    EXPECT_EQ(rm->getExp(), rm->getSceneExp(1));
    // Reads the stored value as well, so the tap must have saved the experience and not only
    // changed it in memory.
    EXPECT_EQ(game().savedInt("A65SX005"), 10);
}

// --- recovery timers ----------------------------------------------------------------------

TEST_F(GameSceneTest, TheTimersFeedThePanelAndTheButtonsEveryFrame) {
    GameScene* s = enter();
    // 3725 seconds are 1 hour, 2 minutes and 5 seconds. The tweet timer writes this as 1:02:05,
    // while the item recovery timer, given the same value, has no hours and writes 62:05.
    rm->setRecoveryTwTime(now() + 3725);
    rm->setRecoveryMovieTime(now() + 59);
    rm->setRecoveryTime(now() + 3725);
    game().runFrames(1);
    keepScreenshot("home-timers");
    EXPECT_EQ(statusText(s, StatusLayer::kTagTweetText), "1:02:05");
    EXPECT_EQ(statusText(s, StatusLayer::kTagMovieText), "0:00:59");
    EXPECT_EQ(statusText(s, StatusLayer::kTagRecoveryText), rm->getRecoveryText() + "\n62:05");
    EXPECT_TRUE(status(s)->getChildByTag(StatusLayer::kTagSpeedUp)->isVisible());
    // These three buttons each wait for one of the timers set above. Buttons 1 and 5, checked
    // below, have no timer and stay enabled.
    for (int tag : {2, 3, 4})
        EXPECT_FALSE(button(s, tag)->isEnabled()) << tag;
    for (int tag : {1004, 1005, 1006}) {
        auto* icon = dynamic_cast<ht::Sprite*>(status(s)->getChildByTag(tag));
        EXPECT_EQ(icon->getSpriteFrameName(), "honey_x0.png") << tag;
    }
    EXPECT_TRUE(button(s, 1)->isEnabled());
    EXPECT_TRUE(button(s, 5)->isEnabled());

    // Carries the clock past the 59 second video timer only; the other two still have over an hour
    // to go. The speed-up sign goes away together with the video time.
    game().runSeconds(60);
    EXPECT_FALSE(status(s)->getChildByTag(StatusLayer::kTagMovieText)->isVisible());
    EXPECT_FALSE(status(s)->getChildByTag(StatusLayer::kTagSpeedUp)->isVisible());
    EXPECT_TRUE(button(s, 3)->isEnabled());
    EXPECT_EQ(dynamic_cast<ht::Sprite*>(status(s)->getChildByTag(1006))->getSpriteFrameName(),
              "honey_x1.png");
}

TEST_F(GameSceneTest, TheItemRecoveryButtonWorksAtTheExactSecondOfItsTime) {
    GameScene* s = enter();
    const int t = atSecond(1);
    // Ready one second after t, so the first tap comes too early and must leave the time as it is.
    rm->setRecoveryTime(t + 1);
    game().runFrames(1);
    tapButton(s, GameButtonLayer::kTagRecovery); // disabled: a second early
    EXPECT_EQ(rm->getRecoveryTime(), t + 1);

    // The clock is set to the exact second with no fraction, so the button must accept a time
    // equal to now and not only one already past.
    game().setNow(t + 1);
    game().runFrames(1);
    EXPECT_TRUE(button(s, GameButtonLayer::kTagRecovery)->isEnabled());
    tapButton(s, GameButtonLayer::kTagRecovery);
    EXPECT_EQ(rm->getRecoveryTime(), t + 1 + rm->getRecoveySec());
    // Using the recovery makes every item due at the current second, which is how the whole set
    // comes back at once.
    for (int i = 0; i < rm->getItemMax(); ++i)
        EXPECT_EQ(rm->getItemResultTime(i), t + 1) << i;
}

TEST_F(GameSceneTest, UsingTheItemRecoveryRequestsAnInterstitialTwoSecondsLater) {
    GameScene* s = enter();
    AdManager* ads = AdManager::getInstance();
    ads->clearAdInter();
    GameHarness::calls();
    send(kEventRecoveryButton);
    EXPECT_EQ(GameHarness::countCalls("showLocalNotification (Ljava/lang/String;II)V " +
                                      ht::CallLog::quote(rm->getPushIconText()) + " " +
                                      std::to_string(rm->getRecoveySec()) + " 5000"),
              1);
    // 1.9 s and then 0.2 s more lie on either side of the two second delay, so both an early and a
    // late request are caught.
    game().runSeconds(1.9);
    EXPECT_EQ(ads->pendingInterCount(), 0u);
    game().runSeconds(0.2);
    // Chapter 0 shows none, so it waits in the queue.
    ASSERT_EQ(ads->pendingInterCount(), 1u);
    // Reading the kind also takes the request out of the queue, which is why the count can be
    // expected to be 0 at the end of the test.
    EXPECT_EQ(ads->getReqAdInter(), 4);
    // A second press while the timer runs does nothing.
    const int time = rm->getRecoveryTime();
    send(kEventRecoveryButton);
    EXPECT_EQ(rm->getRecoveryTime(), time);
    // Longer than the two second delay, so a request wrongly started by the second press would
    // have reached the queue by now.
    game().runSeconds(2.5);
    EXPECT_EQ(ads->pendingInterCount(), 0u);
    (void)s;
}

TEST_F(GameSceneTest, AfterTheRewardVideoTheItemRecoveryIsReadyAtOnce) {
    GameScene* s = enter();
    rm->setRecoveryTime(now() + 500);
    game().runFrames(1);
    EXPECT_FALSE(button(s, GameButtonLayer::kTagRecovery)->isEnabled());
    send(kEventMovieFinished);
    EXPECT_TRUE(game().logContains("GameScene 動画再生終了"));
    // Two timers move in opposite ways: the item recovery is brought forward to now, and the
    // video's own timer starts again in full. No frame runs after the event, so now() is still the
    // same second.
    EXPECT_EQ(rm->getRecoveryTime(), now());
    EXPECT_EQ(rm->getRecoveryMovieTime(), now() + rm->getMovieSec());
    game().runFrames(1);
    EXPECT_TRUE(button(s, GameButtonLayer::kTagRecovery)->isEnabled());
    EXPECT_FALSE(button(s, GameButtonLayer::kTagMovie)->isEnabled());
}

TEST_F(GameSceneTest, AfterATweetTheItemRecoveryIsReadyAtOnce) {
    GameScene* s = enter();
    rm->setRecoveryTime(now() + 500);
    game().runFrames(1);
    GameHarness::calls();
    SnsManager::getInstance()->postTwitter();
    dispatchIntEvent(kEventTweetFinished, 1);
    EXPECT_EQ(GameHarness::countCalls("showLocalNotification (Ljava/lang/String;II)V " +
                                      ht::CallLog::quote(rm->getPushTweetText()) + " " +
                                      std::to_string(rm->getTweetSec()) + " 5001"),
              1);
    EXPECT_EQ(rm->getRecoveryTime(), now());
    EXPECT_EQ(rm->getRecoveryTwTime(), now() + rm->getTweetSec());
    game().runFrames(1);
    EXPECT_TRUE(button(s, GameButtonLayer::kTagRecovery)->isEnabled());
    EXPECT_FALSE(button(s, GameButtonLayer::kTagTweet)->isEnabled());
}

TEST_F(GameSceneTest, TheTweetButtonOpensThePopUpOnlyWhenItsTimerIsReady) {
    GameScene* s = enter();
    rm->setRecoveryTwTime(now() + 1);
    send(kEventTweetButton);
    EXPECT_EQ(s->getChildByTag(GameScene::kTagTweet), nullptr);
    // A time equal to now already counts as ready, while the one second ahead used above does not.
    rm->setRecoveryTwTime(now());
    send(kEventTweetButton);
    auto* tweet = dynamic_cast<TweetLayer*>(s->getChildByTag(GameScene::kTagTweet));
    ASSERT_NE(tweet, nullptr);
    // Above the status panel, below the scenario player.
    EXPECT_EQ(tweet->getLocalZOrder(), 0);
    EXPECT_EQ(s->getChildren().back(), tweet);
    game().runSeconds(0.5);
    keepScreenshot("home-tweet");
}

TEST_F(GameSceneTest, TheVideoButtonOpensThePopUpOnlyWhenItsTimerIsReady) {
    GameScene* s = enter();
    // Counts by type over the scene's direct children, so a pop-up opened twice would show up as
    // 2.
    auto popups = [s] {
        int n = 0;
        for (ht::Node* c : s->getChildren())
            n += dynamic_cast<MoviePopLayer*>(c) != nullptr;
        return n;
    };
    rm->setRecoveryMovieTime(now() + 1);
    send(kEventMovieButton);
    EXPECT_EQ(popups(), 0);
    rm->setRecoveryMovieTime(now());
    send(kEventMovieButton);
    EXPECT_EQ(popups(), 1);
}

TEST_F(GameSceneTest, TheTweetReportClosesAnOpenTweetPopUp) {
    GameScene* s = enter();
    send(kEventTweetButton);
    ASSERT_NE(s->getChildByTag(GameScene::kTagTweet), nullptr);
    game().runSeconds(0.5);
    SnsManager::getInstance()->postTwitter();
    dispatchIntEvent(kEventTweetFinished, 1);
    game().runSeconds(0.5);
    EXPECT_EQ(s->getChildByTag(GameScene::kTagTweet), nullptr);
}

TEST_F(GameSceneTest, TheMoreAppsButtonOpensTheAppsLink) {
    GameScene* s = enter();
    GameHarness::calls();
    tapButton(s, GameButtonLayer::kTagMoreApps);
    EXPECT_EQ(
        GameHarness::countCalls("launchUrl (Ljava/lang/String;)V " + ht::CallLog::quote(rm->getAppUrl())), 1);
}

// --- banners ------------------------------------------------------------------------------

// What the ad kits see for each banner kind of the home scene, shown or hidden.
std::string bannerCall(int kind, bool visible) {
    // The kits log in opposite senses. Kinds 3 and 4 report a hidden flag, so a visible banner is
    // logged as false. Kind 5 reports visibility directly, and kind 0 uses a different method name
    // for each state.
    switch (kind) {
    case 0:
        return visible ? "NendModule showNADView" : "NendModule hideNADView";
    case 3:
        return std::string("NendLumoxNativeModule bannerHidden (Ljava/lang/String;Z)V \"000004\" ") +
               (visible ? "false" : "true");
    case 4:
        return std::string("IMobileLumoxNativeModule bannerHidden (Z)V ") + (visible ? "false" : "true");
    case 5:
        return std::string("IMobileLumoxModule setVisibility 1 ") + (visible ? "true" : "false");
    default:
        return "?";
    }
}

TEST_F(GameSceneTest, TheEntryShowsTheHomeBannersAndTheMenuHidesThem) {
    // The log is emptied before the entry, because the calls to be counted are made while the
    // scene is entered.
    GameHarness::calls();
    GameScene* s = enter();
    // (The scenario player, finding nothing to show, asks for the same banners.)
    for (int kind : {0, 3, 4})
        EXPECT_GE(GameHarness::countCalls(bannerCall(kind, true)), 1) << kind;
    GameHarness::calls();
    // State 1 stops the review from being asked, so the tap on the menu button goes straight on to
    // leaving the scene.
    rm->setReviewFlag(1);
    tapButton(s, GameButtonLayer::kTagMenu);
    for (int kind : {0, 3, 4})
        EXPECT_EQ(GameHarness::countCalls(bannerCall(kind, false)), 1) << kind;
}

TEST_F(GameSceneTest, TheLoadingScreenSwapsTheNativeBannersForTheInlineOne) {
    GameScene* s = enter();
    GameHarness::calls();
    s->sceneChange(1);
    EXPECT_EQ(GameHarness::countCalls(bannerCall(3, false)), 1);
    EXPECT_EQ(GameHarness::countCalls(bannerCall(4, false)), 1);
    EXPECT_EQ(GameHarness::countCalls(bannerCall(5, true)), 1);
    GameHarness::calls();
    // Just past the ten second mark the inline banner is already hidden, but the native ones wait
    // until the loading screen has finished fading, about a second later.
    game().runSeconds(10.1);
    EXPECT_EQ(GameHarness::countCalls(bannerCall(5, false)), 1);
    EXPECT_EQ(GameHarness::countCalls(bannerCall(3, true)), 0);
    game().runSeconds(1.1);
    EXPECT_EQ(GameHarness::countCalls(bannerCall(3, true)), 1);
    EXPECT_EQ(GameHarness::countCalls(bannerCall(4, true)), 1);
}

// --- chapter change -----------------------------------------------------------------------

TEST_F(GameSceneTest, TheLoadingScreenSwallowsTouchesForTenSecondsThenTheChapterChanges) {
    rm->setSceneNumber(1);
    // Below chapter 1's maximum of 40 and not zero, so the reset to 0 can be told apart from a
    // value that was never touched.
    rm->setExp(30);
    rm->setSceneIndex(0);
    GameScene* s = enter();
    const int childrenBefore = static_cast<int>(s->getChildrenCount());
    dispatchIntEvent(kEventStageChange, 2);
    ASSERT_EQ(static_cast<int>(s->getChildrenCount()), childrenBefore + 1);
    ht::Node* overlay = s->getChildren().back();
    // The layer that swallows touches is the overlay's first child, so it goes away together with
    // the overlay.
    EXPECT_NE(dynamic_cast<ModalLayer*>(overlay->getChildren().at(0)), nullptr);

    // A tap on the menu button reaches nothing.
    game().runSeconds(1);
    keepScreenshot("home-loading");
    tapButton(s, GameButtonLayer::kTagMenu);
    EXPECT_EQ(runningGameScene(game()), s);
    EXPECT_EQ(GameManager::getInstance()->getNextScene(), kSceneStepGame);

    // With the first second this comes to about 9.9 s, just before the change. The 0.15 s step
    // that follows crosses the ten second mark.
    game().runSeconds(8.9);
    EXPECT_EQ(rm->getSceneNumber(), 1);
    EXPECT_EQ(rm->getExp(), 30);
    game().runSeconds(0.15);
    EXPECT_EQ(rm->getSceneNumber(), 2);
    EXPECT_EQ(rm->getExp(), 0);
    EXPECT_EQ(rm->getSceneIndex(), 0);
    // The panel follows at once, with chapter 2's maximum of 50, although the overlay still covers
    // the scene.
    EXPECT_EQ(statusText(s, StatusLayer::kTagExpLabel), "0/50");
    EXPECT_EQ(statusText(s, StatusLayer::kTagStageLabel), "巣の中");

    // While it fades out, touches are still swallowed.
    game().runSeconds(0.5);
    ASSERT_EQ(static_cast<int>(s->getChildrenCount()), childrenBefore + 1);
    EXPECT_LT(overlay->getOpacity(), 255);
    tapButton(s, GameButtonLayer::kTagMenu);
    EXPECT_EQ(GameManager::getInstance()->getNextScene(), kSceneStepGame);

    // Together with the half second above this passes the one second fade, after which the overlay
    // removes itself from the scene.
    game().runSeconds(0.6);
    EXPECT_EQ(static_cast<int>(s->getChildrenCount()), childrenBefore);
}

TEST_F(GameSceneTest, TheLoadingTextCyclesItsDots) {
    GameScene* s = enter();
    s->sceneChange(1);
    ht::Node* overlay = s->getChildren().back();
    ht::Label* label = nullptr;
    // The label has no tag to look for, so it is found through its parent: a text box sprite with
    // children, whose first child is the label.
    for (ht::Node* c : overlay->getChildren()) {
        if (auto* box = dynamic_cast<ht::Sprite*>(c)) {
            if (box->getSpriteFrameName() == "textbox.png" && !box->getChildren().empty()) {
                label = dynamic_cast<ht::Label*>(box->getChildren().front());
            }
        }
    }
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->getString(), "Loading");
    // A step every 0.3 s, sampled between steps.
    std::vector<std::string> seen;
    // Moves the samples half a step away from the changes, to 0.45, 0.75, 1.05 s and so on. The
    // step at 0.3 s writes the plain word again, so the first sample has no dots yet.
    game().runSeconds(0.15);
    for (int i = 0; i < 5; ++i) {
        game().runSeconds(0.3);
        seen.push_back(label->getString());
    }
    EXPECT_EQ(seen, (std::vector<std::string>{"Loading", "Loading.", "Loading..", "Loading...", "Loading"}));
}

TEST_F(GameSceneTest, ChangingFromChapterZeroQueuesNoInterstitialAndLaterChangesQueueKindThree) {
    GameScene* s = enter();
    AdManager* ads = AdManager::getInstance();
    ads->clearAdInter();
    // Changes the chapter at once, without the loading screen. The chapter being left decides
    // about the interstitial: leaving 0 queues none, leaving 1 queues kind 3. No frame runs in
    // between, so nothing is taken from the queue before it is counted.
    s->sceneChange2(1);
    EXPECT_EQ(ads->pendingInterCount(), 0u);
    s->sceneChange2(2);
    ASSERT_EQ(ads->pendingInterCount(), 1u);
    EXPECT_EQ(ads->getReqAdInter(), 3);
}

TEST_F(GameSceneTest, TheChapterChangeResetsTheChapterAndMarksBothEnds) {
    rm->setSceneNumber(1);
    rm->setSceneIndex(3);
    rm->setExp(20);
    GameScene* s = enter();
    // Fetched before the change and used after it, so the same player object has to take on the
    // new character and not be replaced.
    auto* player = dynamic_cast<CharacterLayer*>(s->getChildByTag(GameScene::kTagCharacter))->getPlayer();
    s->sceneChange2(2);
    EXPECT_TRUE(rm->isSceneClear(1));
    EXPECT_TRUE(rm->isSceneStart(2));
    EXPECT_EQ(rm->getSceneNumber(), 2);
    EXPECT_EQ(rm->getSceneIndex(), 0);
    EXPECT_EQ(rm->getExp(), 0);
    EXPECT_EQ(SoundManager::getInstance()->getCurrentBgmName(), "bgm_02.mp3");
    auto* bg = dynamic_cast<BackgroundLayer*>(s->getChildByTag(GameScene::kTagBackground));
    EXPECT_EQ(dynamic_cast<ht::Sprite*>(bg->getChildByTag(1000))->getTextureFile(),
              "images/background/hive_1136.jpg");
    // All items fall due at the moment of the change, so the new chapter does not start with
    // waiting times left from the old one.
    for (int i = 0; i < rm->getItemMax(); ++i)
        EXPECT_EQ(rm->getItemResultTime(i), now()) << i;
    EXPECT_EQ(player->getCharacter(), 2);
    EXPECT_TRUE(rm->isTutorialFlag(2));
    EXPECT_FALSE(rm->isTutorialFlag(0));
}

TEST_F(GameSceneTest, ReachingChapterOneShowsTheFirstTutorialOnce) {
    GameScene* s = enter();
    GameHarness::calls();
    s->sceneChange2(1);
    EXPECT_TRUE(rm->isTutorialFlag(0));
    EXPECT_FALSE(rm->isTutorialFlag(2));
    EXPECT_EQ(tutorialsShown(0), 1);
    s->sceneChange2(2);
    // Comes back to chapter 1 a second time. The log has not been emptied since the first visit,
    // so a count of 1 means that the tutorial was not repeated.
    s->sceneChange2(1);
    EXPECT_EQ(tutorialsShown(0), 1);
    EXPECT_EQ(tutorialsShown(2), 1);
}

TEST_F(GameSceneTest, FreeSceneRemovesTheHomeLayersAndTheSceneRunsOn) {
    GameScene* s = enter();
    s->freeScene();
    for (int tag : {2000, 1001, 3000, 1004, 1000})
        EXPECT_EQ(s->getChildByTag(tag), nullptr) << tag;
    EXPECT_NE(s->getChildByTag(GameScene::kTagSinario), nullptr);
    // With the layers gone, the frame update, an item event and a chapter change must each cope
    // with finding no layer. The test fails by crashing if one of them does not.
    game().runSeconds(1);
    send(kEventItemTap);
    s->sceneChange2(2);
    EXPECT_EQ(rm->getSceneNumber(), 2);
}

// --- review -------------------------------------------------------------------------------

struct ReviewCase {
    const char* name;
    // 0 is never answered, 1 is declined for good and 2 is asked to be reminded later.
    int state;
    // Checks already counted before this one. Only state 2 adds to it.
    int count;
    uint32_t random; // the draw is random % 101
    bool opened;
    // An opened dialog sets the count to 0. Without one, state 2 has gone up by one and the other
    // states keep their count.
    int countAfter;
};

class GameSceneReview : public GameSceneTest, public ::testing::WithParamInterface<ReviewCase> {};

TEST_P(GameSceneReview, DecidesByStateCountAndChance) {
    const ReviewCase& c = GetParam();
    GameScene* s = enter();
    rm->setReviewFlag(c.state);
    rm->setReviewCount(c.count);
    const uint32_t value = c.random;
    // The random source is shared by the whole process, so the fixed draw must be replaced again
    // by the seed call below, or later tests would get it too.
    ht::Random::setSource([value] { return value; });
    GameHarness::calls();
    EXPECT_EQ(s->checkReview(), c.opened);
    EXPECT_EQ(GameHarness::countCalls("OpenDialog openReview"), c.opened ? 1 : 0);
    ht::Random::seed(1);
    EXPECT_EQ(rm->getReviewCount(), c.countAfter);
    // Asking does not change the state; that happens only when an answer comes in.
    EXPECT_EQ(rm->getReviewFlag(), c.state);
}

// The cases sit on the edges. A draw of 30 still asks and 31 does not. In state 2 the count is
// raised first and must then exceed 5: from 4 it becomes 5 and even draw 0 is refused, from 5 it
// becomes 6 and chance decides.
INSTANTIATE_TEST_SUITE_P(States, GameSceneReview,
                         ::testing::Values(ReviewCase{"NeverAnsweredLuckyDraw", 0, 0, 0, true, 0},
                                           ReviewCase{"NeverAnsweredDrawAtTheEdge", 0, 3, 30, true, 0},
                                           ReviewCase{"NeverAnsweredUnluckyDraw", 0, 3, 31, false, 3},
                                           ReviewCase{"DeclinedForGood", 1, 9, 0, false, 9},
                                           ReviewCase{"LaterFifthCheck", 2, 4, 0, false, 5},
                                           ReviewCase{"LaterSixthCheck", 2, 5, 0, true, 0},
                                           ReviewCase{"LaterSixthCheckUnlucky", 2, 5, 100, false, 6}),
                         [](const ::testing::TestParamInfo<ReviewCase>& info) {
                             return std::string(info.param.name);
                         });

TEST_F(GameSceneTest, AfterAnsweringLaterTheFirstFiveChecksNeverAsk) {
    GameScene* s = enter();
    rm->setReviewFlag(2);
    rm->setReviewCount(0);
    ht::Random::setSource([] { return 0u; }); // every draw would ask
    for (int i = 0; i < 5; ++i)
        EXPECT_FALSE(s->checkReview()) << "check " << i + 1;
    EXPECT_TRUE(s->checkReview());
    ht::Random::seed(1);
}

TEST_F(GameSceneTest, TheBookClosingRunsTheReviewCheck) {
    enter();
    rm->setReviewFlag(2);
    // In state 2 a first check can never ask, so the count going from 0 to 1 proves that the check
    // ran without the draw having to be fixed.
    rm->setReviewCount(0);
    send(kEventBookClosed);
    EXPECT_EQ(rm->getReviewCount(), 1);
}

struct AnswerCase {
    const char* name;
    int answer;
    // The review state to be stored after the answer, with the same meaning as in ReviewCase.
    int state;
    bool opensStore;
};

class GameSceneReviewAnswer : public GameSceneTest, public ::testing::WithParamInterface<AnswerCase> {};

TEST_P(GameSceneReviewAnswer, StoresTheAnswerAndGoesBackToTheTitleATenthOfASecondLater) {
    GameScene* s = enter();
    rm->setReviewFlag(0);
    ht::Random::setSource([] { return 0u; });
    ASSERT_TRUE(s->checkReview());
    ht::Random::seed(1);
    GameHarness::calls();
    // An empty string means that the host accepted the answer. The state is still 0 right after
    // it, since the scene acts on the answer only after a short delay.
    ASSERT_EQ(ht::DesktopHost::reviewAnswer(GetParam().answer), "");
    EXPECT_EQ(rm->getReviewFlag(), 0);
    // Enough frames to pass the tenth of a second, but checked before the move to the title has
    // destroyed the scene.
    game().runFrames(7);
    EXPECT_EQ(rm->getReviewFlag(), GetParam().state);
    EXPECT_EQ(
        GameHarness::countCalls("launchUrl (Ljava/lang/String;)V " + ht::CallLog::quote(rm->getReviewUrl())),
        GetParam().opensStore ? 1 : 0);
    EXPECT_EQ(GameManager::getInstance()->getPrevScene(), kSceneStepGame);
    EXPECT_EQ(GameManager::getInstance()->getNextScene(), kSceneStepTitleSkip);
    game().runSeconds(1);
    EXPECT_EQ(runningGameScene(game()), nullptr);
}

// Answer 0 declines for good and 1 puts the question off. Both 2 and the unknown 5 open the store
// page and store state 2, so a player who chose to review can be asked again later.
INSTANTIATE_TEST_SUITE_P(Answers, GameSceneReviewAnswer,
                         ::testing::Values(AnswerCase{"Declined", 0, 1, false},
                                           AnswerCase{"Later", 1, 2, false}, AnswerCase{"Review", 2, 2, true},
                                           AnswerCase{"AnythingElse", 5, 2, true}),
                         [](const ::testing::TestParamInfo<AnswerCase>& info) {
                             return std::string(info.param.name);
                         });

TEST_F(GameSceneTest, AReviewAnswerAfterTheSceneIsGoneIsDropped) {
    GameScene* s = enter();
    rm->setReviewFlag(0);
    ht::Random::setSource([] { return 0u; });
    ASSERT_TRUE(s->checkReview());
    ht::Random::seed(1);
    GameManager::getInstance()->setNextScene(kSceneStepTitleSkip);
    // Leaves without a transition, so the scene is gone within two frames while its review dialog
    // is still open.
    GameManager::getInstance()->nextScene(kTransitionNone);
    game().runFrames(2);
    ASSERT_EQ(runningGameScene(game()), nullptr);
    GameHarness::calls();
    // Answer 2 would open the store and store state 2 if the scene were alive. Half a second is
    // well past the usual delay, so an answer that was merely late would show.
    ht::DesktopHost::reviewAnswer(2);
    game().runSeconds(0.5);
    EXPECT_EQ(rm->getReviewFlag(), 0);
    EXPECT_EQ(GameHarness::countCalls("launchUrl"), 0);
}

// --- leaving ------------------------------------------------------------------------------

TEST_F(GameSceneTest, TheMenuButtonGoesBackToTheTitleWhenNoReviewIsAsked) {
    GameScene* s = enter();
    rm->setReviewFlag(1);
    tapButton(s, GameButtonLayer::kTagMenu);
    EXPECT_EQ(GameManager::getInstance()->getPrevScene(), kSceneStepGame);
    EXPECT_EQ(GameManager::getInstance()->getNextScene(), kSceneStepTitleSkip);
    game().runSeconds(1);
    EXPECT_EQ(runningGameScene(game()), nullptr);
    // The scene must really be destroyed, not just replaced as the running one.
    EXPECT_TRUE(game().logContains("GameScene DELETE"));
}

TEST_F(GameSceneTest, TheMenuButtonStaysWhenTheReviewIsAsked) {
    GameScene* s = enter();
    rm->setReviewFlag(0);
    // The lowest draw makes the review certain to be asked, and the open question must then keep
    // the menu button from leaving.
    ht::Random::setSource([] { return 0u; });
    tapButton(s, GameButtonLayer::kTagMenu);
    ht::Random::seed(1);
    game().runSeconds(1);
    EXPECT_EQ(runningGameScene(game()), s);
}

TEST_F(GameSceneTest, EventsAfterTheSceneIsGoneReachNobody) {
    GameScene* s = enter();
    rm->setReviewFlag(1);
    send(kEventMenuButton);
    game().runSeconds(1);
    ASSERT_EQ(runningGameScene(game()), nullptr);
    (void)s;
    // Taken after the scene has gone, so any difference found below can come only from the events
    // sent here.
    const int movie = rm->getRecoveryMovieTime();
    const int exp = rm->getExp();
    send(kEventMovieFinished);
    send(kEventItemTap);
    dispatchIntEvent(kEventTweetFinished, 1);
    dispatchIntEvent(kEventStageChange, 2);
    EXPECT_EQ(rm->getRecoveryMovieTime(), movie);
    EXPECT_EQ(rm->getExp(), exp);
    EXPECT_EQ(rm->getSceneNumber(), 0);
}

} // namespace
