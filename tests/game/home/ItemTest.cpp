// Items: ready times, appearance, hops, collection, reset and fade-out.

#include "HomeSupport.h"

#include "engine/event/EventDispatcher.h"
#include "engine/event/EventListenerTouchOneByOne.h"
#include "engine/jni/CallLog.h"
#include "game/home/CharacterLayer.h"
#include "game/home/ItemLayer.h"
#include "game/home/ItemSprite.h"
#include "game/home/PlayerSprite.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Drives the item layer of a running home scene on the quiet pack and checks what each slot does
// over time. A slot waits until its ready time has passed, fades in to rest, hops on seconds fixed
// by its parity, and goes back to waiting once a tap has collected it. Ready times live in
// ResoucesManager as whole seconds and the layer reads them while frames run, so tests set times
// and clock first and run frames afterwards. Most tests begin with holdAll() and quietSecond(), so
// that only the items they show can change.
class ItemTest : public ::testing::Test {
protected:
    // A skip or failed assertion here also keeps the test body from running, so tests use the
    // pointers without checking them. On a skip, home stays null and game() must not be called.
    void SetUp() override {
        if (!GameHarness::demoContentAvailable()) GTEST_SKIP() << "demo pack not built";
        home = std::make_unique<QuietHome>();
        scene = enterHome(game(), 2);
        ASSERT_NE(scene, nullptr);
        items = dynamic_cast<ItemLayer*>(scene->getChildByTag(GameScene::kTagItems));
        ASSERT_NE(items, nullptr);
        rm = ResoucesManager::getInstance();
    }

    GameHarness& game() { return *home->game; }
    // Slots are found by tag, not by child order. Gives null when the tag is absent or belongs to
    // another kind of node.
    ItemSprite* item(int slot) const {
        return dynamic_cast<ItemSprite*>(items->getChildByTag(ItemLayer::kTagFirstItem + slot));
    }
    /// Puts the clock at an epoch second plus a fraction of one.
    void setClock(int64_t second, double fraction) {
        // The clock is set in whole seconds and the fraction is slept on top. With 0 it stands
        // exactly on the boundary, which the tests use for the first frame of a new second.
        game().setNow(second);
        if (fraction > 0) game().sleep(fraction);
    }
    /// Puts the clock at a whole second plus `fraction`, `ahead` seconds on.
    int64_t atSecond(int ahead, double fraction = 0.1) {
        // The whole second is returned without the fraction, so that it can serve directly as a
        // ready time.
        const int64_t second = game().now() + ahead;
        setClock(second, fraction);
        return second;
    }
    /// The next second on which neither even nor odd slots hop (now mod 4 is 1 or 3).
    int64_t quietSecond() {
        // Starts one second ahead so the clock never runs backwards, and steps at most once: from
        // 1000 it takes 1001 (mod 4 = 1), from 1001 it passes 1002 and takes 1003.
        int64_t s = game().now() + 1;
        while (s % 4 != 1 && s % 4 != 3)
            ++s;
        // Starting 0.05 into the second leaves about 0.95 s of play before a hop second can begin.
        setClock(s, 0.05);
        return s;
    }
    /// Shows a slot's item at rest at a point, as if it had come in.
    void show(ItemSprite* it, ht::Vec2 at) {
        // Stopped first, because a fade or hop still running would overwrite the opacity and
        // position set below.
        it->stopAllActions();
        it->setStatus(ItemSprite::kStatusRest);
        it->setVisible(true);
        it->setOpacity(255);
        it->setPosition(at);
    }
    /// Keeps every slot waiting for a long time.
    void holdAll() {
        // Ready times matter only to waiting items, so one put up with show() stays up although
        // its slot is held.
        for (int i = 0; i < rm->getItemMax(); ++i)
            rm->setItemResultTime(i, static_cast<int>(game().now()) + 100000);
    }

    // Owns the harness and its pack; the plain pointers below refer into the running game and own
    // nothing.
    std::unique_ptr<QuietHome> home;
    GameScene* scene = nullptr;
    ItemLayer* items = nullptr;
    ResoucesManager* rm = nullptr;
};

