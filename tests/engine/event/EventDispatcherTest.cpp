// Touch and custom-event delivery: order, swallowing, pausing, and changes during a dispatch.

#include "../director/CoreTestSupport.h"

#include "engine/director/Director.h"
#include "engine/director/TransitionFade.h"
#include "engine/event/EventCustom.h"
#include "engine/event/EventDispatcher.h"
#include "engine/event/EventListenerCustom.h"
#include "engine/event/EventListenerTouchOneByOne.h"
#include "engine/event/Touch.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Node.h"

#include <string>
#include <vector>

using namespace ht;

namespace {

// Gives each test a running scene and a shared call list. The listeners write to that list through
// this, and the reset in TearDown removes them while the fixture still exists.
class Events : public httest::CoreTest {
protected:
    void SetUp() override {
        CoreTest::SetUp();
        scene = runScene();
        dispatcher = director()->getEventDispatcher();
    }

    /// A node covering `rect` with a touch listener that claims touches inside it.
    Node* touchNode(const std::string& name, const Rect& rect, bool swallow, Node* parent = nullptr, int z = 0) {
        Node* node = Node::create();
        node->setName(name);
        node->setPosition(rect.origin);
        node->setContentSize(rect.size);
        auto* listener = EventListenerTouchOneByOne::create();
        listener->setSwallowTouches(swallow);
        // The touch is converted into the node's own space, so the area starts at zero wherever
        // the node sits. The answer is both logged, as + or -, and returned to claim or refuse the
        // touch.
        listener->onTouchBegan = [this, node, name](Touch* touch, Event*) {
            const Vec2 p = node->convertTouchToNodeSpace(touch);
            const bool inside = Rect(Vec2::ZERO, node->getContentSize()).containsPoint(p);
            calls.push_back(name + (inside ? ".began+" : ".began-"));
            return inside;
        };
        listener->onTouchMoved = [this, name](Touch*, Event*) { calls.push_back(name + ".moved"); };
        listener->onTouchEnded = [this, name](Touch*, Event*) { calls.push_back(name + ".ended"); };
        listener->onTouchCancelled = [this, name](Touch*, Event*) { calls.push_back(name + ".cancelled"); };
        // The listener is tied to the node before the node has a parent; its place in the order
        // comes from the scene graph once the node is added.
        dispatcher->addEventListenerWithSceneGraphPriority(listener, node);
        (parent ? parent : scene)->addChild(node, z);
        return node;
    }

    // Begins and ends one touch at the same point. A listener that refused the beginning hears
    // nothing of the end.
    void tap(float x, float y, int id = 0) {
        dispatcher->handleTouchBegan(id, Vec2(x, y));
        dispatcher->handleTouchEnded(id, Vec2(x, y));
    }

    Scene* scene = nullptr;
    EventDispatcher* dispatcher = nullptr;
    std::vector<std::string> calls;
};

using Calls = std::vector<std::string>;

} // namespace

TEST_F(Events, SwallowingFrontNodeHidesTheTouchFromTheNodeBelow) {
    touchNode("back", Rect(0, 0, 640, 1136), true);
    touchNode("front", Rect(100, 100, 100, 100), true);
    tap(150, 150);
    // Both nodes have the same z, so the one added later lies in front. It claims and swallows the
    // touch, and the back node isn't even asked.
    EXPECT_EQ(calls, (Calls{"front.began+", "front.ended"}));
}

TEST_F(Events, UnclaimedTouchPassesOn) {
    touchNode("back", Rect(0, 0, 640, 1136), true);
    touchNode("front", Rect(100, 100, 100, 100), true);
    tap(400, 400);
    // Swallowing takes effect only when the touch is claimed: the front node refuses a point
    // outside its area, so the back node still gets it.
    EXPECT_EQ(calls, (Calls{"front.began-", "back.began+", "back.ended"}));
}

TEST_F(Events, ClaimedButNotSwallowedTouchReachesBothAndOnlyClaimersGetTheRest) {
    touchNode("back", Rect(0, 0, 640, 1136), false);
    touchNode("front", Rect(100, 100, 100, 100), false);
    // The id ties the three calls together. The point lies outside the front node, so only the
    // back node claims it and hears the move and the end.
    dispatcher->handleTouchBegan(3, Vec2(400, 400));
    dispatcher->handleTouchMoved(3, Vec2(410, 400));
    dispatcher->handleTouchEnded(3, Vec2(410, 400));
    EXPECT_EQ(calls, (Calls{"front.began-", "back.began+", "back.moved", "back.ended"}));
}

