// The character: wander, walk to the middle, trot to tapped items, event loop, reset.

#include "HomeSupport.h"

#include "engine/base/Random.h"
#include "engine/event/EventDispatcher.h"
#include "game/app/GameEvents.h"
#include "game/home/CharacterLayer.h"
#include "game/home/PlayerSprite.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <set>
#include <string>

namespace {

// Checks how the character moves and which picture it wears, frame by frame at 60 frames a second.
// The first half puts a bare sprite on an empty layer, so that its own state machine is the one
// thing acting: it idles, walks, trots to a tapped item or loops in event mode. The second half
// enters the real home scene and sends item events, to see how the character layer turns them into
// calls on its sprite. Since a sprite left alone soon wanders off by itself, the tests give their
// order, or stop it, before running frames.
class PlayerTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!GameHarness::demoContentAvailable()) GTEST_SKIP() << "demo pack not built";
        game = std::make_unique<GameHarness>();
        game->launch();
        ht::Scene* scene = ht::Scene::create();
        layer = ht::Layer::create();
        scene->addChild(layer);
        ht::Director::getInstance()->replaceScene(scene);
        game->runFrames(1);
    }
    PlayerSprite* add(int character, bool event) {
        PlayerSprite* p = PlayerSprite::create(character, event);
        layer->addChild(p);
        return p;
    }
    /// Frames until the sprite is back in state 1 (at most `limit`).
    int framesUntilIdle(PlayerSprite* p, int limit = 1000) {
        int n = 0;
        while (p->getState() != PlayerSprite::kStateIdle && n < limit) {
            game->runFrames(1);
            ++n;
        }
        return n;
    }

    std::unique_ptr<GameHarness> game;
    ht::Layer* layer = nullptr;
};

TEST_F(PlayerTest, StartsIdleInTheMiddleWithItsStandingFrame) {
    PlayerSprite* p = add(1, false);
    EXPECT_EQ(p->getState(), PlayerSprite::kStateIdle);
    EXPECT_EQ(p->getName(), "SP_PLAYER");
    EXPECT_EQ(p->getAnchorPoint(), ht::Vec2(0.5f, 0));
    EXPECT_EQ(p->getPosition(), ht::Vec2(320, 568));
    EXPECT_EQ(p->getSpriteFrameName(), ResoucesManager::getInstance()->getCharaAnimeFileName(1, 0));
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(p->getAnimeName(i), ResoucesManager::getInstance()->getCharaAnimeFileName(1, i));
    // No idle wait at first: it sets off in its first frame.
    game->runFrames(1);
    EXPECT_EQ(p->getState(), PlayerSprite::kStateWalk);
}

TEST_F(PlayerTest, WanderTargetsLieInTheAreaAndEveryWanderTakesTwoAndAHalfSeconds) {
    PlayerSprite* p = add(1, false);
    int walks = 0;
    int walkFrames = 0;
    int previous = p->getState();
    float minX = 1e9f, maxX = -1e9f, minY = 1e9f, maxY = -1e9f;
    // Two minutes are 7200 frames. A round of walking and standing takes at most 150 + 180 = 330
    // frames, so at least 21 walks fit in, whatever the random draws are.
    for (int frame = 0; frame < 60 * 120; ++frame) {
        game->runFrames(1);
        const int state = p->getState();
        if (state == PlayerSprite::kStateWalk) ++walkFrames;
        // Only the change from walking to idle ends a walk. The frame in which it sets off already
        // counts as walking and the frame in which it arrives does not, which makes exactly 150.
        if (previous == PlayerSprite::kStateWalk && state == PlayerSprite::kStateIdle) {
            ++walks;
            // 150 frames of walking: 2.5 s at 60 frames a second.
            EXPECT_EQ(walkFrames, 150) << "walk " << walks;
            walkFrames = 0;
            const ht::Vec2 at = p->getPosition();
            minX = std::min(minX, at.x);
            maxX = std::max(maxX, at.x);
            minY = std::min(minY, at.y);
            maxY = std::max(maxY, at.y);
            // Between walks it stands 1 to 3 s.
            EXPECT_GE(p->getIdleWait(), 60);
            EXPECT_LE(p->getIdleWait(), 180);
        }
        previous = state;
    }
    EXPECT_GT(walks, 20);
    EXPECT_GE(minX, 100);
    EXPECT_LE(maxX, 540);
    EXPECT_GE(minY, 350);
    EXPECT_LE(maxY, 736);
}

