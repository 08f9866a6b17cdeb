// The title scene: the launch (splash, tap to start, blinking), the menu and its buttons, the
// completion figures, the extra-chapter unlock, the pop-up, the banner and the interstitial queue.

#include "tests/game/title/TitleSupport.h"

#include "engine/action/ActionManager.h"
#include "engine/scene/Button.h"
#include "engine/storage/UserDefault.h"
#include "game/ads/AdManager.h"
#include "game/app/GameManager.h"
#include "game/data/ResoucesManager.h"
#include "game/sound/SoundManager.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

// Taps here are meant to land on empty ground once the menu is open. The start button sits at
// (320, 768), 200 above this point, and the map and illust buttons hug the sides, so a sound after
// a centre tap can only come from the tap listener.
constexpr float kCentreX = 320;
constexpr float kCentreY = 568;

/// The first launch of the app on a pack (the demo pack unless given).
class TitleTest : public ::testing::Test {
  protected:
    // A fatal failure in SetUp makes googletest skip the test body, so without the pack each test
    // ends here instead of going on with no harness.
    void SetUp() override { ASSERT_TRUE(GameHarness::demoContentAvailable()) << "build the demo pack first"; }

    /// Starts the harness on a pack and launches; runs one frame so the title has entered.
    void launch(const std::string& contentDir = "") {
        GameHarnessOptions options;
        options.contentDir = contentDir;
        // The harness is made here rather than in SetUp so that a test can build its own pack
        // first and pass its directory.
        game = std::make_unique<GameHarness>(options);
        game->launch();
        game->runFrames(1);
    }
    /// From the running title, a return to the title (step 1) as every other scene makes it,
    /// coming from `from`.
    void returnToTitle(eSceneStep from) {
        auto* gm = GameManager::getInstance();
        // The scene being left is not really run; its step is only recorded. The title reads it
        // once it has entered, to choose the interstitial, so it must be set before nextScene().
        gm->setPrevScene(from);
        gm->setNextScene(kSceneStepTitleSkip);
        // Without a transition the new title enters within the single frame below, and callers can
        // look at its nodes and at the cleared previous step straight away.
        gm->nextScene(kTransitionNone);
        game->runFrames(1);
    }
    TopScene* top() const { return runningTopScene(*game); }
    ht::Node* node(const std::string& path) const { return titleNode(*game, path); }
    int opacityOf(const std::string& path) const {
        ht::Node* n = node(path);
        // -1 lies outside the opacity range, so a missing node cannot pass for a transparent one.
        // It would still satisfy an upper bound alone, so tests check that the node exists, or
        // test a lower bound too.
        return n == nullptr ? -1 : n->getOpacity();
    }
    /// Plays of the open sound since the last look.
    static int openSounds() {
        // Reading the call log empties it. The banner helper reads the same log, so one test step
        // can be asked about its sounds or its banner calls, not both, and a bare
        // GameHarness::calls() serves to discard what came before.
        int n = 0;
        for (const std::string& line : GameHarness::calls())
            n += line == "audio play2d sounds/se/se1.mp3 loop=0 volume=1";
        return n;
    }
    std::string label(int tag) const {
        auto* l =
            dynamic_cast<ht::Label*>(node(buttonPath(TopScene::kTagCompButton) + "/" + std::to_string(tag)));
        // "?" can equal no percentage, so a missing label fails the comparison instead of looking
        // like an empty text.
        return l == nullptr ? "?" : l->getString();
    }
    // The delayed show is an action on the TopScene itself, found by its tag. It is gone once it
    // has run or been stopped, so null means either that the show happened or that it was
    // cancelled. A title must be running.
    bool bannerShowPending() const { return top()->getActionByTag(TopScene::kActionTagBanner) != nullptr; }
    /// The title banner's (native banner B's) shows and hides since the last look, in order:
    /// "show hide …". Other calls are dropped.
    static std::string bannerCalls() {
        std::string seen;
        for (const std::string& line : GameHarness::calls()) {
            if (line.find("NendLumoxNativeModule bannerHidden") == std::string::npos) continue;
            // "… (Ljava/lang/String;Z)V "<spot>" true|false", perhaps followed by " [missing]".
            const bool hidden = line.find("\" true") != std::string::npos;
            // The flag says hidden, not visible: a call ending in true reads as "hide", one ending
            // in false as "show". Two hides and a show give "hide hide show".
            seen += std::string(seen.empty() ? "" : " ") + (hidden ? "hide" : "show");
        }
        return seen;
    }