TEST_F(Events, DrawOrderDecidesWhoIsAskedFirst) {
    // z order beats insertion order; a child is in front of its parent; a negative-z child behind.
    Node* parent = touchNode("parent", Rect(0, 0, 640, 1136), false, nullptr, 1);
    touchNode("child", Rect(0, 0, 640, 1136), false, parent);
    touchNode("under", Rect(0, 0, 640, 1136), false, parent, -1);
    touchNode("late-low", Rect(0, 0, 640, 1136), false, nullptr, 0);
    tap(10, 10);
    // All four claim and none swallows, so everyone is asked, and the end follows the same order
    // as the beginning.
    EXPECT_EQ(calls, (Calls{"child.began+", "parent.began+", "under.began+", "late-low.began+", "child.ended",
                            "parent.ended", "under.ended", "late-low.ended"}));
}

TEST_F(Events, FixedPrioritiesRunAroundTheSceneGraph) {
    touchNode("graph", Rect(0, 0, 640, 1136), false);
    // Each listener refuses the touch, so it travels down the whole order and every one is logged
    // once.
    auto fixed = [this](const std::string& name, int priority) {
        auto* l = EventListenerTouchOneByOne::create();
        l->onTouchBegan = [this, name](Touch*, Event*) {
            calls.push_back(name);
            return false;
        };
        dispatcher->addEventListenerWithFixedPriority(l, priority);
    };
    fixed("p5", 5);
    fixed("m1", -1);
    fixed("p1", 1);
    fixed("m9", -9);
    fixed("p1b", 1);
    dispatcher->handleTouchBegan(0, Vec2(1, 1));
    // Negative priorities come before the scene graph and positive ones after it, both rising. p1
    // and p1b are equal and keep the order in which they were added.
    EXPECT_EQ(calls, (Calls{"m9", "m1", "graph.began+", "p1", "p1b", "p5"}));
}

TEST_F(Events, ListenersOfNodesOutsideTheRunningSceneAreSkipped) {
    Node* node = touchNode("gone", Rect(0, 0, 640, 1136), false);
    // Holds the node while it has no parent. Removal without cleanup leaves its listener
    // registered, so adding the node back is enough to make it hear touches again.
    RefPtr<Node> keep(node);
    node->removeFromParentAndCleanup(false);
    tap(5, 5);
    EXPECT_TRUE(calls.empty());
    scene->addChild(node);
    tap(5, 5);
    EXPECT_EQ(calls, (Calls{"gone.began+", "gone.ended"}));
}

TEST_F(Events, ANodesListenersGoWithTheNode) {
    Node* node = touchNode("n", Rect(0, 0, 640, 1136), false);
    EXPECT_EQ(dispatcher->getListenerCount(), 1u);
    node->removeFromParent();
    // The count is checked after a full frame, when the pool has been drained and nothing holds
    // the removed node any longer.
    frames(1);
    EXPECT_EQ(dispatcher->getListenerCount(), 0u);
}

TEST_F(Events, NodeRemovedBetweenBeganAndEndedGetsNoEnded) {
    Node* node = touchNode("n", Rect(0, 0, 640, 1136), true);
    dispatcher->handleTouchBegan(0, Vec2(5, 5));
    node->removeFromParent();
    frames(1);
    // The listener that claimed the touch is gone, but the touch must still be closed, or it would
    // stay in the active count.
    dispatcher->handleTouchEnded(0, Vec2(5, 5));
    EXPECT_EQ(calls, (Calls{"n.began+"}));
    EXPECT_EQ(dispatcher->getActiveTouchCount(), 0u);
}

TEST_F(Events, HandlerRemovingItsOwnNodeIsSafe) {
    Node* node = touchNode("n", Rect(0, 0, 640, 1136), true);
    auto* l = EventListenerTouchOneByOne::create();
    l->setSwallowTouches(true);
    l->onTouchBegan = [](Touch*, Event*) { return true; };
    // The handler takes its node out of the tree and then reads its name, so the node has to stay
    // alive until the callback returns.
    l->onTouchEnded = [this](Touch*, Event* event) {
        Node* self = event->getCurrentTarget();
        self->removeFromParent();
        calls.push_back(self->getName() + "-still-readable");
    };
    Node* front = Node::create();
    front->setName("front");
    dispatcher->addEventListenerWithSceneGraphPriority(l, front);
    // The higher z puts this node in front of "n"; it swallows the touch, so "n" logs nothing.
    scene->addChild(front, 5);
    // Drains the pool first, so the references left from creation can't be what keeps the node
    // alive in the handler.
    frames(1);
    tap(1, 1);
    EXPECT_EQ(calls, (Calls{"front-still-readable"}));
    (void)node;
}