struct BoundCase {
    const char* name;
    uint32_t random; // what the random source always answers
    ht::Vec2 target;
};

class PlayerBounds : public PlayerTest, public ::testing::WithParamInterface<BoundCase> {};

TEST_P(PlayerBounds, TheWanderReachesTheCornersOfItsArea) {
    const uint32_t value = GetParam().random;
    ht::Random::setSource([value] { return value; });
    PlayerSprite* p = add(1, false);
    // One frame to set off, since a new sprite has no idle wait, and 150 frames to walk.
    game->runFrames(151);
    // For 18962 the remainders are 18962 % 441 = 440 and 18962 % 387 = 386, giving x = 100 + 440 =
    // 540 and y = 350 + 386 = 736. For 0 both remainders are 0 and the target is the lower left
    // corner.
    EXPECT_EQ(p->getPosition(), GetParam().target);
    // The random source is shared by the whole program; without seeding again the fixed answer
    // would last into the following tests.
    ht::Random::seed(1);
}

// 18962 is one below a multiple of both spans (441 values of x, 387 of y): the top corner.
INSTANTIATE_TEST_SUITE_P(Corners, PlayerBounds,
                         ::testing::Values(BoundCase{"Low", 0, ht::Vec2(100, 350)},
                                           BoundCase{"High", 18962, ht::Vec2(540, 736)}),
                         [](const ::testing::TestParamInfo<BoundCase>& info) {
                             return std::string(info.param.name);
                         });

struct WalkCase {
    const char* name;
    ht::Vec2 target;
};

class PlayerWalk : public PlayerTest, public ::testing::WithParamInterface<WalkCase> {};

TEST_P(PlayerWalk, AWalkTakesTwoAndAHalfSecondsWhateverItsLength) {
    PlayerSprite* p = add(1, false);
    p->setPosition(ht::Vec2(0, 400));
    // Ordered before the first frame, so the sprite has not yet chosen a wander target of its own.
    p->move(GetParam().target);
    EXPECT_EQ(p->getState(), PlayerSprite::kStateWalk);
    // The time is fixed and the speed follows from it: 640 units and about 3 units both take 150
    // frames.
    EXPECT_EQ(framesUntilIdle(p), 150);
    EXPECT_EQ(p->getPosition(), GetParam().target);
    EXPECT_EQ(p->getSpriteFrameName(), p->getAnimeName(0));
}

INSTANTIATE_TEST_SUITE_P(Lengths, PlayerWalk,
                         ::testing::Values(WalkCase{"WholeWidth", ht::Vec2(640, 400)},
                                           WalkCase{"FewUnits", ht::Vec2(3, 401)}),
                         [](const ::testing::TestParamInfo<WalkCase>& info) {
                             return std::string(info.param.name);
                         });

TEST_F(PlayerTest, FacesItsTarget) {
    PlayerSprite* p = add(1, false);
    p->setPosition(ht::Vec2(300, 400));
    // The pictures face left, so a target with a greater x turns the sprite by a negative scale.
    // An equal x does not count as right.
    p->autoDirection(ht::Vec2(500, 400)); // to the right: mirrored
    EXPECT_EQ(p->getScaleX(), -1.0f);
    p->autoDirection(ht::Vec2(100, 400));
    EXPECT_EQ(p->getScaleX(), 1.0f);
    p->autoDirection(ht::Vec2(300, 900)); // straight up: as drawn
    EXPECT_EQ(p->getScaleX(), 1.0f);
}