    // Null until launch(). The helpers above dereference it unchecked, so launch() must come first
    // in every test.
    std::unique_ptr<GameHarness> game;
};

// --- launch -------------------------------------------------------------------------------

TEST_F(TitleTest, LaunchPlaysTheSplashThenBlinksTheOverlay) {
    launch();
    ASSERT_NE(top(), nullptr);
    EXPECT_TRUE(game->logContains("TopScene CREATE"));
    // Before the tap the menu layer does not exist at all; it is not merely transparent.
    EXPECT_EQ(node(std::to_string(TopScene::kTagButtonLayer)), nullptr);

    const std::string splash = std::to_string(TopScene::kTagSplash);
    const std::string title = std::to_string(TopScene::kTagTitleBackground);
    const std::string overlay = std::to_string(TopScene::kTagTapOverlay);
    // Times since the title entered, s, away from the step boundaries by a few frames.
    struct Moment {
        // Measured from the title's entry, not from the previous row, so the rows must stay in
        // ascending order.
        double at;
        int splashMin, splashMax;
        bool titleVisible;
        int overlayMin, overlayMax;
    };
    // The ranges follow from the timeline: splash in until 0.5 s, held until 2.5, out until 3.0,
    // then the overlay in until 4.0, held until 5.5, out until 6.5 and in again. At 2.6 s the
    // splash is 0.1 s into its 0.5 s fade, 255 * 0.8 = 204, inside 180 to 230. At 3.5 s the
    // overlay is halfway, about 127.
    const Moment moments[] = {
        {0.25, 100, 155, false, 0, 0}, // splash fading in
        {0.6, 255, 255, false, 0, 0},  // held
        {2.4, 255, 255, false, 0, 0},  // still held
        {2.6, 180, 230, true, 0, 0},   // title shown, splash fading out
        {3.1, 0, 0, true, 0, 30},      // splash gone, the overlay starts to blink
        {3.5, 0, 0, true, 100, 155},   // 1 s fade in
        {4.1, 0, 0, true, 255, 255},   // 1.5 s shown
        {5.4, 0, 0, true, 255, 255},   {6.0, 0, 0, true, 100, 155}, // 1 s fade out
        {6.6, 0, 0, true, 0, 30},      {7.0, 0, 0, true, 100, 155}, // and again
    };
    double now = 0;
    for (const Moment& m : moments) {
        // Runs just the gap to the next moment: from 0.25 to 0.6 that is 0.35 s.
        game->runSeconds(m.at - now);
        now = m.at;
        SCOPED_TRACE("at " + std::to_string(m.at) + " s");
        EXPECT_GE(opacityOf(splash), m.splashMin);
        EXPECT_LE(opacityOf(splash), m.splashMax);
        EXPECT_EQ(node(title)->isVisible(), m.titleVisible);
        EXPECT_GE(opacityOf(overlay), m.overlayMin);
        EXPECT_LE(opacityOf(overlay), m.overlayMax);
    }
    EXPECT_EQ(node(std::to_string(TopScene::kTagButtonLayer)), nullptr); // still waiting for the tap
}

TEST_F(TitleTest, LaunchStartsTheTitleMusic) {
    launch();
    int plays = 0;
    // Nothing has read the log since the launch, so music started in the title's first frame is
    // counted, and a second start would make the count 2.
    for (const std::string& line : GameHarness::calls())
        plays += line == "audio play2d sounds/bgm/home.mp3 loop=1 volume=1";
    EXPECT_EQ(plays, 1);
    EXPECT_EQ(SoundManager::getInstance()->getCurrentBgmName(), "home.mp3");
}