TEST_F(Events, TouchLocationsArePassedInDesignPoints) {
    Vec2 start, previous, now;
    auto* l = EventListenerTouchOneByOne::create();
    l->onTouchBegan = [](Touch*, Event*) { return true; };
    l->onTouchMoved = [&](Touch* t, Event*) {
        start = t->getStartLocation();
        previous = t->getPreviousLocation();
        now = t->getLocation();
    };
    dispatcher->addEventListenerWithFixedPriority(l, 1);
    dispatcher->handleTouchBegan(0, Vec2(10, 20));
    dispatcher->handleTouchMoved(0, Vec2(15, 25));
    dispatcher->handleTouchMoved(0, Vec2(30, 40));
    EXPECT_EQ(start, Vec2(10, 20));
    // After two moves the previous location is that of the first move, while the start location
    // stays where the touch began.
    EXPECT_EQ(previous, Vec2(15, 25));
    EXPECT_EQ(now, Vec2(30, 40));
}

TEST_F(Events, CustomEventsCarryUserDataToEveryListener) {
    int value = 42;
    std::vector<int> seen;
    // The user data is an untyped pointer, so sender and listener must agree on its type. It
    // points to a local here, which is valid because dispatch calls the listeners before it
    // returns.
    auto* a = EventListenerCustom::create("W1A5IQKK006", [&](EventCustom* e) { seen.push_back(*static_cast<int*>(e->getUserData())); });
    dispatcher->addEventListenerWithFixedPriority(a, 1);
    dispatcher->addCustomEventListener("W1A5IQKK006", [&](EventCustom* e) { seen.push_back(-*static_cast<int*>(e->getUserData())); });
    // Would add a 0 if listeners of other names were called too.
    dispatcher->addCustomEventListener("other", [&](EventCustom*) { seen.push_back(0); });
    dispatcher->dispatchCustomEvent("W1A5IQKK006", &value);
    EXPECT_EQ(seen, (std::vector<int>{42, -42}));
    dispatcher->dispatchCustomEvent("nobody-listens");
}

TEST_F(Events, RemovingAListenerFromInsideACustomEventCallback) {
    std::vector<std::string> order;
    // Declared before the first listener so its callback can capture the variable by reference; it
    // is filled in before the first dispatch reads it.
    EventListenerCustom* second = nullptr;
    EventListenerCustom* first = dispatcher->addCustomEventListener("e", [&](EventCustom*) {
        order.push_back("first");
        dispatcher->removeEventListener(second); // not called afterwards
    });
    second = dispatcher->addCustomEventListener("e", [&](EventCustom*) { order.push_back("second"); });
    dispatcher->addCustomEventListener("e", [&](EventCustom*) {
        order.push_back("third");
        dispatcher->removeEventListener(first);
    });
    dispatcher->dispatchCustomEvent("e");
    // "first" removes "second" before its turn, so that one is skipped. "third" then removes
    // "first", which has already run, so only "third" is left for the next dispatch.
    EXPECT_EQ(order, (std::vector<std::string>{"first", "third"}));
    order.clear();
    dispatcher->dispatchCustomEvent("e");
    EXPECT_EQ(order, (std::vector<std::string>{"third"}));
    dispatcher->removeEventListener(first); // already removed: ignored
}

TEST_F(Events, ListenerRemovingItselfAndAllOfItsNameDuringDispatch) {
    int calls = 0;
    dispatcher->addCustomEventListener("e", [&](EventCustom*) {
        ++calls;
        // Removes both listeners, including the one now running, so the second isn't reached and
        // the later dispatch finds nobody.
        dispatcher->removeCustomEventListeners("e");
    });
    dispatcher->addCustomEventListener("e", [&](EventCustom*) { ++calls; });
    dispatcher->dispatchCustomEvent("e");
    dispatcher->dispatchCustomEvent("e");
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(dispatcher->getListenerCount("e"), 0u);
}

TEST_F(Events, ListenerAddedDuringDispatchWaitsForTheNextOne) {
    int late = 0;
    dispatcher->addCustomEventListener("e", [&](EventCustom*) {
        // Each dispatch adds one more listener. The second dispatch runs the one added by the
        // first but not the one it adds itself, so late is 1.
        dispatcher->addCustomEventListener("e", [&](EventCustom*) { ++late; });
    });
    dispatcher->dispatchCustomEvent("e");
    EXPECT_EQ(late, 0);
    dispatcher->dispatchCustomEvent("e");
    EXPECT_EQ(late, 1);
}

TEST_F(Events, NestedDispatchFromInsideACallback) {
    std::vector<std::string> order;
    dispatcher->addCustomEventListener("outer", [&](EventCustom*) {
        order.push_back("outer");
        // The inner event is delivered at once, not queued, so it is finished before the outer
        // callback goes on.
        dispatcher->dispatchCustomEvent("inner");
        order.push_back("outer-after");
    });
    dispatcher->addCustomEventListener("inner", [&](EventCustom*) { order.push_back("inner"); });
    dispatcher->dispatchCustomEvent("outer");
    EXPECT_EQ(order, (std::vector<std::string>{"outer", "inner", "outer-after"}));
}

