// What the play bot (and the scenario fuzzer) found, each reduced to a short driver script that
// failed before its fix.

#include "Simulator.h"

#include "engine/director/Director.h"
#include "engine/event/EventDispatcher.h"
#include "engine/event/EventListenerTouchOneByOne.h"
#include "engine/storage/UserDefault.h"
#include "game/data/SaveKeys.h"
#include "tests/support/ContentOverlay.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

using ht::sim::SimOptions;
using ht::sim::Simulator;

namespace {

class BotFindings : public ::testing::Test {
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

    /// Plays another content pack from now on (a fresh simulator).
    void useContent(const std::string& dir) {
        sim.reset();
        SimOptions options;
        options.contentDir = dir;
        sim = std::make_unique<Simulator>(options, out, err);
    }

    std::ostringstream out, err;
    std::unique_ptr<Simulator> sim;
};

// A kill during a scene transition ends the process without running any of its callbacks: the
// engine's reset must not finish the transition and hand the incoming scene over (a home scene
// coming in would start its story and save a row index no killed process could have written).
TEST_F(BotFindings, AKillDuringATransitionRunsNoGameCode) {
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

// A kill in the ten seconds between a choice and the chapter change (the chapter chosen is saved
// only when the loading screen ends) must not decide for the player: the next launch asks again,
// instead of reading the script's last row, which is always the second option.
TEST_F(BotFindings, AKillBetweenAChoiceAndTheNextChapterAsksAgain) {
    // Chapter 7 ends in the choice of rows 6 and 7: chapter 9 or chapter 10.
    progress(7, 6, 60);
    run(kToHome);
    run("wait 3\n"
        "expect-node GameScene/1002/1003 visible=true\n"
        "tap-node GameScene/1002/1003/1012\n"
        "wait 3\n"
        "kill\n");
    run(kToHome);
    run("wait 3\n"
        "expect-save A65SX002 7\n"
        "expect-node GameScene/1002/1003 visible=true\n"
        "tap-node GameScene/1002/1003/1012\n"
        "wait 15\n"
        "expect-save A65SX002 9\n");
}

// A second release of a text-box page's advance button, while the illustration its first release
// started still slides, used to run another step at once: the page closed, the dimmer went, the
// home scene could be played under the illustration, and the steps that followed put a choice up
// over a page that had not opened yet, whose advance button then ended the chapter a second time
// with the other option. The second release now waits for the illustration.
TEST_F(BotFindings, ASecondAdvanceTapDuringAnIllustrationWaitsForIt) {
    // Chapter 7: row 3 a text-box page at 30, row 4 an illustration at 30, row 5 a text-box page
    // at the full gauge (60), rows 6 and 7 the choice of chapter 9 or chapter 10.
    progress(7, 3, 30);
    run(kToHome);
    run("wait 6\n"
        "expect-node GameScene/1002/1004/1002/1011 visible=true enabled=true\n"
        "tap-node GameScene/1002/1004/1002/1011\n"
        "frames 6\n"
        "expect-node GameScene/1002/1014\n"
        "tap-node GameScene/1002/1004/1002/1011\n"
        "wait 1\n"
        // Under the illustration the home scene is not playable.
        "tap-node GameScene/1001/1000\n"
        "tap-node GameScene/1001/1001\n"
        "expect-save A65SX005 30\n"
        "expect-save A65SX004 5\n"
        // The illustration leaves; row 5 needs the full gauge, so the home scene comes back.
        "wait 8\n"
        "expect-no-node GameScene/1002/1014\n"
        "tap-node GameScene/1001/1000\n"
        "tap-node GameScene/1001/1001\n"
        "tap-node GameScene/1001/1002\n"
        "tap-node GameScene/1001/1003\n"
        "tap-node GameScene/1001/1004\n"
        "expect-save A65SX005 60\n"
        // Row 5 opens after the full gauge's clearing of the scene, types, and leads to the choice.
        "wait 8\n"
        "tap-node GameScene/1002/1004/1002/1011\n"
        "wait 2\n"
        "expect-node GameScene/1002/1003 visible=true\n"
        "tap-node GameScene/1002/1003/1012\n"
        "wait 25\n"
        "expect-save A65SX002 9\n");
}

// A text-box page closed by its advance button fades out over 1.5 seconds and only then switches
// the dimmer, the black layer and the box off (SinarioLayer::onTextBoxButton, its closing
// sequence). When a new step starts within those 1.5 seconds (the gauge fills at once, and an
// illustration is due), the closing sequence still runs and switches off the dimmer the new step
// has just put up: the home scene is playable under the sliding illustration, an item collected
// then runs another step that puts the choice up at once, and when the illustration leaves, its
// own step (now past the answered choice) asks the choice again over the loading screen; a
// second answer changes the chapter a second time. A page's closing must not undo a later step.
TEST_F(BotFindings, APageClosingAsANewStepStartsLeavesTheNewStepsDimmerOn) {
    // Chapter 3: row 3 a text-box page at 30, row 4 the illustration at the full gauge (60),
    // rows 5 and 6 the choice of chapter 4 or chapter 5.
    progress(3, 3, 30);
    run(kToHome);
    run("wait 10\n"
        "expect-node GameScene/1002/1004/1002/1011 visible=true enabled=true\n"
        // Close the page: row 4 needs the full gauge, so the page fades out.
        "tap-node GameScene/1002/1004/1002/1011\n"
        "frames 6\n"
        // The gauge fills during the fade: the illustration starts.
        "tap-node GameScene/1001/1000\n"
        "tap-node GameScene/1001/1001\n"
        "tap-node GameScene/1001/1002\n"
        "tap-node GameScene/1001/1003\n"
        "expect-save A65SX005 60\n"
        "expect-node GameScene/1002/1014\n"
        // The old page's fade ends while the illustration slides.
        "wait 1.6\n"
        "expect-node GameScene/1002/1014\n"
        "expect-node GameScene/1002/1000 visible=true\n"
        "tap-node GameScene/1001/1004\n"
        "expect-node GameScene/1002/1003 visible=false\n");
}

// A page's closing can also hide the page of the step that began during it: the last page of
// chapter 22, a black page with the full-gauge opening, is built (and its row saved as passed)
// while the text-box page before it fades out; the closing then switches the black layer off
// (popupBlackEnable(false) in SinarioLayer::onTextBoxButton's closing sequence). The page is never
// seen, the home scene is playable with the script's end saved, and the next item ends the story.
TEST_F(BotFindings, APageClosingAsANewStepStartsDoesNotHideTheNewPage) {
    // Chapter 22: row 2 a text-box page at 30, row 3 a sound at 30, row 4 the last page, black,
    // at the full gauge (60), then the ending "end2".
    progress(22, 2, 30);
    run(kToHome);
    run("wait 10\n"
        "expect-node GameScene/1002/1004/1002/1011 visible=true enabled=true\n"
        "tap-node GameScene/1002/1004/1002/1011\n"
        "frames 6\n"
        "tap-node GameScene/1001/1000\n"
        "tap-node GameScene/1001/1001\n"
        "tap-node GameScene/1001/1002\n"
        "tap-node GameScene/1001/1003\n"
        "expect-save A65SX005 60\n"
        "expect-save A65SX004 5\n"
        // The black page's opening takes 4.5 s; after it the page is on screen.
        "wait 6\n"
        "expect-node GameScene/1002/1016 visible=true opacity=255\n");
}

// An item tapped as the story reaches an ending leaks. The item's touch handler sends
// "W1A5IQKK006"; handling it can run the story to its ending, which frees the home scene's layers
// (GameScene::freeScene) while the handler is still running; the handler then starts the item's
// collection (ItemSprite::tapAction) on an item already removed with cleanup. That action is never
// run nor removed, the action manager keeps the item alive, and the item keeps its touch listener
// registered: the title after the ending has one touch listener more than its four buttons. A
// handler must not start actions on a node that has left the scene.
TEST_F(BotFindings, AnItemTappedAsTheStoryEndsLeavesNoListenerBehind) {
    // A pack whose chapter 22 ends right after its gauge fills, with no page between: the item
    // that fills the gauge ends the story within its own touch.
    ContentOverlay pack;
    ASSERT_TRUE(pack.editList("lists/db_message_parameter.plist", [](ht::ValueMap& root) {
        ht::ValueVector& rows = root["message"].asValueMap()["stage_22"].asValueVector();
        ht::ValueMap last = rows.back().asValueMap();
        last["text"] = ht::Value("effect_se_sparkle");
        last["dispmode"] = ht::Value(0);
        rows.back() = ht::Value(last);
    }));
    useContent(pack.dir());
    progress(22, 4, 50);
    run(kToHome);
    run("wait 10\n"
        "tap-node GameScene/1001/1000\n"
        "expect-node GameScene/1002/EndingLayer\n"
        "wait 7\n"
        "tap-node GameScene/1002/EndingLayer/1001/1002\n"
        "wait 6\n"
        "expect-scene TopScene\n"
        "expect-no-node TopScene/1003\n");
    ht::EventDispatcher* dispatcher = ht::Director::getInstance()->getEventDispatcher();
    EXPECT_EQ(dispatcher->getListenerCount(ht::EventListenerTouchOneByOne::LISTENER_ID), 4u)
        << "the four menu buttons' listeners and no other";
    sim.reset(); // before the pack goes
}

// An illustration after a text-box page, followed by a row that waits for experience: the page
// used to stay on screen, its advance button enabled, over the undimmed home scene; it now closes
// as it does when its own button finds nothing more to show.
TEST_F(BotFindings, APageLeftUnderAnIllustrationClosesWhenTheStoryWaits) {
    // Chapter 7: row 3 a text-box page at 30, row 4 an illustration at 30, row 5 a page at 60.
    progress(7, 3, 30);
    run(kToHome);
    run("wait 6\n"
        "tap-node GameScene/1002/1004/1002/1011\n"
        "wait 1\n"
        "expect-node GameScene/1002/1014\n"
        "wait 7\n"
        "expect-no-node GameScene/1002/1014\n"
        "expect-node GameScene/1002/1000 visible=false\n"
        "expect-node GameScene/1002/1004 visible=false\n"
        "expect-save A65SX004 5\n");
}

// A choice whose rows are marked for the book pages only ("disp" 1) is stepped over like any other
// such row: the chapter ends as its last row says. It used to be asked anyway, the saved row moved
// back to it.
TEST_F(BotFindings, AChoiceMarkedForTheBookOnlyIsNotAsked) {
    ContentOverlay pack;
    ASSERT_TRUE(pack.editList("lists/db_message_parameter.plist", [](ht::ValueMap& root) {
        ht::ValueVector& rows = root["message"].asValueMap()["stage_7"].asValueVector();
        for (size_t i = rows.size() - 2; i < rows.size(); ++i) {
            ht::ValueMap row = rows[i].asValueMap();
            row["disp"] = ht::Value(1);
            rows[i] = ht::Value(row);
        }
    }));
    useContent(pack.dir());
    progress(7, 6, 60);
    run(kToHome);
    run("wait 3\n"
        "expect-node GameScene/1002/1003 visible=false\n"
        "wait 15\n"
        "expect-save A65SX002 10\n");
    sim.reset(); // before the pack goes
}

// A kill in the 0.3 s between an item's tap and its vanishing used to find the item ready again at
// the next launch (the experience and the count were saved at the tap, the slot's ready time only
// when it vanished): the slot's ready time is saved with the tap.
TEST_F(BotFindings, AKillRightAfterAnItemsTapDoesNotBringItBack) {
    // Chapter 7's row 3 waits for 30: the home scene is playable.
    progress(7, 3, 0);
    run(kToHome);
    run("wait 10\n"
        "expect-node GameScene/1001/1000 visible=true\n"
        "tap-node GameScene/1001/1000\n"
        "frames 6\n"
        "kill\n");
    ht::UserDefault* store = ht::UserDefault::getInstance();
    EXPECT_EQ(store->getIntegerForKey(kKeyExp), 10);
    // The tap took the top-most item under the point: one slot, whichever, is not ready.
    int waiting = 0;
    for (int slot = 0; slot < 5; ++slot) {
        if (store->getIntegerForKey(saveKeyWithIndex(kKeyItemResultTime, slot).c_str()) > sim->now())
            ++waiting;
    }
    EXPECT_EQ(waiting, 1);
    store->close();
}

// Saved progress out of its range is a damaged value, read as the fallback that keeps the rest of
// the progress, with one log line naming the key and the value. A row index of the smallest int
// (found by the scenario fuzzer, tests/fuzz/crashes/scenario/saved-row-index-int-min.bin) used to
// overflow the end-of-chapter step (`index - 1`), blame the pack for row stage_4[-2147483649],
// send the player back to chapter 0 and mark chapter 4 cleared.
TEST_F(BotFindings, DamagedSavedProgressIsReadAsItsFallback) {
    struct Case {
        const char* key;
        int value;
    };
    const Case cases[] = {
        {"A65SX004", -2147483647 - 1},
        {"A65SX004", -6},
        {"A65SX004", 5000},
        {"A65SX005", -30},
        // Chapter 4 is the last chapter started and not cleared: the player goes on there.
        {"A65SX002", 9999},
        {"A65SX002", -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.key) + " = " + std::to_string(c.value));
        sim.reset();
        sim = std::make_unique<Simulator>(SimOptions{}, out, err);
        progress(4, 0, 0);
        ht::UserDefault::getInstance()->setIntegerForKey(c.key, c.value);
        ht::UserDefault::getInstance()->close();
        run(kToHome);
        run("wait 15\n"
            "expect-log damaged saved value: " +
            std::string(c.key) + " = " + std::to_string(c.value) +
            "\n"
            "expect-no-log content error\n"
            "expect-save A65SX002 4\n"
            "expect-save A65SX011_4 false\n");
        ht::UserDefault* store = ht::UserDefault::getInstance();
        EXPECT_GE(store->getIntegerForKey(kKeySceneIndex), 0);
        EXPECT_LE(store->getIntegerForKey(kKeySceneIndex), 2) << "the chapter starts over";
        EXPECT_GE(store->getIntegerForKey(kKeyExp), 0);
    }
}

} // namespace
