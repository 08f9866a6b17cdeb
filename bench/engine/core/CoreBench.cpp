// Frame cost of an animated scene and the cost of event delivery.

#include "engine/action/Actions.h"
#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/event/EventCustom.h"
#include "engine/event/EventDispatcher.h"
#include "engine/event/EventListenerTouchOneByOne.h"
#include "engine/event/Touch.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"

#include <benchmark/benchmark.h>

using namespace ht;

namespace {

// The fixed step handed to mainLoop, so animations advance equally per frame on a fast or a slow
// machine.
constexpr float kFrame = 1.0f / 60;

// Resets the director that all benchmarks share before giving it a new scene, then runs one frame
// so that this first step falls outside the timing.
Scene* freshScene() {
    Log::setEchoToStderr(false);
    Director* director = Director::getInstance();
    director->reset();
    Scene* scene = Scene::create();
    director->runWithScene(scene);
    director->mainLoop(kFrame);
    return scene;
}

} // namespace

// One frame of a scene of N sprites, each running for ever a sequence of moves and fades.
static void BM_FrameOfAnimatedScene(benchmark::State& state) {
    Scene* scene = freshScene();
    const int count = static_cast<int>(state.range(0));
    for (int i = 0; i < count; ++i) {
        Sprite* sprite = Sprite::create();
        sprite->setTextureRect(Rect(0, 0, 10, 10));
        sprite->setPosition(static_cast<float>(i % 640), static_cast<float>(i % 1136));
        // The z orders cycle through 0 to 6, so the sprites are not added in drawing order.
        scene->addChild(sprite, i % 7);
        // One round takes 0.5 + 0.25 + 0.5 + 0.25 = 1.5 s, or 90 frames, and ends at the starting
        // position with opacity 255, so the sprites don't drift away however long the benchmark
        // runs. The nullptr ends the argument list.
        sprite->runAction(RepeatForever::create(Sequence::create(MoveBy::create(0.5f, Vec2(10, 0)), FadeTo::create(0.25f, 64),
                                                                 MoveBy::create(0.5f, Vec2(-10, 0)), FadeTo::create(0.25f, 255),
                                                                 nullptr)));
    }
    Director* director = Director::getInstance();
    director->mainLoop(kFrame);
    for (auto _ : state) director->mainLoop(kFrame);
    // Counts sprites rather than frames: 1000 items for each iteration.
    state.SetItemsProcessed(state.iterations() * count);
    director->reset();
}
BENCHMARK(BM_FrameOfAnimatedScene)->Arg(1000)->Unit(benchmark::kMicrosecond);

// A custom event delivered to 10 fixed-priority listeners.
static void BM_CustomEventTo10Listeners(benchmark::State& state) {
    freshScene();
    EventDispatcher* dispatcher = Director::getInstance()->getEventDispatcher();
    int64_t sum = 0;
    // Each listener keeps a reference to the local sum, so this event must not reach them after
    // the function has returned.
    for (int i = 0; i < 10; ++i)
        dispatcher->addCustomEventListener("W1A5IQKK006", [&sum](EventCustom* e) { sum += e->getUserData() != nullptr; });
    int payload = 1;
    for (auto _ : state) dispatcher->dispatchCustomEvent("W1A5IQKK006", &payload);
    benchmark::DoNotOptimize(sum);
    // One dispatch counts as 10 items, so the rate is per listener call.
    state.SetItemsProcessed(state.iterations() * 10);
    Director::getInstance()->reset();
}
BENCHMARK(BM_CustomEventTo10Listeners);

// A tap (began + ended) asked of 200 scene-graph listeners, none claiming until the back one.
static void BM_TouchThrough200Listeners(benchmark::State& state) {
    Scene* scene = freshScene();
    EventDispatcher* dispatcher = Director::getInstance()->getEventDispatcher();
    int64_t asked = 0;
    for (int i = 0; i < 200; ++i) {
        Node* node = Node::create();
        node->setContentSize(Size(20, 20));
        // x stays below 600 and y below 1100, so with a size of 20 no node reaches past 620 or
        // 1120. The tap at (639, 1135) therefore misses every one of them.
        node->setPosition(static_cast<float>((i * 23) % 600), static_cast<float>((i * 37) % 1100));
        auto* listener = EventListenerTouchOneByOne::create();
        listener->setSwallowTouches(true);
        // The first node has the lowest z order, 0, and was added before the others with that
        // order, so it lies at the back. It claims any touch, which makes a tap pass the other 199
        // listeners first.
        const bool back = i == 0;
        listener->onTouchBegan = [node, back, &asked](Touch* touch, Event*) {
            ++asked;
            const Vec2 p = node->convertTouchToNodeSpace(touch);
            return back || Rect(Vec2::ZERO, node->getContentSize()).containsPoint(p);
        };
        listener->onTouchEnded = [](Touch*, Event*) {};
        dispatcher->addEventListenerWithSceneGraphPriority(listener, node);
        scene->addChild(node, i % 5);
    }
    Director::getInstance()->mainLoop(kFrame);
    for (auto _ : state) {
        dispatcher->handleTouchBegan(0, Vec2(639, 1135));
        dispatcher->handleTouchEnded(0, Vec2(639, 1135));
    }
    benchmark::DoNotOptimize(asked);
    // Here an item is a whole tap, not a listener asked.
    state.SetItemsProcessed(state.iterations());
    Director::getInstance()->reset();
}
BENCHMARK(BM_TouchThrough200Listeners)->Unit(benchmark::kMicrosecond);
