// The parameter database and the launch on the built demo pack: every value the game reads is
// there (no content error is logged).

#include "game/app/GameManager.h"
#include "game/data/ResoucesManager.h"
#include "game/data/SaveKeys.h"
#include "tests/support/GameHarness.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Runs the built demo pack through the parameter getters, a first launch and a trip to the
// background. The getters report a bad lookup in the log and return a fallback, so many results
// are dropped here: the call is the test, and contentErrors decides at the end. The macro has to
// stand directly in a test body, ahead of the harness, because GTEST_SKIP returns from the
// function it is written in.
#define REQUIRE_DEMO_PACK()                                                                                  \
    if (!GameHarness::demoContentAvailable())                                                                \
    GTEST_SKIP() << "demo pack not built at " << GameHarness::demoContentDir()

// Joins the matching lines into one text, so that a failed comparison with "" prints each
// offending line.
std::string contentErrors(const GameHarness& game) {
    std::string out;
    for (const std::string& line : game.log().lines())
        if (line.find("content error") != std::string::npos) out += line + "\n";
    return out;
}

TEST(DemoPack, EveryGetterReadsWithoutAContentError) {
    REQUIRE_DEMO_PACK();
    GameHarness game;
    auto* res = ResoucesManager::getInstance();
    const int chapters = res->getSceneCount();
    // Without this check a pack with no chapters would skip the loop and pass unnoticed.
    EXPECT_GT(chapters, 0);
    for (int c = 0; c < chapters; ++c) {
        // A bare call means that any value is accepted, zero or empty included, as long as the
        // lookup logs nothing.
        res->getSceneExp(c);
        EXPECT_GT(res->getSceneMaxExp(c), 0) << c;
        EXPECT_FALSE(res->getSceneStagemName(c).empty()) << c;
        res->getSceneStagemName2(c);
        res->getSceneBgmName(c);
        res->getSceneExBgmName(c);
        EXPECT_GT(res->getSenerioSize(c), 0) << c;
        for (int frame = 0; frame < 4; ++frame)
            res->getCharaAnimeFileName(c, frame);
        res->getSnsImage(c);
        // The background depends on the saved row as well as the experience. Storing the script's
        // end and asking at the maximum experience leaves no row held back, so this must come
        // before the background call.
        res->setSceneIndex(res->getSenerioSize(c));
        EXPECT_FALSE(res->getSceneBackGroundName(c, res->getSceneMaxExp(c)).empty()) << c;
    }
    // The loop left a row in the saved progress; this puts it back to the start.
    res->setSceneIndex(0);
    res->getRecoveySec();
    res->getTweetSec();
    res->getMovieSec();
    res->getRecoveryText();
    EXPECT_GT(res->getItemMax(), 0);
    res->getItemTime();
    res->getItemStartTime();
    res->getTwitterText();
    res->getReviewText();
    // Button and reminder numbers count from 1, tutorial numbers from 0, hence the different loop
    // bounds.
    for (int i = 1; i <= 3; ++i)
        res->getReviewButtonText(i);
    for (int i = 0; i < 3; ++i)
        res->getTutorialText(i);
    for (int i = 1; i <= 10; ++i)
        res->getPushLoginText(i);
    res->getPushTweetText();
    res->getPushIconText();
    res->getReviewUrl();
    res->getAppUrl();
    res->getRetryText();
    res->getRetryButtonText1();
    res->getRetryButtonText2();
    res->getLastStageText();
    res->getEndingFirstText();
    res->getFirstGameText();
    for (const char* key : {"txt_exstage1", "txt_exstage2", "txt_book_info"})
        res->getExText(key);
    EXPECT_EQ(contentErrors(game), "");
}

TEST(DemoPack, LaunchesAndRunsTheFirstSecondsCleanly) {
    REQUIRE_DEMO_PACK();
    GameHarness game;
    ASSERT_TRUE(game.launch());
    game.runSeconds(5);
    EXPECT_NE(game.scene(), nullptr);
    EXPECT_TRUE(game.savedBool("A65SX001"));
    const int chapters = ResoucesManager::getInstance()->getSceneCount();
    // The launch writes a furthest row for the chapters of the pack and stops there: with 3
    // chapters, A65SX012_2 exists and A65SX012_3 does not.
    EXPECT_TRUE(game.hasSaved(saveKeyWithIndex("A65SX012", chapters - 1)));
    EXPECT_FALSE(game.hasSaved(saveKeyWithIndex("A65SX012", chapters)));
    EXPECT_EQ(contentErrors(game), "");
}

TEST(DemoPack, BackgroundAndForegroundAroundTheTitle) {
    REQUIRE_DEMO_PACK();
    GameHarness game;
    ASSERT_TRUE(game.launch());
    game.runSeconds(1);
    game.background();
    game.sleep(3600);
    game.foreground();
    game.runSeconds(1);
    // Only the survival of a scene is checked here; the log is not read.
    EXPECT_NE(game.scene(), nullptr);
}

} // namespace
