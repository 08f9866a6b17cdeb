/*
 * Exercises the key-value store and the sprite-sheet registry through their singletons, each test
 * inside its own GameHarness. The storage tests write with typed save calls and read back with the
 * matching loads, in one case across a kill so that the values must come from disk. The sheet
 * tests compare the registration count kept by the manager with the frames held by the shared
 * sprite frame cache. A singleton is fetched after the harness exists and fetched again after a
 * kill, since the earlier pointer belongs to the ended process.
 */
#include "engine/resource/SpriteFrameCache.h"
#include "game/data/StorageManager.h"
#include "game/data/TextuerManager.h"
#include "tests/support/GameHarness.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(StorageManager, NeverWrittenKeysReadAsZeroByType) {
    GameHarness game;
    auto* store = StorageManager::getInstance();
    EXPECT_EQ(store->loadInt("A65SX099"), 0);
    EXPECT_EQ(store->loadDouble("A65SX099"), 0.0);
    EXPECT_FALSE(store->loadBool("A65SX099"));
    EXPECT_EQ(store->loadString("A65SX099"), "");
}

TEST(StorageManager, ValuesRoundTripAndSurviveAKillOnDisk) {
    GameHarnessOptions options;
    options.fileStore = true;
    GameHarness game(options);
    auto* store = StorageManager::getInstance();
    // The smallest int is spelled as a subtraction because 2147483648 does not fit an int, so
    // negating that literal would give a wider type.
    store->saveInt("i", -2147483647 - 1);
    // 0.1 has no exact binary form, so the exact comparison after the kill passes only if the
    // stored form brings back the same double.
    store->saveDouble("d", 0.1);
    store->saveBool("b", true);
    store->saveString("s", "日本語のテキスト😀\n2行目");
    game.kill(); // closes the file; the next process reads it back
    store = StorageManager::getInstance();
    EXPECT_EQ(store->loadInt("i"), -2147483647 - 1);
    EXPECT_EQ(store->loadDouble("d"), 0.1);
    EXPECT_TRUE(store->loadBool("b"));
    EXPECT_EQ(store->loadString("s"), "日本語のテキスト😀\n2行目");
}

TEST(StorageManager, TheWriteObserverSeesEveryKeyInOrder) {
    GameHarness game;
    std::string seen;
    StorageManager::getInstance()->setWriteObserver([&](const std::string& key) { seen += key + ";"; });
    StorageManager::getInstance()->saveInt("a", 1);
    StorageManager::getInstance()->saveBool("b", false);
    StorageManager::getInstance()->saveString("c", "");
    // Key "a" is written again with another type and is reported again: the observer gets one call
    // per save, without merging repeated keys.
    StorageManager::getInstance()->saveDouble("a", 2);
    EXPECT_EQ(seen, "a;b;c;a;");
}

TEST(TextuerManager, ASheetRegisteredTwiceLoadsOnce) {
    GameHarnessOptions options;
    options.contentDir = GameHarness::fixtureDir("game/data/sheets");
    GameHarness game(options);
    auto* textures = TextuerManager::getInstance();
    auto* cache = ht::SpriteFrameCache::getInstance();
    EXPECT_EQ(textures->getTexuerCount("images/tiny.plist"), 0);

    textures->addTexuer("images/tiny.plist");
    EXPECT_TRUE(cache->isPlistLoaded("images/tiny.plist"));
    ASSERT_NE(cache->getSpriteFrameByName("left.png"), nullptr);
    // Dropping the frames shows whether a second registration loads the list again.
    cache->removeAll();
    textures->addTexuer("images/tiny.plist");
    // Still null, so the second registration only raised the count to 2 and did not refill the
    // emptied cache.
    EXPECT_EQ(cache->getSpriteFrameByName("left.png"), nullptr);
    EXPECT_EQ(textures->getTexuerCount("images/tiny.plist"), 2);
}

TEST(TextuerManager, AMissingListIsReportedOnceAndCountsAsRegistered) {
    GameHarnessOptions options;
    options.contentDir = GameHarness::fixtureDir("game/data/sheets");
    GameHarness game(options);
    auto* textures = TextuerManager::getInstance();
    textures->addTexuer("images/none.plist");
    const size_t linesAfterFirst = game.log().lines().size();
    EXPECT_GE(linesAfterFirst, 1u);
    textures->addTexuer("images/none.plist");
    EXPECT_EQ(game.log().lines().size(), linesAfterFirst);
    EXPECT_EQ(textures->getTexuerCount("images/none.plist"), 2);
}

TEST(Singletons, AFreshProcessForgetsThem) {
    GameHarness game;
    TextuerManager* first = TextuerManager::getInstance();
    first->addTexuer("images/none.plist");
    game.kill();
    EXPECT_EQ(TextuerManager::getInstance()->getTexuerCount("images/none.plist"), 0);
}

} // namespace
