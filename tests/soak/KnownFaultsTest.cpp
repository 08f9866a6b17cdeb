// Faults the play bot found, each reduced to a short driver script. They fail today and are
// disabled until their fix lands; run them with --gtest_also_run_disabled_tests. The play bot's
// CI run keeps away from them (BotOptions::avoidKnownFaults); tools/soak.sh does not.

#include "Simulator.h"

#include "engine/storage/UserDefault.h"
#include "game/data/SaveKeys.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

using ht::sim::SimOptions;
using ht::sim::Simulator;

namespace {

class KnownFaults : public ::testing::Test {
  protected:
    void SetUp() override {
        if (!Simulator::checkOptions(SimOptions{}).empty()) GTEST_SKIP() << "the demo pack is not built";
        sim = std::make_unique<Simulator>(SimOptions{}, out, err);
    }
    void TearDown() override { sim.reset(); }

    /// Runs script lines; the first failure fails the test with the driver's message.
    void run(const std::string& script) {
        std::istringstream in(script);
        std::string line;
        while (std::getline(in, line)) {
            ASSERT_TRUE(sim->runLine(line)) << line << ": " << sim->lastError();
        }
    }

    /// A saved game (the first launch's set-up) moved to a chapter, row and experience, as a
    /// player who got there would have it; the app is not running afterwards.
    void progress(int chapter, int row, int exp) {
        run("launch\nkill");
        ht::UserDefault* store = ht::UserDefault::getInstance();
        store->setIntegerForKey(kKeySceneNumber, chapter);
        store->setIntegerForKey(kKeySceneIndex, row);
        store->setIntegerForKey(kKeyExp, exp);
        for (int c = 0; c <= chapter; ++c) {
            store->setBoolForKey(saveKeyWithIndex(kKeySceneStart, c).c_str(), true);
            if (c < chapter) store->setBoolForKey(saveKeyWithIndex(kKeySceneClear, c).c_str(), true);
        }
        store->setBoolForKey(saveKeyWithIndex(kKeyTutorialFlag, 0).c_str(), true);
        store->setBoolForKey(saveKeyWithIndex(kKeyTutorialFlag, 2).c_str(), true);
        store->close();
    }

    /// Launch, the title's tap and Start, and the home scene's 2-second entry.
    static constexpr const char* kToHome = "launch\n"
                                           "wait 3.5\n"
                                           "tap 320 300\n"
                                           "wait 1\n"
                                           "tap-node TopScene/1005/1010\n"
                                           "wait 3\n"
                                           "expect-scene GameScene\n";

    std::ostringstream out, err;
    std::unique_ptr<Simulator> sim;
};

// The driver's kill runs game code. Director::reset() (engine/director/Director.cpp), which the
// kill uses to empty the engine, finishes a running transition through releaseScenes(), and that
// calls onEnterTransitionDidFinish() on the scene coming in: a home scene then starts its story
// (GameScene::checkEvent -> SinarioLayer::pageSetup) and saves a row index that no killed process
// could have written. A kill must end the process without running any of its callbacks.
TEST_F(KnownFaults, DISABLED_AKillDuringATransitionRunsNoGameCode) {
    run("launch\n"
        "wait 3.5\n"
        "tap 320 300\n"
        "wait 1\n"
        // Start: the home scene comes in with a 2-second tiled fade.
        "tap-node TopScene/1005/1010\n"
        "wait 1\n"
        "expect-save A65SX004 0\n"
        "kill\n"
        "expect-save A65SX004 0\n");
}

// A kill in the ten seconds between a choice and the chapter change loses the choice. The
// choice saves the row after its two rows (the script's end) and sends "W1A5IQKK007" with the
// chosen chapter (SinarioLayer::selectChoice); the chapter number is saved only when the loading
// screen ends (GameScene::sceneChange2). The next launch finds the script's end and takes the
// chapter from the last row's "nextstage" (SinarioLayer::endOfChapter): always the second option.
TEST_F(KnownFaults, DISABLED_AKillBetweenAChoiceAndTheNextChapterKeepsTheChoice) {
    // Chapter 7 ends in the choice of rows 6 and 7: chapter 9 or chapter 10.
    progress(7, 6, 60);
    run(kToHome);
    run("wait 3\n"
        "expect-node GameScene/1002/1003 visible=true\n"
        "tap-node GameScene/1002/1003/1012\n"
        "wait 3\n"
        "kill\n");
    run(kToHome);
    run("wait 15\n"
        "expect-save A65SX002 9\n");
}

// The text-box page's advance button stays enabled after its release. When the step it runs
// starts an illustration, a second release runs another step at once: the next row's threshold
// is not met, so the page closes and the dimmer goes (SinarioLayer::onTextBoxButton), while the
// illustration still slides with its own step to come when it leaves. The home scene is playable
// meanwhile; filling the gauge builds the next page, and then the illustration's step puts the
// choice up over that page before it has opened. After the choice the page still opens (its
// delayed opening runs regardless) and its advance button runs a step past the choice, which
// ends the chapter a second time with the last row's "nextstage": two chapter changes, and the
// player lands in the chapter of the option not taken.
TEST_F(KnownFaults, DISABLED_ADoubleTapOnTheAdvanceButtonDoesNotOverrideTheChoice) {
    // Chapter 7: row 3 a text-box page at 30, row 4 an illustration at 30, row 5 a text-box page
    // at the full gauge (60), rows 6 and 7 the choice of chapter 9 or chapter 10.
    progress(7, 3, 30);
    run(kToHome);
    run("wait 6\n"
        "expect-node GameScene/1002/1004/1002/1011 visible=true enabled=true\n"
        "tap-node GameScene/1002/1004/1002/1011\n"
        "frames 6\n"
        "expect-node GameScene/1002/1014\n"
        // The second release, while the illustration slides in.
        "tap-node GameScene/1002/1004/1002/1011\n"
        "wait 3.2\n"
        // Items fill the gauge just before the illustration leaves.
        "tap-node GameScene/1001/1000\n"
        "tap-node GameScene/1001/1001\n"
        "tap-node GameScene/1001/1002\n"
        "tap-node GameScene/1001/1003\n"
        "tap-node GameScene/1001/1004\n"
        "expect-save A65SX005 60\n"
        "wait 0.8\n"
        "expect-node GameScene/1002/1003 visible=true\n"
        "tap-node GameScene/1002/1003/1012\n"
        "expect-save A65SX004 8\n"
        "wait 6\n"
        // The page behind the choice has opened and typed by now; a player reads it and goes on.
        "tap-node GameScene/1002/1004/1002/1011\n"
        "wait 25\n"
        "expect-save A65SX002 9\n");
}

} // namespace
