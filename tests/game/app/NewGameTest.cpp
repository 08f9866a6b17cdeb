// The first-launch set-up and what later launches leave alone.

#include "game/app/GameManager.h"
#include "game/data/ResoucesManager.h"
#include "game/data/SaveKeys.h"
#include "game/data/StorageManager.h"
#include "game/data/TextuerManager.h"
#include "tests/support/GameHarness.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace {

// A fixed clock start, so that saved times can be compared exactly.
constexpr int64_t kEpoch = 1767225600;

GameHarnessOptions fixture(const std::string& dir) {
    GameHarnessOptions options;
    options.contentDir = GameHarness::fixtureDir(dir);
    options.epoch = kEpoch;
    return options;
}

std::string key(const char* base, int index) {
    return saveKeyWithIndex(base, index);
}

/// Every write of the set-up, in order, on the basic fixture (3 chapters, 3 item slots).
std::vector<std::string> expectedFirstLaunchWrites() {
    // These keys are written once each, before the indexed ones. The whole list has 52 entries: 14
    // here, 9 per-chapter, 3 + 1 + 3 in the middle, 19 numbered from 1, and the last 3.
    std::vector<std::string> keys = {"A65SX020", "A65SX002", "A65SX004", "A65SX005", "A65SX024",
                                     "A65SX025", "A65SX026", "A65SX027", "A65SX023", "A65SX008",
                                     "A65SX009", "A65SX010", "A65SX019", "A65SX018"};
    // The three keys are interleaved by chapter: all of chapter 0 comes first, then chapter 1.
    // Three separate loops would give another order and fail the comparison.
    for (int i = 0; i < 3; ++i) {
        keys.push_back(key("A65SX011", i));
        keys.push_back(key("A65SX012", i));
        keys.push_back(key("A65SX013", i));
    }
    for (int t = 0; t < 3; ++t)
        keys.push_back(key("A65SX015", t));
    keys.push_back("A65SX016");
    for (int i = 0; i < 3; ++i)
        keys.push_back(key("A65SX007", i));
    // This index starts at 1 and includes 19; the default-values test checks that 0 and 20 are not
    // written.
    for (int p = 1; p <= 19; ++p)
        keys.push_back(key("A65SX014", p));
    keys.push_back("A65SX021");
    keys.push_back("A65SX022");
    // The marker that the set-up is complete. It has to stay last: written earlier, it would make
    // a half-finished set-up look done at the next launch.
    keys.push_back("A65SX001");
    return keys;
}

TEST(NewGame, FirstLaunchWritesEveryDefaultInOrderAndMarksTheSaveLast) {
    GameHarness game(fixture("game/data/basic"));
    std::vector<std::string> writes;
    // Installed before initGame so that the first write is caught as well. The observer sees keys
    // only; the values are checked in the next test.
    StorageManager::getInstance()->setWriteObserver([&](const std::string& k) { writes.push_back(k); });
    GameManager::getInstance()->initGame();
    EXPECT_EQ(writes, expectedFirstLaunchWrites());
}