TEST_F(ItemTest, OneItemPerSlotWithTheStageLookAndPositionsInTheArea) {
    const int max = rm->getItemMax();
    ASSERT_GT(max, 0);
    EXPECT_EQ(items->getChildrenCount(), max);
    for (int i = 0; i < max; ++i) {
        ItemSprite* it = item(i);
        ASSERT_NE(it, nullptr);
        EXPECT_EQ(it->getCharaIndex(), i);
        // The opening chapter 0 takes the look of stage 1.
        EXPECT_EQ(it->getKind(), 1);
        EXPECT_EQ(it->getSpriteFrameName(), rm->getItemAnimeFileName(1, 4));
        EXPECT_GE(it->getPositionX(), 100);
        EXPECT_LE(it->getPositionX(), 540);
        EXPECT_GE(it->getPositionY(), 350);
        EXPECT_LE(it->getPositionY(), 736);
    }
}

TEST_F(ItemTest, AReadyTimeEqualToNowStaysHiddenUntilTheNextSecond) {
    // Slot 0 gets its own time afterwards; the others stay held.
    holdAll();
    const int64_t t = atSecond(1);
    rm->setItemResultTime(0, static_cast<int>(t));
    game().runFrames(1);
    EXPECT_EQ(item(0)->getStatus(), ItemSprite::kStatusWait);
    EXPECT_FALSE(item(0)->isVisible());

    setClock(t, 0.99);
    game().runFrames(1);
    EXPECT_EQ(item(0)->getStatus(), ItemSprite::kStatusWait);

    // The comparison is strict and in whole seconds: ready at t, the item still waits at t + 0.99
    // and appears at t + 1.
    setClock(t + 1, 0);
    game().runFrames(1);
    EXPECT_EQ(item(0)->getStatus(), ItemSprite::kStatusRest);
    EXPECT_TRUE(item(0)->isVisible());
    // It fades in over 0.2 s.
    EXPECT_LT(item(0)->getOpacity(), 255);
    game().runSeconds(0.25);
    EXPECT_EQ(item(0)->getOpacity(), 255);
}

TEST_F(ItemTest, ATapCollectsTheItemAndGivesItsSlotANewReadyTime) {
    holdAll();
    quietSecond();
    ItemSprite* it = item(2);
    show(it, ht::Vec2(300, 500));
    // Cleared before the tap, so that the sound count at the end covers this collection alone.
    ht::CallLog::clear();
    const ht::Vec2 p = GameHarness::worldCentre(it);
    game().press(p.x, p.y);
    game().release(p.x, p.y);
    EXPECT_EQ(it->getStatus(), ItemSprite::kStatusTapped);
    EXPECT_TRUE(it->isVisible());
    // The chapter's experience per item (the opening chapter's, 7 in the quiet pack).
    EXPECT_EQ(rm->getExp(), 7);

    // Collection is still running after 0.25 s and over by 0.35 s; only then is the slot hidden
    // and given its next ready time.
    game().runSeconds(0.25);
    EXPECT_EQ(it->getStatus(), ItemSprite::kStatusTapped);
    game().runSeconds(0.1);
    EXPECT_EQ(it->getStatus(), ItemSprite::kStatusWait);
    EXPECT_FALSE(it->isVisible());
    const int now = static_cast<int>(game().now());
    EXPECT_NEAR(rm->getItemResultTime(2), now + rm->getItemTime(), 1);
    int sounds = 0;
    for (const std::string& line : ht::CallLog::peek())
        sounds += line.find("sounds/se/se3.mp3") != std::string::npos;
    EXPECT_EQ(sounds, 1);
}

TEST_F(ItemTest, OnlyTheFrontOfTwoOverlappingItemsIsCollected) {
    holdAll();
    quietSecond();
    show(item(0), ht::Vec2(320, 500));
    show(item(1), ht::Vec2(320, 500)); // added later: drawn in front
    game().tap(320, 500);
    EXPECT_EQ(item(1)->getStatus(), ItemSprite::kStatusTapped);
    EXPECT_EQ(item(0)->getStatus(), ItemSprite::kStatusRest);
    // 7 and not 14: the item behind gave nothing.
    EXPECT_EQ(rm->getExp(), 7);
    EXPECT_EQ(rm->getItemCount(), 1);
}