TEST_F(TitleTest, TheTapPlaysTheOpenSoundAndFadesTheButtonsInOnce) {
    launch();
    // Halfway through the overlay's first fade in, so the overlay is on screen when the tap has to
    // hide it.
    game->runSeconds(3.5);
    GameHarness::calls();

    game->tap(kCentreX, kCentreY);
    EXPECT_EQ(openSounds(), 1);
    EXPECT_FALSE(node(std::to_string(TopScene::kTagTapOverlay))->isVisible());
    const std::string menu = std::to_string(TopScene::kTagButtonLayer);
    ASSERT_NE(node(menu), nullptr);
    // The layer starts its fade near zero. The assertion above matters, because the -1 of a
    // missing node would pass this check.
    EXPECT_LT(opacityOf(menu), 30);
    // Half of the 0.5 s fade gives about 127. The 0.3 s further down bring the total to 0.55 s,
    // just past its end.
    game->runSeconds(0.25);
    EXPECT_GT(opacityOf(menu), 100);
    EXPECT_LT(opacityOf(menu), 155);
    game->runSeconds(0.3);
    EXPECT_EQ(opacityOf(menu), 255);
    // Every part of the menu fades with it.
    EXPECT_EQ(node(buttonPath(TopScene::kTagStartButton))->getDisplayedOpacity(), 255);

    // A second tap that still reached the title would add another menu layer, which the child
    // count shows even if no sound played.
    const auto children = top()->getChildrenCount();
    game->tap(kCentreX, kCentreY); // the listener is gone: nothing is under the centre
    game->runSeconds(0.5);
    EXPECT_EQ(openSounds(), 0);
    EXPECT_EQ(top()->getChildrenCount(), children);
}

TEST_F(TitleTest, ATapDuringTheSplashOpensTheMenuAtOnce) {
    launch();
    // The splash is fully opaque at 1 s, being held from 0.5 to 2.5 s, so the tap arrives well
    // before the title picture is shown.
    game->runSeconds(1);
    game->tap(kCentreX, kCentreY);
    ASSERT_NE(node(std::to_string(TopScene::kTagButtonLayer)), nullptr);
    // This takes the title to about 4 s, past the splash's end at 3 s and long past the menu's
    // half-second fade.
    game->runSeconds(3);
    // The splash runs to its end behind the menu; the hidden overlay blinks unseen.
    EXPECT_EQ(opacityOf(std::to_string(TopScene::kTagSplash)), 0);
    EXPECT_FALSE(node(std::to_string(TopScene::kTagTapOverlay))->isVisible());
    EXPECT_EQ(opacityOf(std::to_string(TopScene::kTagButtonLayer)), 255);
}

TEST_F(TitleTest, MenuButtonsSitWhereTheTallScreenPutsThem) {
    launch();
    game->tap(kCentreX, kCentreY);
    struct Place {
        int tag;
        const char* frame;
        float x, y, ax, ay;
    };
    // The side buttons are anchored at their outer edges, so their distance from the screen edge
    // does not depend on the picture's width: the left edge of one is at 20, the right edge of the
    // other at 620, which is 20 short of twice the centre's 320.
    const Place places[] = {
        {TopScene::kTagStartButton, "btn_start.png", 320, 768, 0.5f, 0.5f},
        {TopScene::kTagMapButton, "btn_map.png", 20, 568, 0, 0.5f},
        {TopScene::kTagIllustButton, "btn_illust.png", 620, 568, 1, 0.5f},
        {TopScene::kTagCompButton, "btn3_comp.png", 320, 40, 0.5f, 0},
    };
    for (const Place& p : places) {
        SCOPED_TRACE(p.frame);
        auto* button = dynamic_cast<ht::Button*>(node(buttonPath(p.tag)));
        // Stops the test when the node is missing or is not a Button, since the checks below
        // dereference it.
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button->getNormalFile(), p.frame);
        EXPECT_EQ(button->getPosition(), ht::Vec2(p.x, p.y));
        EXPECT_EQ(button->getAnchorPoint(), ht::Vec2(p.ax, p.ay));
    }
    EXPECT_NE(node(buttonPath(TopScene::kTagMenuBackground) + "/1000"), nullptr);
}

