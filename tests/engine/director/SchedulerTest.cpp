// Per-frame updates and timed callbacks.

#include "CoreTestSupport.h"

#include "engine/director/Scheduler.h"
#include "engine/scene/Node.h"

#include <string>
#include <vector>

using namespace ht;

namespace {

// Puts a node into a running scene before each test, so what is scheduled on it runs from the next
// frame on.
class SchedulerTest : public httest::CoreTest {
protected:
    void SetUp() override {
        CoreTest::SetUp();
        scene = runScene();
        node = Node::create();
        scene->addChild(node);
    }
    /// Frames (1-based) in which a callback ran over `count` frames.
    std::vector<int> firingFrames(int count) {
        std::vector<int> out;
        for (int i = 1; i <= count; ++i) {
            // Cleared before each frame, so a hit belongs to that frame alone. Several calls in
            // one frame would still be listed once.
            fired = false;
            frames(1);
            if (fired) out.push_back(i);
        }
        return out;
    }
    Scene* scene = nullptr;
    Node* node = nullptr;
    bool fired = false;
};

// repeat counts the calls after the first, so 2 means three calls in all. frames lists the 1-based
// frames in which they are due.
struct TimerCase {
    const char* name;
    float interval;
    unsigned repeat;
    float delay;
    std::vector<int> frames;
};

class Timers : public SchedulerTest, public ::testing::WithParamInterface<TimerCase> {};

} // namespace

TEST_P(Timers, FireInTheExpectedFrames) {
    const TimerCase& c = GetParam();
    // Without a delay the first call waits one interval: 1 s comes in frame 60. With a delay, the
    // delay takes the place of that first wait, so 1 s and then 0.5 s gives 60, 90 and 120.
    node->schedule([this](float) { fired = true; }, c.interval, c.repeat, c.delay, "t");
    EXPECT_EQ(firingFrames(130), c.frames);
}

INSTANTIATE_TEST_SUITE_P(
    All, Timers,
    ::testing::Values(TimerCase{"EveryFrameThreeTimes", 0, 2, 0, {1, 2, 3}},
                      TimerCase{"OnceAfterDelay", 0, 0, 0.3f, {18}},
                      TimerCase{"EverySecondTwiceMore", 1.0f, 2, 0, {60, 120}},
                      TimerCase{"DelayThenInterval", 0.5f, 2, 1.0f, {60, 90, 120}},
                      TimerCase{"HalfSecondForever", 0.5f, CC_REPEAT_FOREVER, 0, {30, 60, 90, 120}}),
    [](const ::testing::TestParamInfo<TimerCase>& info) { return std::string(info.param.name); });

TEST_F(SchedulerTest, ScheduleOnceFiresOnceWithTheElapsedTime) {
    float got = 0;
    int calls = 0;
    node->scheduleOnce([&](float dt) {
        got = dt;
        ++calls;
    }, 0.5f, "once");
    frames(100);
    EXPECT_EQ(calls, 1);
    // The callback receives the time since it was scheduled, about 0.5, not the length of the last
    // frame.
    EXPECT_NEAR(got, 0.5f, 1e-4);
    EXPECT_FALSE(node->isScheduled("once"));
}

TEST_F(SchedulerTest, UnscheduleFromInsideItsOwnCallback) {
    int calls = 0;
    node->schedule([&](float) {
        ++calls;
        // The timer is removed while its callback is still running; the four frames that follow
        // must stay silent.
        node->unschedule("k");
    }, "k");
    frames(5);
    EXPECT_EQ(calls, 1);
}

TEST_F(SchedulerTest, RescheduleTheSameKeyFromInsideItsCallback) {
    int calls = 0;
    // The function captures itself by reference to schedule itself again, so it must live until
    // the chain ends.
    std::function<void(float)> again = [&](float) {
        ++calls;
        // The new timer has the key of the one that is just finishing, and that one's cleanup
        // mustn't take the new one with it. Three waits of 0.1 s fit easily into 60 frames.
        if (calls < 3) node->scheduleOnce(again, 0.1f, "chain");
    };
    node->scheduleOnce(again, 0.1f, "chain");
    frames(60);
    EXPECT_EQ(calls, 3);
}

