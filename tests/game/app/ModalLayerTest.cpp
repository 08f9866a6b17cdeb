/*
 * Pins down how a ModalLayer looks and which taps it stops. A fixture builds a scene with a
 * touch-counting layer at z 0, and the tests that tap put the modal at z 1, run the scene and read
 * the counter. A count of 0 means the modal took the tap, and 1 means the tap got past it.
 * Listeners are ordered by scene graph, so the modal's higher z is what lets it see a tap before
 * the layer below.
 */
#include "game/app/ModalLayer.h"
#include "engine/event/EventDispatcher.h"
#include "engine/event/EventListenerTouchOneByOne.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "tests/support/GameHarness.h"

#include <gtest/gtest.h>

namespace {

/// A full-screen layer that counts the touches reaching it (what lies under a dimmer).
struct TouchCounter {
    int began = 0;
    int ended = 0;

    void attach(ht::Node* node) {
        auto* listener = ht::EventListenerTouchOneByOne::create();
        // With swallowing on, a tap claimed by one counter goes no further down, so two stacked
        // counters never both count it.
        listener->setSwallowTouches(true);
        listener->onTouchBegan = [this](ht::Touch*, ht::Event*) {
            ++began;
            // A one-by-one listener gets onTouchEnded only for a touch it claimed by returning
            // true here.
            return true;
        };
        listener->onTouchEnded = [this](ht::Touch*, ht::Event*) { ++ended; };
        node->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, node);
    }
};

class ModalLayerTest : public ::testing::Test {
  protected:
    void SetUp() override {
        scene = ht::Scene::create();
        below = ht::Layer::create();
        scene->addChild(below, 0);
        counter.attach(below);
    }
    GameHarness game;
    ht::Scene* scene = nullptr;
    ht::Layer* below = nullptr;
    TouchCounter counter;
};

TEST_F(ModalLayerTest, DefaultIsAHalfDarkBlackRectangleOverTheVisibleArea) {
    ModalLayer* modal = ModalLayer::create();
    ASSERT_NE(modal, nullptr);
    ht::Sprite* dimmer = modal->getDimmer();
    ASSERT_NE(dimmer, nullptr);
    EXPECT_EQ(modal->getChildrenCount(), 1);
    EXPECT_EQ(dimmer->getColor(), ht::Color3B::BLACK);
    EXPECT_EQ(dimmer->getOpacity(), 128);
    EXPECT_EQ(dimmer->getContentSize(), ht::Size(640, 1136));
    // The centre of the 640 x 1136 area: 640 / 2 = 320 and 1136 / 2 = 568.
    EXPECT_EQ(dimmer->getPosition(), ht::Vec2(320, 568));
    EXPECT_TRUE(modal->isCascadeOpacityEnabled());
    EXPECT_TRUE(modal->isButtonTouchEnable());
}

TEST_F(ModalLayerTest, OffsetAndOpacityAreItsOwn) {
    ModalLayer* modal = create_func<ModalLayer>::create(ht::Vec2(10, -20), 255);
    ASSERT_NE(modal, nullptr);
    EXPECT_EQ(modal->getDimmer()->getOpacity(), 255);
    // The offset is added to the screen centre: 320 + 10 = 330 and 568 - 20 = 548.
    EXPECT_EQ(modal->getDimmer()->getPosition(), ht::Vec2(330, 548));
}

TEST_F(ModalLayerTest, SwallowsTapsSoNothingBelowIsReached) {
    scene->addChild(ModalLayer::create(), 1);
    game.runScene(scene);
    game.tap(100, 100);
    EXPECT_EQ(counter.began, 0);
}

TEST_F(ModalLayerTest, WithTouchesDisabledTapsPassThrough) {
    ModalLayer* modal = ModalLayer::create();
    scene->addChild(modal, 1);
    game.runScene(scene);
    modal->buttonTouchEnable(false);
    game.tap(100, 100);
    EXPECT_EQ(counter.began, 1);
    EXPECT_EQ(counter.ended, 1);
    // Enabling again must take effect on the running scene: the count stays at the 1 left by the
    // first tap.
    modal->buttonTouchEnable(true);
    game.tap(100, 100);
    EXPECT_EQ(counter.began, 1);
}

TEST_F(ModalLayerTest, AnInvisibleDimmerStillSwallows) {
    ModalLayer* modal = ModalLayer::create();
    modal->setOpacity(0);
    scene->addChild(modal, 1);
    game.runScene(scene);
    game.tap(320, 568);
    EXPECT_EQ(counter.began, 0);
}

TEST_F(ModalLayerTest, AButtonAboveTheDimmerIsReached) {
    scene->addChild(ModalLayer::create(), 1);
    ht::Layer* above = ht::Layer::create();
    scene->addChild(above, 2);
    // The listener captures this counter's address, so the counter has to outlive the taps below.
    TouchCounter top;
    top.attach(above);
    game.runScene(scene);
    game.tap(320, 568);
    EXPECT_EQ(top.began, 1);
    EXPECT_EQ(counter.began, 0);
}

TEST_F(ModalLayerTest, AnOffsetDimmerLetsTouchesOutsideItThrough) {
    // Pushed up by half the screen, the rectangle covers only the top half.
    scene->addChild(create_func<ModalLayer>::create(ht::Vec2(0, 568), 128), 1);
    game.runScene(scene);
    // The centre moves to y = 568 + 568 = 1136, so the rectangle spans y 568 to 1704. A tap at
    // 1000 lands inside it and one at 100 misses it.
    game.tap(320, 1000);
    EXPECT_EQ(counter.began, 0);
    game.tap(320, 100);
    EXPECT_EQ(counter.began, 1);
}

TEST_F(ModalLayerTest, RemovingTheDimmerRemovesItsListener) {
    ModalLayer* modal = ModalLayer::create();
    scene->addChild(modal, 1);
    game.runScene(scene);
    auto* dispatcher = ht::Director::getInstance()->getEventDispatcher();
    const size_t withModal = dispatcher->getListenerCount();
    modal->removeFromParent();
    // One frame passes before the count is read, so a removal that waits for the frame is counted
    // too.
    game.runFrames(1);
    EXPECT_EQ(dispatcher->getListenerCount(), withModal - 1);
    game.tap(100, 100);
    EXPECT_EQ(counter.began, 1);
}

} // namespace