TEST_F(Events, DisabledAndPausedListenersAreSkipped) {
    // This local counter hides the fixture's list of the same name.
    int calls = 0;
    EventListenerCustom* l = dispatcher->addCustomEventListener("e", [&](EventCustom*) { ++calls; });
    l->setEnabled(false);
    dispatcher->dispatchCustomEvent("e");
    l->setEnabled(true);
    dispatcher->dispatchCustomEvent("e");
    EXPECT_EQ(calls, 1);
    Node* node = Node::create();
    scene->addChild(node);
    auto* t = EventListenerTouchOneByOne::create();
    t->onTouchBegan = [&](Touch*, Event*) {
        ++calls;
        return false;
    };
    dispatcher->addEventListenerWithSceneGraphPriority(t, node);
    // Pausing a node also silences its touch listener, though the node stays in the scene.
    node->pause();
    tap(1, 1);
    EXPECT_EQ(calls, 1);
    node->resume();
    tap(1, 1);
    EXPECT_EQ(calls, 2);
}

TEST_F(Events, NoTouchesWhileATransitionRuns) {
    Scene* next = Scene::create();
    Node* target = Node::create();
    next->addChild(target);
    // Belongs to the incoming scene and sets no handler for the end of a touch, so the final tap
    // logs only "began".
    auto* l = EventListenerTouchOneByOne::create();
    l->onTouchBegan = [this](Touch*, Event*) {
        calls.push_back("began");
        return true;
    };
    l->onTouchCancelled = [this](Touch*, Event*) { calls.push_back("cancelled"); };
    dispatcher->addEventListenerWithSceneGraphPriority(l, target);
    touchNode("old", Rect(0, 0, 640, 1136), true);
    dispatcher->handleTouchBegan(1, Vec2(5, 5)); // a touch in progress on the old scene
    director()->replaceScene(TransitionFade::create(0.5f, next));
    // Starting the transition cancels the touch that the old scene had claimed, so its later end
    // reaches nobody.
    frames(1);
    ASSERT_TRUE(director()->isInTransition());
    // A fresh touch during the transition is offered to neither the old nor the new scene.
    tap(5, 5, 2);
    dispatcher->handleTouchEnded(1, Vec2(5, 5));
    EXPECT_EQ(calls, (Calls{"old.began+", "old.cancelled"}));
    // 30 frames are the full 0.5 s, after which the new scene takes touches.
    frames(30);
    ASSERT_FALSE(director()->isInTransition());
    tap(5, 5, 2);
    EXPECT_EQ(calls, (Calls{"old.began+", "old.cancelled", "began"}));
}

TEST_F(Events, CustomListenersOnNodesFollowDrawOrderAndSkipStoppedNodes) {
    std::vector<std::string> order;
    auto onNode = [&](const std::string& name, int z) {
        Node* node = Node::create();
        scene->addChild(node, z);
        // The name is captured by value because the parameter is gone by the time the event
        // arrives; the list outlives the dispatches and is captured by reference.
        auto* l = EventListenerCustom::create("e", [&order, name](EventCustom*) { order.push_back(name); });
        dispatcher->addEventListenerWithSceneGraphPriority(l, node);
        return node;
    };
    onNode("back", 0);
    Node* front = onNode("front", 3);
    dispatcher->addEventListenerWithFixedPriority(
        EventListenerCustom::create("e", [&order](EventCustom*) { order.push_back("fixed-1"); }), -1);
    dispatcher->dispatchCustomEvent("e");
    EXPECT_EQ(order, (std::vector<std::string>{"fixed-1", "front", "back"}));
    order.clear();
    // Keeps the node alive, so it is skipped for being outside the scene and not because it was
    // deleted.
    RefPtr<Node> keep(front);
    front->removeFromParentAndCleanup(false);
    dispatcher->dispatchCustomEvent("e");
    EXPECT_EQ(order, (std::vector<std::string>{"fixed-1", "back"}));
}

TEST_F(Events, StopPropagationEndsTheDispatch) {
    int later = 0;
    // Added first and therefore called first; stopping the event here keeps it from the second
    // listener.
    dispatcher->addCustomEventListener("e", [](EventCustom* e) { e->stopPropagation(); });
    dispatcher->addCustomEventListener("e", [&](EventCustom*) { ++later; });
    dispatcher->dispatchCustomEvent("e");
    EXPECT_EQ(later, 0);
}