TEST_F(ItemTest, ATapOnTheTransparentMarginStillCounts) {
    holdAll();
    quietSecond();
    ItemSprite* it = item(0);
    show(it, ht::Vec2(320, 500));
    // One point in from the item's own corner, so the touch is tested against the whole rectangle
    // and not the drawn shape.
    const ht::Vec2 corner = it->convertToWorldSpace(ht::Vec2(1, 1));
    game().tap(corner.x, corner.y);
    EXPECT_EQ(it->getStatus(), ItemSprite::kStatusTapped);
}

TEST_F(ItemTest, ATapOnAWaitingOrTappedItemIsNotClaimedAndReachesWhatLiesBelow) {
    holdAll();
    quietSecond();
    int below = 0;
    auto* listener = ht::EventListenerTouchOneByOne::create();
    // Returning false counts the touch without claiming it. The counter is a local captured by
    // reference, so the listener has to be removed before the test ends.
    listener->onTouchBegan = [&below](ht::Touch*, ht::Event*) {
        ++below;
        return false;
    };
    ht::Director::getInstance()->getEventDispatcher()->addEventListenerWithFixedPriority(listener, 100);

    ItemSprite* waiting = item(0);
    // Moved under the tap without show(), so it is in reach but still waiting.
    waiting->setPosition(ht::Vec2(200, 450));
    game().tap(200, 450);
    EXPECT_EQ(waiting->getStatus(), ItemSprite::kStatusWait);
    EXPECT_EQ(below, 1);

    ItemSprite* tapped = item(1);
    show(tapped, ht::Vec2(420, 600));
    game().tap(420, 600);
    EXPECT_EQ(below, 1); // claimed
    game().tap(420, 600);
    EXPECT_EQ(below, 2); // being collected: passes on
    EXPECT_EQ(rm->getExp(), 7);
    ht::Director::getInstance()->getEventDispatcher()->removeEventListener(listener);
}

TEST_F(ItemTest, EvenSlotsHopOnSecondTwoOddSlotsOnSecondZeroAndAHopLastsOneSecond) {
    holdAll();
    int64_t s = game().now() + 1;
    // Here the remainder must be exactly 1, as the later steps count from it: with s = 1001, 1002
    // gives 2 (even slots) and 1004 gives 0 (odd slots).
    while (s % 4 != 1)
        ++s;
    setClock(s, 0.5);
    show(item(0), ht::Vec2(320, 500));
    show(item(1), ht::Vec2(320, 600));
    game().runFrames(1);
    EXPECT_EQ(item(0)->getStatus(), ItemSprite::kStatusRest);
    EXPECT_EQ(item(1)->getStatus(), ItemSprite::kStatusRest);

    setClock(s + 1, 0); // mod 4 = 2: the even slot hops
    game().runFrames(1);
    EXPECT_EQ(item(0)->getStatus(), ItemSprite::kStatusHop);
    EXPECT_EQ(item(1)->getStatus(), ItemSprite::kStatusRest);
    // 59 frames into the hop it still runs; after 61 it has ended, one second at 60 frames per
    // second.
    game().runFrames(58);
    EXPECT_EQ(item(0)->getStatus(), ItemSprite::kStatusHop);
    game().runFrames(2);
    EXPECT_EQ(item(0)->getStatus(), ItemSprite::kStatusRest);
    // It went somewhere, at most 200 points away.
    const float moved = item(0)->getPosition().distance(ht::Vec2(320, 500));
    EXPECT_GE(moved, 19.0f);
    EXPECT_LE(moved, 201.0f);

    setClock(s + 3, 0); // mod 4 = 0: the odd slot hops
    game().runFrames(1);
    EXPECT_EQ(item(1)->getStatus(), ItemSprite::kStatusHop);
    EXPECT_EQ(item(0)->getStatus(), ItemSprite::kStatusRest);
}