TEST(NewGame, FirstLaunchDefaultValues) {
    GameHarness game(fixture("game/data/basic"));
    // The clock now stands at kEpoch + 0.5, and the times below must still equal kEpoch: the
    // fraction is dropped, not rounded up.
    game.sleep(0.5); // a fraction of a second does not reach the saved times
    GameManager::getInstance()->initGame();
    const int now = static_cast<int>(kEpoch);

    EXPECT_TRUE(game.savedBool("A65SX001"));
    EXPECT_EQ(game.savedInt("A65SX002"), 0);
    EXPECT_EQ(game.savedInt("A65SX004"), 0);
    EXPECT_EQ(game.savedInt("A65SX005"), 0);
    EXPECT_TRUE(game.savedBool("A65SX024"));
    EXPECT_DOUBLE_EQ(game.savedDouble("A65SX025"), 1.0);
    EXPECT_DOUBLE_EQ(game.savedDouble("A65SX026"), 1.0);
    EXPECT_DOUBLE_EQ(game.savedDouble("A65SX027"), 1.0);
    EXPECT_EQ(game.savedInt("A65SX023"), 0);
    EXPECT_EQ(game.savedInt("A65SX008"), now);
    EXPECT_EQ(game.savedInt("A65SX009"), now);
    EXPECT_EQ(game.savedInt("A65SX010"), now);
    EXPECT_EQ(game.savedInt("A65SX018"), 0);
    EXPECT_EQ(game.savedInt("A65SX019"), 0);
    EXPECT_EQ(game.savedString("A65SX020"), "");
    EXPECT_EQ(game.savedInt("A65SX016"), 0);
    // Slot i is ready i × item_recovery_start_time (20 s) after now + 5 s.
    EXPECT_EQ(game.savedInt("A65SX007_0"), now + 5);
    EXPECT_EQ(game.savedInt("A65SX007_1"), now + 25);
    EXPECT_EQ(game.savedInt("A65SX007_2"), now + 45);

    // Written as the zero they read as anyway: the keys exist.
    for (const char* base : {"A65SX011", "A65SX012", "A65SX013"})
        for (int c = 0; c < 3; ++c)
            EXPECT_TRUE(game.hasSaved(key(base, c))) << key(base, c);
    for (int p = 1; p <= 19; ++p)
        EXPECT_TRUE(game.hasSaved(key("A65SX014", p)));

    // Never written by the set-up.
    for (const std::string& k :
         {std::string("A65SX003"), std::string("A65SX006"), std::string("A65SX017"), key("A65SX014", 0),
          key("A65SX014", 20), key("A65SX011", 3), key("A65SX007", 3), key("A65SX015", 3)})
        EXPECT_FALSE(game.hasSaved(k)) << k;
    EXPECT_FALSE(ResoucesManager::getInstance()->getPictureFlag(0));
}

// An empty slot list must not stop the set-up: the completion marker is still written.
TEST(NewGame, WithNoItemSlotsNoSlotTimeIsWritten) {
    GameHarness game(fixture("game/app/no-items"));
    GameManager::getInstance()->initGame();
    EXPECT_TRUE(game.savedBool("A65SX001"));
    EXPECT_FALSE(game.hasSaved("A65SX007_0"));
}

TEST(NewGame, WithZeroSpacingEverySlotIsReadyFiveSecondsAfterLaunch) {
    GameHarness game(fixture("game/app/zero-spacing"));
    GameManager::getInstance()->initGame();
    // Slot i gets kEpoch + 5 + i × 0, the same second for all four slots. Index 4 is checked
    // afterwards to show that the loop ends at the slot count.
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(game.savedInt(key("A65SX007", i)), kEpoch + 5) << i;
    EXPECT_FALSE(game.hasSaved("A65SX007_4"));
}

TEST(NewGame, WithNoChaptersNoChapterKeyIsWritten) {
    GameHarness game(fixture("game/app/no-chapters"));
    GameManager::getInstance()->initGame();
    EXPECT_TRUE(game.savedBool("A65SX001"));
    // The chapter count is 0 here, so the check goes over each saved line instead of a few chosen
    // indexes. rfind with position 0 can match only at the start of the line, which makes it a
    // prefix test; a result of 0 would mean such a key exists.
    for (const std::string& line : game.saveLines()) {
        EXPECT_NE(line.rfind("A65SX011", 0), 0u) << line;
        EXPECT_NE(line.rfind("A65SX012", 0), 0u) << line;
        EXPECT_NE(line.rfind("A65SX013", 0), 0u) << line;
    }
    // The slot times do not depend on chapters: slot 1 is still ready at 5 + 1 × 20 = 25 seconds
    // after launch.
    EXPECT_EQ(game.savedInt("A65SX007_1"), kEpoch + 5 + 20);
}

