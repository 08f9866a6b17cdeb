// Plays chapters of the demo pack in the real home scene, as a player would: collect items,
// release every advance button that comes up, choose a way, until the chapter changes or an
// ending offers its button.

#include "tests/game/scenario/Autoplayer.h"

#include <gtest/gtest.h>

namespace {

TEST(DemoPlaythrough, OpeningChapterLeadsToChapterOne) {
    if (!GameHarness::demoContentAvailable()) GTEST_SKIP() << "the demo content pack is not built";
    GameHarness game;
    Autoplayer player(game);
    player.start(0, 0, 0);
    const int rows = ResoucesManager::getInstance()->getSenerioSize(0);

    // The cap of 600 steps, about 300 seconds of game time, makes a stuck chapter fail the checks
    // below instead of looping forever.
    for (int i = 0; i < 600 && ResoucesManager::getInstance()->getSceneNumber() == 0; ++i)
        player.step(1);

    auto* res = ResoucesManager::getInstance();
    EXPECT_EQ(res->getSceneNumber(), 1);
    EXPECT_EQ(res->getSceneIndex(), 0);
    EXPECT_EQ(res->getExp(), 0);
    EXPECT_EQ(res->getSceneClearIndex(0), rows) << "every row of the opening was reached";
    EXPECT_TRUE(res->isSceneClear(0));
    // Lower bounds only: the counters go up per tap made, and their exact number depends on how
    // the run unfolds.
    EXPECT_GE(player.pages, 5);
    EXPECT_GE(player.items, 3);
}

TEST(DemoPlaythrough, ChapterThirteenEndsInTheFirstEnding) {
    if (!GameHarness::demoContentAvailable()) GTEST_SKIP() << "the demo content pack is not built";
    GameHarness game;
    Autoplayer player(game);
    player.start(13, 0, 0);

    // Watches for the ending layer instead of a new chapter number, because this script finishes
    // in an ending and the number is checked only later.
    for (int i = 0; i < 600 && player.ending() == nullptr; ++i)
        player.step(1);
    // Fatal on purpose, since ending() is dereferenced below.
    ASSERT_NE(player.ending(), nullptr);
    auto* res = ResoucesManager::getInstance();
    EXPECT_TRUE(res->getPictureFlag(17));
    EXPECT_TRUE(res->isSceneClear(13));
    EXPECT_EQ(res->getSceneClearIndex(13), res->getSenerioSize(13));

    // The ending needs this time before its button is looked up; fetched straight after the loop,
    // the button might not exist yet.
    game.runSeconds(6.5);
    EXPECT_EQ(res->getSceneNumber(), 1) << "the story starts over";
    ht::Node* button =
        player.ending()->getChildByTag(EndingLayer::kTagPicture)->getChildByTag(EndingLayer::kTagButton);
    ASSERT_NE(button, nullptr);
    const ht::Vec2 p = GameHarness::worldCentre(button);
    game.tap(p.x, p.y);
    // Leaves time for the tap to take effect before the ending flag and the next scene are read.
    game.runSeconds(2.5);
    EXPECT_EQ(res->getEndingFirst(), 1);
    EXPECT_EQ(GameManager::getInstance()->getNextScene(), kSceneStepTitleSkip);
}

TEST(DemoPlaythrough, ChoiceInChapterEightLeadsToTheChosenChapter) {
    if (!GameHarness::demoContentAvailable()) GTEST_SKIP() << "the demo content pack is not built";
    GameHarness game;
    Autoplayer player(game);
    player.start(8, 0, 0);

    // Option 2 is passed on every step but matters only when the choice comes up; the loop ends
    // once the saved chapter is no longer 8.
    for (int i = 0; i < 600 && ResoucesManager::getInstance()->getSceneNumber() == 8; ++i)
        player.step(2);
    auto* res = ResoucesManager::getInstance();
    EXPECT_EQ(res->getSceneNumber(), 13) << "the second option";
    EXPECT_TRUE(res->isSceneStart(13));
    // A choice takes two rows of the script, and picking one way must count both, otherwise the
    // saved index would stop short of the script's size.
    EXPECT_EQ(res->getSceneClearIndex(8), res->getSenerioSize(8)) << "past both rows of the choice";
}

} // namespace