TEST_F(PlayerTest, TheWalkToTheMiddleTakesOneAndAHalfSecondsAndStaysThree) {
    PlayerSprite* p = add(1, false);
    p->setPosition(ht::Vec2(100, 400));
    // Mirrored beforehand, so that the return to 1 is seen to come from moveCenter().
    p->setScaleX(-1);
    p->moveCenter();
    EXPECT_EQ(p->getScaleX(), 1.0f);
    EXPECT_EQ(p->getSpriteFrameName(), p->getAnimeName(0));
    game->runFrames(90);
    // The anchor is at the feet, so the sprite stands half its height below 568 to have the middle
    // of its picture there.
    const ht::Vec2 centre(320, 568 - p->getContentSize().height / 2);
    EXPECT_EQ(p->getPosition(), centre);
    EXPECT_EQ(p->getState(), PlayerSprite::kStateWalk);
    // The stay of three seconds is 179 + 1 = 180 frames. The state remains walking all through it,
    // so no new wander can begin before it ends.
    game->runFrames(179);
    EXPECT_EQ(p->getState(), PlayerSprite::kStateWalk);
    game->runFrames(1);
    EXPECT_EQ(p->getState(), PlayerSprite::kStateIdle);
}

TEST_F(PlayerTest, TheTrotArrivesInAFifthOfASecondPosesAndStands) {
    PlayerSprite* p = add(1, false);
    p->setPosition(ht::Vec2(100, 400));
    p->tapAction(ht::Vec2(400, 450));
    EXPECT_EQ(p->getState(), PlayerSprite::kStateTap);
    EXPECT_EQ(p->getScaleX(), -1.0f);
    game->runFrames(12);
    EXPECT_EQ(p->getPosition(), ht::Vec2(400, 450));
    game->runFrames(12); // 0.2 s at the item, then the pose
    EXPECT_EQ(p->getSpriteFrameName(), p->getAnimeName(3));
    EXPECT_EQ(p->getState(), PlayerSprite::kStateTap);
    // The pose is held for half a second. The whole tap action is thus 12 + 12 + 30 = 54 frames:
    // trot, wait, pose.
    game->runFrames(30);
    EXPECT_EQ(p->getState(), PlayerSprite::kStateIdle);
    EXPECT_EQ(p->getSpriteFrameName(), p->getAnimeName(0));
}

TEST_F(PlayerTest, ResetDuringAWalkStopsItAtOnceWithTheNewCharacter) {
    PlayerSprite* p = add(1, false);
    p->move(ht::Vec2(600, 700));
    game->runFrames(30);
    const ht::Vec2 at = p->getPosition();
    p->reset(2);
    EXPECT_EQ(p->getState(), PlayerSprite::kStateIdle);
    EXPECT_EQ(p->getCharacter(), 2);
    EXPECT_EQ(p->getSpriteFrameName(), ResoucesManager::getInstance()->getCharaAnimeFileName(2, 0));
    // A walk still running would move the sprite in this frame, since only 30 of its 150 frames
    // have passed.
    game->runFrames(1);
    EXPECT_EQ(p->getPosition(), at);
}

TEST_F(PlayerTest, InEventModeItLoopsItsFramesAndNeverMoves) {
    PlayerSprite* p = add(1, true);
    EXPECT_EQ(p->getState(), PlayerSprite::kStateEvent);
    p->setPosition(ht::Vec2(200, 300));
    std::set<std::string> frames;
    for (int i = 0; i < 4 * 30; ++i) {
        game->runFrames(1);
        frames.insert(p->getSpriteFrameName());
    }
    // Exactly four names in 120 frames: each picture has had its turn and no other one appeared.
    EXPECT_EQ(frames.size(), 4u);
    // Long enough for many wanders, had event mode allowed them.
    game->runSeconds(60);
    EXPECT_EQ(p->getPosition(), ht::Vec2(200, 300));
    EXPECT_EQ(p->getState(), PlayerSprite::kStateEvent);
}

