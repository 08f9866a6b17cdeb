// Batches of saves: one durable commit per game step.

#include "game/data/StorageManager.h"
#include "engine/storage/UserDefault.h"
#include "tests/support/GameHarness.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Options for a store kept in a file, so that what was committed can be read back after a kill.
GameHarnessOptions onDisk() {
    GameHarnessOptions options;
    options.fileStore = true;
    return options;
}

TEST(StorageManagerBatch, SavesOfNestedBatchesAreOneCommitAtTheOutermostEnd) {
    GameHarness game(onDisk());
    auto* store = StorageManager::getInstance();
    int commits = 0;
    std::string seen;
    ht::UserDefault::getInstance()->setCommitListener([&] { ++commits; });
    store->setWriteObserver([&](const std::string& key) { seen += key + ";"; });
    {
        // A Batch lasts as long as its scope. The inner one closes at its own brace, while the
        // commit waits for this outer one to close.
        StorageManager::Batch step;
        store->saveInt("A65SX002", 3);
        {
            StorageManager::Batch inner;
            store->saveInt("A65SX004", 0);
            store->saveBool("A65SX013_3", true);
        }
        EXPECT_EQ(commits, 0) << "an inner Batch does not commit";
        store->saveInt("A65SX005", 0);
        store->saveString("A65SX020", "bgm");
        EXPECT_EQ(store->loadInt("A65SX002"), 3) << "reads see the pending value";
    }
    EXPECT_EQ(commits, 1);
    // The observer follows saves, not commits: five saves in call order, nested ones included,
    // against a single commit.
    EXPECT_EQ(seen, "A65SX002;A65SX004;A65SX013_3;A65SX005;A65SX020;");
    store->saveDouble("A65SX025", 0.5);
    EXPECT_EQ(commits, 2) << "a save outside a Batch is its own commit";
    // The listener holds a reference to the local counter, so it is detached before the process is
    // killed.
    ht::UserDefault::getInstance()->setCommitListener(nullptr);
    game.kill();
    store = StorageManager::getInstance();
    EXPECT_EQ(store->loadInt("A65SX002"), 3);
    EXPECT_TRUE(store->loadBool("A65SX013_3"));
    EXPECT_EQ(store->loadString("A65SX020"), "bgm");
    EXPECT_EQ(store->loadDouble("A65SX025"), 0.5);
}

TEST(StorageManagerBatch, AKillBeforeTheBatchEndsKeepsNoneOfItsSaves) {
    GameHarness game(onDisk());
    auto* store = StorageManager::getInstance();
    // These two saves are outside a Batch and so are committed at once. They are the values the
    // store must fall back to.
    store->saveInt("A65SX002", 1);
    store->saveInt("A65SX004", 9);
    {
        StorageManager::Batch step;
        store->saveInt("A65SX002", 2);
        store->saveInt("A65SX004", 0);
        // The kill comes while the Batch is still open, and the Batch object is destroyed only
        // afterwards. That late end must not write the pending 2 and 0 to disk.
        game.kill();
    }
    store = StorageManager::getInstance();
    EXPECT_EQ(store->loadInt("A65SX002"), 1);
    EXPECT_EQ(store->loadInt("A65SX004"), 9);
}

} // namespace
