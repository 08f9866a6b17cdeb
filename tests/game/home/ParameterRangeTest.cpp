// Counts and times of the parameter lists far outside any real pack: the game holds each to its
// range with one log line, and its arithmetic on them (the first launch's slots, a collection,
// the recovery, tweet and video timers, experience) stays exact. Run it under the sanitizer
// build, where an overflow stops the test.

#include "HomeSupport.h"

#include "engine/event/EventDispatcher.h"
#include "game/app/GameEvents.h"
#include "game/home/ItemLayer.h"
#include "game/home/ItemSprite.h"

#include <gtest/gtest.h>

#include <climits>

namespace {

void send(const char* event) {
    ht::Director::getInstance()->getEventDispatcher()->dispatchCustomEvent(event, nullptr);
}

TEST(ParameterRange, ValuesBeyondTheirRangesAreClampedOnceAndNothingOverflows) {
    if (!GameHarness::demoContentAvailable()) GTEST_SKIP() << "demo pack not built";
    ContentOverlay pack;
    for (const char* key : {"max_item", "item_recovery_time", "item_recovery_start_time",
                            "flower_recovery_time", "tweet_recovery_time", "movie_recovery_time"})
        ASSERT_TRUE(pack.setGameValue(key, ht::Value(INT_MAX)));
    ASSERT_TRUE(pack.setStageValue(0, "exp", ht::Value(INT_MAX)));
    ASSERT_TRUE(pack.setStageValue(0, "maxexp", ht::Value(INT_MAX)));
    GameHarnessOptions options;
    options.contentDir = pack.dir();
    GameHarness game(options);
    ht::DesktopHost::install();
    // 2,147,483,647 slots made the first launch write for hours; 100 are written.
    ASSERT_TRUE(game.launch());
    game.runFrames(1);
    auto* rm = ResoucesManager::getInstance();
    const int launched = static_cast<int>(game.now());
    EXPECT_EQ(rm->getItemMax(), 100);
    EXPECT_EQ(rm->getItemResultTime(99), launched + 5 + 99 * 86400);
    EXPECT_EQ(
        game.log().count("content error: lists/db_game_parameter.plist: game key \"max_item\" is 2147483647, "
                         "outside 0 … 100 item slots; using 100"),
        1);

    GameScene* scene = enterHome(game, 2);
    ASSERT_NE(scene, nullptr);
    const int now = static_cast<int>(game.now());
    send(kEventRecoveryButton);
    EXPECT_EQ(rm->getRecoveryTime(), now + 2592000);
    send(kEventTweetFinished);
    EXPECT_EQ(rm->getRecoveryTwTime(), now + 2592000);
    send(kEventMovieFinished);
    EXPECT_EQ(rm->getRecoveryMovieTime(), now + 2592000);

    auto* items = dynamic_cast<ItemLayer*>(scene->getChildByTag(GameScene::kTagItems));
    ASSERT_NE(items, nullptr);
    auto* item = dynamic_cast<ItemSprite*>(items->getChildByTag(ItemLayer::kTagFirstItem + 3));
    ASSERT_NE(item, nullptr);
    item->tapAction();
    game.runSeconds(0.4);
    EXPECT_NEAR(rm->getItemResultTime(3), static_cast<int>(game.now()) + 2592000, 1);

    rm->setExp(0);
    send(kEventItemTap);
    send(kEventItemTap);
    EXPECT_EQ(rm->getExp(), 2000000);
    EXPECT_TRUE(
        game.logContains("scene/scene_0 key \"exp\" is 2147483647, outside 0 … 1000000 experience per item; "
                         "using 1000000"));
}

} // namespace