TEST_F(SchedulerTest, UnscheduleAnotherTimerDuringTheFrame) {
    int bCalls = 0;
    // "a" was scheduled first and runs first, so it removes "b" before its turn even in the first
    // frame.
    node->schedule([&](float) { node->unschedule("b"); }, "a");
    node->schedule([&](float) { ++bCalls; }, "b");
    frames(3);
    EXPECT_EQ(bCalls, 0);
    node->unschedule("missing"); // unknown key: nothing happens
}

TEST_F(SchedulerTest, SchedulingAKeyAgainReplacesIt) {
    int first = 0, second = 0;
    node->schedule([&](float) { ++first; }, "k");
    node->schedule([&](float) { ++second; }, "k");
    frames(2);
    // The first callback was replaced before any frame ran, so it is never called.
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 2);
}

TEST_F(SchedulerTest, UpdatesRunInPriorityOrderThenTimers) {
    std::vector<std::string> order;
    Scheduler* s = director()->getScheduler();
    // These nodes are in no scene; they are handed to the scheduler directly as targets that
    // aren't paused.
    RefPtr<Node> a(Node::create()), b(Node::create()), c(Node::create());
    s->scheduleUpdate(a.get(), 5, false, [&](float) { order.push_back("a5"); });
    s->scheduleUpdate(b.get(), -1, false, [&](float) { order.push_back("b-1"); });
    s->scheduleUpdate(c.get(), 5, false, [&](float) { order.push_back("c5"); });
    s->schedule([&](float) { order.push_back("timer"); }, a.get(), 0, false, "t");
    frames(1);
    // Lower priorities run first and equal ones in the order they were added, so a5 comes before
    // c5. The timer follows all updates, although its target is also the one of a5.
    EXPECT_EQ(order, (std::vector<std::string>{"b-1", "a5", "c5", "timer"}));
    // The callbacks refer to a local list, so they are removed before it goes away.
    s->unscheduleAllForTarget(a.get());
    s->unscheduleAllForTarget(b.get());
    s->unscheduleAllForTarget(c.get());
}

TEST_F(SchedulerTest, PausedNodeKeepsItsTimersWaiting) {
    int calls = 0;
    node->schedule([&](float) { ++calls; }, "k");
    node->pause();
    frames(5);
    EXPECT_EQ(calls, 0);
    node->resume();
    frames(5);
    // Five calls for the five frames after resuming; the paused frames aren't made up for.
    EXPECT_EQ(calls, 5);
}

TEST_F(SchedulerTest, ScheduleOnANodeOutsideTheSceneWaitsUntilItEnters) {
    RefPtr<Node> loose(Node::create());
    int calls = 0;
    loose->schedule([&](float) { ++calls; }, "k");
    frames(3);
    EXPECT_EQ(calls, 0);
    // Entering the running scene starts the waiting timer, which then counts from here: 3 calls,
    // not 6.
    scene->addChild(loose.get());
    frames(3);
    EXPECT_EQ(calls, 3);
}

TEST_F(SchedulerTest, UnscheduleAllCallbacksStopsUpdateAndTimers) {
    struct Counter : Node {
        int updates = 0;
        void update(float) override { ++updates; }
    };
    // Counter has no create function, so the usual steps are done by hand: build, init,
    // autorelease. Adding it to the scene is what keeps it alive.
    auto* counter = new Counter();
    counter->init();
    counter->autorelease();
    scene->addChild(counter);
    int timer = 0;
    counter->scheduleUpdate();
    counter->schedule([&](float) { ++timer; }, "t");
    frames(2);
    counter->unscheduleAllCallbacks();
    frames(2);
    // Two frames before the removal and none after it, for the update and the timer alike.
    EXPECT_EQ(counter->updates, 2);
    EXPECT_EQ(timer, 2);
}