TEST_F(TitleTest, ATitleThatWaitsForNoTapShowsTheMenuAfterTheSplash) {
    launch();
    auto* gm = GameManager::getInstance();
    // This step plays the splash but opens the menu by itself, unlike the launch, which waits for
    // a tap, and unlike kSceneStepTitleSkip, which has no splash.
    gm->setNextScene(kSceneStepTitle);
    gm->nextScene(kTransitionNone);
    game->runFrames(1);
    ASSERT_NE(node(std::to_string(TopScene::kTagSplash)), nullptr);
    // The splash ends at 3.0 s. The menu must be absent at 2.9 s and present at 3.1 s, and the 0.6
    // s after that cover its 0.5 s fade.
    game->runSeconds(2.9);
    EXPECT_EQ(node(std::to_string(TopScene::kTagButtonLayer)), nullptr);
    game->runSeconds(0.2);
    ASSERT_NE(node(std::to_string(TopScene::kTagButtonLayer)), nullptr);
    game->runSeconds(0.6);
    EXPECT_EQ(opacityOf(std::to_string(TopScene::kTagButtonLayer)), 255);
    // Drops the sounds made so far, so that the count below belongs to the button.
    GameHarness::calls();
    ASSERT_TRUE(tapTitleNode(*game, buttonPath(TopScene::kTagCompButton)));
    EXPECT_EQ(openSounds(), 1);
}

// --- returning to the title ---------------------------------------------------------------

TEST_F(TitleTest, ReturningShowsTheButtonsAtOnceWithoutSplashOrBlinking) {
    launch();
    returnToTitle(kSceneStepMap);
    ASSERT_NE(top(), nullptr);
    EXPECT_EQ(node(std::to_string(TopScene::kTagSplash)), nullptr);
    // Full opacity after a single frame means that the menu was not faded in.
    EXPECT_EQ(opacityOf(std::to_string(TopScene::kTagButtonLayer)), 255);
    // After a launch the overlay would be fully opaque at 5 s, so opacity 0 here cannot be a
    // chance moment of the blinking. The check for running actions rules out a later start.
    game->runSeconds(5);
    EXPECT_EQ(opacityOf(std::to_string(TopScene::kTagTapOverlay)), 0);
    EXPECT_EQ(node(std::to_string(TopScene::kTagTapOverlay))->getNumberOfRunningActions(), 0);
    // No tap listener: a tap on empty ground plays nothing.
    GameHarness::calls();
    game->tap(kCentreX, kCentreY);
    EXPECT_EQ(openSounds(), 0);
}

TEST_F(TitleTest, ReturningQueuesTheInterstitialOfTheSceneLeftTwoSecondsLater) {
    struct Case {
        eSceneStep from;
        int request;
    };
    // Each step left has its own request number. Coming from either title step requests nothing,
    // which reads as 0, the same value an empty queue gives.
    const Case cases[] = {{kSceneStepGame, 6},
                          {kSceneStepMap, 7},
                          {kSceneStepResult, 8},
                          {kSceneStepTitle, 0},
                          {kSceneStepTitleSkip, 0}};
    launch();
    auto* ads = AdManager::getInstance();
    for (const Case& c : cases) {
        SCOPED_TRACE("from step " + std::to_string(c.from));
        returnToTitle(c.from);
        // The previous step is cleared right away, not after the wait.
        EXPECT_EQ(GameManager::getInstance()->getPrevScene(), kSceneStepTitle);
        // Hold the consumer back to see what is queued.
        top()->unscheduleUpdate();
        // Empties the queue of earlier requests, such as the launch's own; 0 marks the end.
        while (ads->getReqAdInter() != 0) {
        }
        // 1.9 s and then 2.1 s in total put the two looks on either side of the two-second wait.
        game->runSeconds(1.9);
        EXPECT_EQ(ads->pendingInterCount(), 0u);
        game->runSeconds(0.2);
        EXPECT_EQ(ads->getReqAdInter(), c.request);
        // A second read of 0 shows that the return queued one request and no more.
        EXPECT_EQ(ads->getReqAdInter(), 0);
    }
}