// --- the layer in the home scene ---------------------------------------------------------

class CharacterLayerTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!GameHarness::demoContentAvailable()) GTEST_SKIP() << "demo pack not built";
        home = std::make_unique<QuietHome>();
        GameScene* scene = enterHome(*home->game, 2);
        // A fatal failure in SetUp keeps the test body from running, so the tests may use
        // `character` and `player` without checking them.
        ASSERT_NE(scene, nullptr);
        character = dynamic_cast<CharacterLayer*>(scene->getChildByTag(GameScene::kTagCharacter));
        ASSERT_NE(character, nullptr);
        player = character->getPlayer();
        ASSERT_NE(player, nullptr);
    }
    void tapEvent(ht::Node* item) {
        ht::Director::getInstance()->getEventDispatcher()->dispatchCustomEvent(kEventItemTap, item);
    }
    // The node is not put into the scene; it serves only to carry a position in the event.
    static ht::Node* at(float x, float y) {
        ht::Node* n = ht::Node::create();
        n->setPosition(ht::Vec2(x, y));
        return n;
    }

    std::unique_ptr<QuietHome> home;
    CharacterLayer* character = nullptr;
    PlayerSprite* player = nullptr;
};

TEST_F(CharacterLayerTest, TheChapterZeroCharacterIsChapterOnes) {
    EXPECT_EQ(player->getCharacter(), 1);
    EXPECT_EQ(player->getTag(), CharacterLayer::kTagPlayer);
}

TEST_F(CharacterLayerTest, ASecondTapRestartsTheTrotTowardsTheNewItem) {
    tapEvent(at(200, 600));
    home->game->runFrames(6);
    EXPECT_EQ(player->getState(), PlayerSprite::kStateTap);
    const ht::Vec2 halfway = player->getPosition();
    tapEvent(at(500, 450));
    EXPECT_EQ(player->getState(), PlayerSprite::kStateTap);
    // Six frames before the second tap and six after it are the 12 frames of the first trot. Had
    // that trot gone on, the sprite would now stand at its target, 50 units below the first item.
    home->game->runFrames(6);
    EXPECT_NE(player->getPosition(), ht::Vec2(200, 550)); // never went on to the first item
    // The second trot has its full 12 frames, counted from the second tap and not from the first.
    home->game->runFrames(6);
    EXPECT_EQ(player->getPosition(), ht::Vec2(500, 400));
    EXPECT_NE(halfway, ht::Vec2(500, 400));
}

TEST_F(CharacterLayerTest, ATapEventWithoutAnItemDoesNothing) {
    // In the home scene the sprite may already be wandering; stopping it gives a known idle state,
    // and no frame runs before the check.
    player->stop();
    tapEvent(nullptr);
    EXPECT_EQ(player->getState(), PlayerSprite::kStateIdle);
}

TEST_F(CharacterLayerTest, AnEventWithTheCharacterGoneDoesNothing) {
    character->removeChildByTag(CharacterLayer::kTagPlayer);
    tapEvent(at(100, 500)); // must not crash
    // getPlayer() answers null once the child is removed, and the event handler has to cope with
    // that.
    EXPECT_EQ(character->getPlayer(), nullptr);
}

TEST_F(CharacterLayerTest, ResetTakesTheCurrentChapter) {
    ResoucesManager::getInstance()->setSceneNumber(2);
    character->reset();
    EXPECT_EQ(player->getCharacter(), 2);
    ResoucesManager::getInstance()->setSceneNumber(0);
    // Chapter 0 has no character of its own and takes that of chapter 1, on a reset as well as on
    // entry.
    character->reset();
    EXPECT_EQ(player->getCharacter(), 1);
}

} // namespace