TEST_F(ItemTest, ResetAllKeepsItemsOnScreenAndBringsTheOthersBack) {
    holdAll();
    quietSecond();
    ItemSprite* onScreen = item(0);
    show(onScreen, ht::Vec2(320, 500));
    // A faded-out slot is included to show that resetAll() returns it to waiting, while the
    // resting item keeps its place.
    item(1)->fadeOut();
    items->resetAll();
    const int now = static_cast<int>(game().now());
    for (int i = 0; i < rm->getItemMax(); ++i)
        EXPECT_EQ(rm->getItemResultTime(i), now) << i;
    EXPECT_EQ(onScreen->getStatus(), ItemSprite::kStatusRest);
    EXPECT_TRUE(onScreen->isVisible());
    EXPECT_EQ(onScreen->getPosition(), ht::Vec2(320, 500));
    EXPECT_EQ(item(1)->getStatus(), ItemSprite::kStatusWait);

    // The ready times equal the current second, so the items come in only once the next one
    // starts. They may already be hopping by then, hence the check for "not waiting" instead of
    // "at rest".
    game().runSeconds(1.1);
    for (int i = 1; i < rm->getItemMax(); ++i)
        EXPECT_NE(item(i)->getStatus(), ItemSprite::kStatusWait) << i;
    game().tap(320, 500);
    EXPECT_EQ(onScreen->getStatus(), ItemSprite::kStatusTapped);
}

TEST_F(ItemTest, AfterFadeOutNoItemComesBackUntilResetAll) {
    // Already past, so every slot is due and would come back at once if fading out left it
    // waiting.
    for (int i = 0; i < rm->getItemMax(); ++i)
        rm->setItemResultTime(i, static_cast<int>(game().now()) - 10);
    game().runFrames(2);
    items->fadeOut();
    for (int i = 0; i < rm->getItemMax(); ++i)
        EXPECT_EQ(item(i)->getStatus(), ItemSprite::kStatusFadeOut);
    game().runSeconds(0.35);
    EXPECT_EQ(item(0)->getOpacity(), 0);
    // Long enough for seven full four-second hop cycles, so neither a hop nor an overdue ready
    // time may revive an item.
    game().runSeconds(30);
    for (int i = 0; i < rm->getItemMax(); ++i)
        EXPECT_EQ(item(i)->getStatus(), ItemSprite::kStatusFadeOut);
    items->resetAll();
    game().runSeconds(1.1);
    for (int i = 0; i < rm->getItemMax(); ++i)
        EXPECT_NE(item(i)->getStatus(), ItemSprite::kStatusWait);
}

TEST_F(ItemTest, ResetWithAnotherKindTakesItsLook) {
    ItemSprite* it = item(0);
    it->reset(2, 0);
    EXPECT_EQ(it->getKind(), 2);
    EXPECT_EQ(it->getSpriteFrameName(), rm->getItemAnimeFileName(2, 4));
    EXPECT_EQ(it->getStatus(), ItemSprite::kStatusWait);
    EXPECT_EQ(it->getOpacity(), 0);
    it->reset(0, 0); // 0 is taken as 1
    EXPECT_EQ(it->getKind(), 1);
}

TEST_F(ItemTest, TheCharacterRunsToFiftyPointsBelowATappedItem) {
    holdAll();
    quietSecond();
    show(item(0), ht::Vec2(250, 600));
    game().tap(250, 600);
    auto* character = dynamic_cast<CharacterLayer*>(scene->getChildByTag(GameScene::kTagCharacter));
    ASSERT_NE(character, nullptr);
    EXPECT_EQ(character->getPlayer()->getState(), PlayerSprite::kStateTap);
    game().runSeconds(0.25);
    // The item's x is kept and y is 600 - 50 = 550, reached within a quarter of a second.
    EXPECT_EQ(character->getPlayer()->getPosition(), ht::Vec2(250, 550));
}

} // namespace