TEST_F(TitleTest, TheTwoSecondsCountFromTheEndOfTheTransition) {
    launch();
    auto* ads = AdManager::getInstance();
    auto* gm = GameManager::getInstance();
    gm->setPrevScene(kSceneStepMap);
    gm->setNextScene(kSceneStepTitleSkip);
    gm->nextScene(kTransitionFade); // 0.5 s
    game->runFrames(1);
    ASSERT_TRUE(game->inTransition());
    EXPECT_EQ(gm->getPrevScene(), kSceneStepMap); // not read before the transition ends
    // Goes just past the 0.5 s transition, by about 0.1 s, which the figures below take into
    // account.
    game->runSeconds(0.6);
    ASSERT_FALSE(game->inTransition());
    EXPECT_EQ(gm->getPrevScene(), kSceneStepTitle);
    top()->unscheduleUpdate();
    while (ads->getReqAdInter() != 0) {
    }
    // About 1.9 s after the transition's end, but 2.4 s after its start: a wait counted from the
    // start would have queued the request by now. The next 0.3 s reach about 2.2 s from the end.
    game->runSeconds(1.8);
    EXPECT_EQ(ads->pendingInterCount(), 0u);
    game->runSeconds(0.3);
    EXPECT_EQ(ads->getReqAdInter(), 7);
}

TEST_F(TitleTest, TheQueuedInterstitialIsOpenedByTheNextUpdate) {
    struct Case {
        eSceneStep from;
        const char* shown; // part of the ad call that opens it
    };
    const Case cases[] = {{kSceneStepGame, "NendInterstitialModule showNADInterstitialView"},
                          {kSceneStepMap, "IMobileLumoxModule show \""},
                          {kSceneStepResult, "ZucksPluginLumox showInter"}};
    launch();
    // Lets the first update take that request, so that it cannot be mistaken for the one of the
    // first case.
    game->runFrames(1); // the launch's own request
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shown);
        returnToTitle(c.from);
        game->runSeconds(1.9);
        // Discards the ad calls made during the first 1.9 s. The count below then covers just the
        // 0.2 s in which the wait runs out and an update opens the interstitial.
        GameHarness::calls();
        game->runSeconds(0.2);
        EXPECT_EQ(GameHarness::countCalls(c.shown), 1);
        EXPECT_EQ(AdManager::getInstance()->pendingInterCount(), 0u);
    }
}

TEST_F(TitleTest, EachFrameTakesOneQueuedInterstitial) {
    launch();
    auto* ads = AdManager::getInstance();
    // The launch's own request waits for the title's first update, in the frame after it entered.
    EXPECT_EQ(ads->pendingInterCount(), 1u);
    game->runFrames(1);
    EXPECT_EQ(ads->pendingInterCount(), 0u);

    // Two requests at once, so that taking one per frame shows as 2, then 1, then 0.
    ads->reqAdInter(3);
    ads->reqAdInter(4);
    game->runFrames(1);
    EXPECT_EQ(ads->pendingInterCount(), 1u);
    game->runFrames(1);
    EXPECT_EQ(ads->pendingInterCount(), 0u);

    returnToTitle(kSceneStepResult);
    game->runSeconds(2.1);
    EXPECT_EQ(ads->pendingInterCount(), 0u); // queued, then taken by the next frame
}

// --- buttons before and after the first game ------------------------------------------------

TEST_F(TitleTest, MapAndIllustBeforeTheFirstGameOpenTheFirstGameText) {
    launch();
    game->tap(kCentreX, kCentreY);
    game->runSeconds(0.6);
    const std::string firstGame = ResoucesManager::getInstance()->getFirstGameText();
    // popupText() gives an empty string when no pop-up is open, so with an empty expected text the
    // comparison below would pass without a pop-up.
    ASSERT_FALSE(firstGame.empty());
    for (int tag : {TopScene::kTagMapButton, TopScene::kTagIllustButton}) {
        SCOPED_TRACE(tag);
        GameHarness::calls();
        ASSERT_TRUE(tapTitleNode(*game, buttonPath(tag)));
        // Reading the sounds also clears them, so the 1 expected after closing is the close
        // button's own sound.
        EXPECT_EQ(openSounds(), 1);
        EXPECT_EQ(popupText(*game), firstGame);
        // This key holds the step to go to, as the start test shows. Nothing saved means that the
        // button did not try to leave the title.
        EXPECT_FALSE(GameHarness::hasSaved("A65SX003"));
        // The pop-up has to be closed before the next pass, because its veil would keep the second
        // button from the tap.
        ASSERT_TRUE(tapTitleNode(*game, kPopupClosePath));
        EXPECT_EQ(openSounds(), 1);
        EXPECT_EQ(node("1003"), nullptr);
    }
}