TEST(NewGame, ALaterLaunchChangesNothingButTheMusicName) {
    GameHarness game(fixture("game/data/basic"));
    GameManager::getInstance()->initGame();
    // Some progress of a played game.
    auto* res = ResoucesManager::getInstance();
    // These values differ from the first-launch defaults, so a set-up that wrongly ran again would
    // show up in the comparison of saved lines.
    res->setSceneNumber(2);
    res->setSceneIndex(4);
    res->setExp(37);
    res->onSceneClear(0);
    res->setPictureFlag(3, true);
    res->setBgmName("stage2.mp3");
    // Taken before the kill, as the picture that the second launch has to leave intact.
    std::vector<std::string> before = game.saveLines();

    game.kill();
    // A day passes, so any start time written again would differ from the saved one.
    game.sleep(86400);
    std::vector<std::string> writes;
    // Set only now, so that the list holds the second launch's writes and none from the first
    // launch or the progress above.
    StorageManager::getInstance()->setWriteObserver([&](const std::string& k) { writes.push_back(k); });
    GameManager::getInstance()->initGame();

    EXPECT_EQ(writes, std::vector<std::string>{"A65SX020"});
    std::vector<std::string> after = game.saveLines();
    ASSERT_EQ(before.size(), after.size());
    for (size_t i = 0; i < before.size(); ++i) {
        // The space after the key is part of the match, so a longer key with the same beginning is
        // not taken for it. This line held "stage2.mp3" before and must now be empty; the others
        // must match exactly.
        if (before[i].rfind("A65SX020 ", 0) == 0) {
            EXPECT_EQ(game.savedString("A65SX020"), "");
        } else {
            EXPECT_EQ(before[i], after[i]);
        }
    }
}

TEST(NewGame, AnInterruptedSetUpRunsAgainInFull) {
    GameHarness game(fixture("game/data/basic"));
    // A first launch that died part-way: some keys written, the save not marked.
    auto* store = StorageManager::getInstance();
    // Written straight to the store, without initGame, so A65SX001 stays absent. Its absence is
    // what makes the next launch run the set-up.
    store->saveInt("A65SX002", 0);
    store->saveInt("A65SX005", 0);
    store->saveBool("A65SX024", true);
    store->saveDouble("A65SX025", 1.0);
    game.kill();

    game.sleep(100);
    std::vector<std::string> writes;
    StorageManager::getInstance()->setWriteObserver([&](const std::string& k) { writes.push_back(k); });
    GameManager::getInstance()->initGame();
    // The full list is expected, including the four keys already present: the set-up starts over
    // and does not fill in only what is missing.
    EXPECT_EQ(writes, expectedFirstLaunchWrites());
    // The start time belongs to the launch that completed, 100 seconds later, not to the
    // interrupted one.
    EXPECT_EQ(game.savedInt("A65SX008"), kEpoch + 100);
    EXPECT_TRUE(game.savedBool("A65SX001"));
}

TEST(NewGame, SheetsAreRegisteredOnEveryLaunch) {
    GameHarness game(fixture("game/data/basic"));
    GameManager::getInstance()->initGame();
    auto* textures = TextuerManager::getInstance();
    EXPECT_EQ(textures->getTexuerCount("images/image.plist"), 1);
    EXPECT_EQ(textures->getTexuerCount("images/characters/tex_chara.plist"), 1);
    EXPECT_EQ(textures->getTexuerCount("images/items/tex_item.plist"), 1);
}

TEST(NewGame, ResetGameStartsTheStoryOverAtAChapter) {
    GameHarness game(fixture("game/data/basic"));
    auto* res = ResoucesManager::getInstance();
    res->setSceneNumber(2);
    res->setSceneIndex(7);
    res->setExp(90);
    res->setItemCount(12);
    // The argument becomes the scene number, while the scene index and the experience go back to
    // 0. All three were set to other values above, so each reset is visible.
    GameManager::getInstance()->resetGame(1);
    EXPECT_EQ(res->getSceneNumber(), 1);
    EXPECT_EQ(res->getSceneIndex(), 0);
    EXPECT_EQ(res->getExp(), 0);
    EXPECT_EQ(res->getItemCount(), 12); // only the three story keys are touched
}

} // namespace