TEST_F(TitleTest, TheVeilKeepsTheButtonsBelowThePopupFromTouches) {
    launch();
    game->tap(kCentreX, kCentreY);
    ASSERT_TRUE(tapTitleNode(*game, buttonPath(TopScene::kTagMapButton)));
    ASSERT_NE(node("1003"), nullptr);
    // True only says that the button exists and that its centre was tapped, not that the button
    // received the touch. The two saved values below tell that no game was started.
    ASSERT_TRUE(tapTitleNode(*game, buttonPath(TopScene::kTagStartButton)));
    EXPECT_FALSE(GameHarness::hasSaved("A65SX003"));
    EXPECT_FALSE(GameHarness::savedBool("A65SX013_0"));
}

TEST_F(TitleTest, StartBeginsTheGameAndMapOrIllustThenLeave) {
    launch();
    game->tap(kCentreX, kCentreY);
    ASSERT_TRUE(tapTitleNode(*game, buttonPath(TopScene::kTagStartButton)));
    // Starting the first game also saves the flag of chapter 0, which is what lets the map and
    // illust buttons leave the title below.
    EXPECT_TRUE(GameHarness::savedBool("A65SX013_0"));
    EXPECT_EQ(GameHarness::savedInt("A65SX003"), kSceneStepGame);
    EXPECT_EQ(GameHarness::savedInt("A65SX023"), kSceneStepTitle);
    EXPECT_TRUE(game->inTransition());

    struct Case {
        int tag;
        eSceneStep next;
    };
    for (const Case& c :
         {Case{TopScene::kTagMapButton, kSceneStepMap}, Case{TopScene::kTagIllustButton, kSceneStepResult}}) {
        SCOPED_TRACE(c.tag);
        // Gives the transition begun by the last tap time to end before the next title is built.
        game->runSeconds(2.5);
        // Coming from the title step keeps this return from requesting an interstitial.
        returnToTitle(kSceneStepTitle);
        ASSERT_TRUE(tapTitleNode(*game, buttonPath(c.tag)));
        EXPECT_EQ(GameHarness::savedInt("A65SX003"), c.next);
        EXPECT_EQ(node("1003"), nullptr);
    }
}

TEST_F(TitleTest, StartAfterAnEndingOpensTheEndingText) {
    launch();
    ResoucesManager::getInstance()->setFlagEndingFirst(1);
    // The title is entered afresh with the flag already set, as after a game that reached an
    // ending.
    returnToTitle(kSceneStepGame);
    ASSERT_TRUE(tapTitleNode(*game, buttonPath(TopScene::kTagStartButton)));
    EXPECT_EQ(popupText(*game), ResoucesManager::getInstance()->getEndingFirstText());
    // The value is the one returnToTitle() wrote itself; a start would have replaced it with
    // kSceneStepGame.
    EXPECT_EQ(GameHarness::savedInt("A65SX003"), kSceneStepTitleSkip); // still the title
    EXPECT_FALSE(game->inTransition());
}

// --- completion ------------------------------------------------------------------------------

TEST_F(TitleTest, CompletionCountsRegularChaptersAndPictures) {
    ChapterPack pack(10); // 9 regular chapters and the extra chapter
    launch(pack.dir());
    auto* resources = ResoucesManager::getInstance();
    ASSERT_EQ(resources->getSceneCount(), 10);
    struct Case {
        int cleared;
        int pictures;
        const char* story;
        const char* picture;
    };
    // The percentages are cut, not rounded: 4 of 9 chapters is 44.4 and gives 44, 8 of 9 is 88.8
    // and gives 88, 3 of 19 pictures is 15.7 and gives 15, 18 of 19 is 94.7 and gives 94. So 100
    // appears only when everything is done.
    const Case cases[] = {{0, 0, "0", "0"}, {4, 3, "44", "15"}, {8, 18, "88", "94"}, {9, 19, "100", "100"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.cleared) + " chapters, " + std::to_string(c.pictures) + " pictures");
        // Flags carry over from one case to the next, so every chapter is set or cleared
        // explicitly. Index 9, the extra chapter, stays cleared throughout.
        for (int i = 0; i < 10; ++i) {
            if (i < c.cleared)
                resources->onSceneClear(i);
            else
                resources->offSceneClear(i);
        }
        // Picture numbers start at 1, chapter indexes at 0.
        for (int k = 1; k <= 19; ++k)
            resources->setPictureFlag(k, k <= c.pictures);
        resources->setFlagLastMap(1); // keep the unlock pop-up out of this test
        returnToTitle(kSceneStepMap);
        EXPECT_EQ(label(TopScene::kTagStoryPercent), c.story);
        EXPECT_EQ(label(TopScene::kTagPicturePercent), c.picture);
    }
}

TEST_F(TitleTest, TheExtraChapterIsNotCounted) {
    ChapterPack pack(10);
    launch(pack.dir());
    auto* resources = ResoucesManager::getInstance();
    for (int i = 0; i < 4; ++i)
        resources->onSceneClear(i);
    // Index 9 is the extra chapter. Counting it would give 5 of 10, or 50, or 5 of 9, or 55,
    // instead of 44.
    resources->onSceneClear(9);
    resources->setFlagLastMap(1);
    returnToTitle(kSceneStepMap);
    EXPECT_EQ(label(TopScene::kTagStoryPercent), "44");
}

TEST_F(TitleTest, PercentLabelsSitOnTheCompletionButton) {
    launch();
    game->tap(kCentreX, kCentreY);
    struct Case {
        int tag;
        float y;
    };
    for (const Case& c : {Case{TopScene::kTagStoryPercent, 112}, Case{TopScene::kTagPicturePercent, 66}}) {
        auto* l = dynamic_cast<ht::Label*>(
            node(buttonPath(TopScene::kTagCompButton) + "/" + std::to_string(c.tag)));
        ASSERT_NE(l, nullptr);
        EXPECT_EQ(l->getPosition(), ht::Vec2(350, c.y));
        // The anchor is the right edge, which with the right alignment keeps the last digit at x
        // 350: "0" and "100" end at the same place and longer numbers grow to the left.
        EXPECT_EQ(l->getAnchorPoint(), ht::Vec2(1, 0.5f));
        EXPECT_EQ(l->getSystemFontSize(), 36);
        EXPECT_EQ(l->getDimensions(), ht::Size(520, 0));
        EXPECT_EQ(l->getHorizontalAlignment(), ht::TextHAlignment::RIGHT);
        EXPECT_TRUE(l->isShadowEnabled());
        EXPECT_EQ(l->getShadowOffset(), ht::Size(2, -4));
    }
}

// --- the extra chapter ------------------------------------------------------------------------

TEST_F(TitleTest, ClearingEveryRegularChapterUnlocksTheExtraChapterOnce) {
    ChapterPack pack(10);
    launch(pack.dir());
    auto* resources = ResoucesManager::getInstance();
    game->tap(kCentreX, kCentreY);
    ASSERT_TRUE(tapTitleNode(*game, buttonPath(TopScene::kTagCompButton)));
    // While regular chapters are still open, the completion button explains the extra chapter with
    // its first text; after the unlock the same button gives the second.
    EXPECT_EQ(popupText(*game), resources->getExText("txt_exstage1"));
    ASSERT_TRUE(tapTitleNode(*game, kPopupClosePath));

    // Indexes 0 to 8 are all the regular chapters of a pack of ten. The unlock itself happens on
    // the next return to the title.
    for (int i = 0; i < 9; ++i)
        resources->onSceneClear(i);
    GameHarness::calls();
    returnToTitle(kSceneStepMap);
    EXPECT_EQ(popupText(*game), resources->getLastStageText());
    EXPECT_TRUE(GameHarness::savedBool("A65SX013_9"));
    // This saved mark is what keeps a later visit from opening the pop-up again.
    EXPECT_EQ(GameHarness::savedInt("A65SX021"), 1);
    // No banner while the pop-up is open.
    EXPECT_FALSE(bannerShowPending());
    // Twice the half-second delay, so a show that was wrongly scheduled would have reached the log
    // by now.
    game->runSeconds(1);
    EXPECT_EQ(bannerCalls(), "hide hide"); // by the unlock, then by the pop-up

    ASSERT_TRUE(tapTitleNode(*game, kPopupClosePath));
    game->runSeconds(0.6);
    EXPECT_EQ(bannerCalls(), "show");
    ASSERT_TRUE(tapTitleNode(*game, buttonPath(TopScene::kTagCompButton)));
    EXPECT_EQ(popupText(*game), resources->getExText("txt_exstage2"));
    ASSERT_TRUE(tapTitleNode(*game, kPopupClosePath));

    // The next visit opens nothing.
    returnToTitle(kSceneStepMap);
    EXPECT_EQ(node("1003"), nullptr);
    EXPECT_TRUE(bannerShowPending());
}

TEST_F(TitleTest, APackWithoutRegularChaptersUnlocksNothing) {
    // The last chapter counts as the extra one, so a single chapter leaves none regular. "All
    // cleared" would then be true of an empty set and the percentage would divide by zero;
    // expected are no unlock and "0".
    ChapterPack pack(1);
    launch(pack.dir());
    game->tap(kCentreX, kCentreY);
    EXPECT_EQ(node("1003"), nullptr);
    EXPECT_EQ(GameHarness::savedInt("A65SX021"), 0);
    EXPECT_EQ(label(TopScene::kTagStoryPercent), "0");
}

// --- banner ---------------------------------------------------------------------------------

TEST_F(TitleTest, TheBannerShowsHalfASecondAfterAPopupClosesUnlessHiddenMeanwhile) {
    launch();
    game->tap(kCentreX, kCentreY);
    // 0.45 s and 0.55 s after the tap lie on either side of the half-second delay, and so do the
    // 0.4 s and 0.55 s after the pop-up closes.
    game->runSeconds(0.45);
    EXPECT_EQ(bannerCalls(), "");
    game->runSeconds(0.1);
    EXPECT_EQ(bannerCalls(), "show"); // the menu's own show

    ASSERT_TRUE(tapTitleNode(*game, buttonPath(TopScene::kTagCompButton)));
    EXPECT_EQ(bannerCalls(), "hide");
    ASSERT_TRUE(tapTitleNode(*game, kPopupClosePath));
    EXPECT_TRUE(bannerShowPending());
    game->runSeconds(0.4);
    EXPECT_EQ(bannerCalls(), "");
    game->runSeconds(0.15);
    EXPECT_EQ(bannerCalls(), "show");
    EXPECT_FALSE(bannerShowPending());

    // Hidden again within the half second: the pending show is cancelled.
    ASSERT_TRUE(tapTitleNode(*game, buttonPath(TopScene::kTagCompButton)));
    ASSERT_TRUE(tapTitleNode(*game, kPopupClosePath));
    game->runSeconds(0.2);
    // Has to do two things: hide the banner now and stop the delayed show, which would otherwise
    // bring it back 0.3 s later.
    top()->bannerOff();
    EXPECT_FALSE(bannerShowPending());
    game->runSeconds(1);
    // One hide from opening the pop-up and one from bannerOff(), with no show after them although
    // the half second is long over.
    EXPECT_EQ(bannerCalls(), "hide hide");
}

// --- lifetime -------------------------------------------------------------------------------

TEST_F(TitleTest, ReturningAgainAndAgainKeepsNoObjects) {
    launch();
    game->tap(kCentreX, kCentreY);
    returnToTitle(kSceneStepMap);
    // The baseline is taken after one full return, once the interstitial's two seconds and the
    // banner's half second have passed, so that objects made once or still waiting do not count as
    // growth.
    game->runSeconds(3);
    const int64_t settled = GameHarness::liveRefs();
    for (int i = 0; i < 5; ++i) {
        returnToTitle(kSceneStepMap);
        ASSERT_TRUE(tapTitleNode(*game, buttonPath(TopScene::kTagCompButton)));
        ASSERT_TRUE(tapTitleNode(*game, kPopupClosePath));
        game->runSeconds(3);
    }
    // The comparison is exact: a single object kept per visit would leave the count 5 higher.
    EXPECT_EQ(GameHarness::liveRefs(), settled);
}

TEST_F(TitleTest, TheOldTitleIsDestroyedWhenReplaced) {
    launch();
    // Without this the CREATE line of the launch would satisfy the check below, even if no second
    // title were made.
    game->clearLog();
    returnToTitle(kSceneStepMap);
    // The old title may outlive the frame in which it is replaced, so two more frames pass before
    // its DELETE line is expected.
    game->runFrames(2);
    EXPECT_TRUE(game->logContains("TopScene CREATE"));
    EXPECT_TRUE(game->logContains("TopScene DELETE"));
}

} // namespace
