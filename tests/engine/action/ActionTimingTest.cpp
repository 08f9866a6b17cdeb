// Frame timing of actions: when waits end, calls fire and sequences finish at 60 frames a second.

#include "../director/CoreTestSupport.h"

#include "engine/action/Actions.h"
#include "engine/scene/Node.h"
#include "engine/scene/Sprite.h"

#include <climits>

using namespace ht;
using httest::kFrame;

namespace {

// The node is placed in a running scene first, because its actions would otherwise wait and the
// frame counts would mean nothing.
class ActionTiming : public httest::CoreTest {
protected:
    void SetUp() override {
        CoreTest::SetUp();
        scene = runScene();
        node = Node::create();
        scene->addChild(node);
    }
    Scene* scene = nullptr;
    Node* node = nullptr;
};

/// Frame (1-based, counted from the first frame after runAction) in which `fired` turns true.
int frameWhen(httest::CoreTest* test, const bool& fired, int limit, float dt = kFrame) {
    // The flag is a reference, so a change made by a callback inside mainLoop is seen right after
    // that frame. Counting from 1 means that a call in the very first step gives 1, not 0.
    for (int i = 1; i <= limit; ++i) {
        ht::Director::getInstance()->mainLoop(dt);
        if (fired) return i;
    }
    (void)test;
    // The limit passed without a call; no expected frame can equal this value.
    return -1;
}

} // namespace

TEST_F(ActionTiming, DelayThenCallFiresInEighteenthFrame) {
    bool fired = false;
    node->runAction(Sequence::create(DelayTime::create(0.3f), CallFunc::create([&] { fired = true; }), nullptr));
    // 18 steps of 1/60 s make 0.3 s, but floating point stores neither number exactly. An answer
    // of 19 would mean that rounding had cost a frame.
    EXPECT_EQ(frameWhen(this, fired, 100), 18);
}

// The delay is in seconds and the frame is delay * 60, but at least 1, because even a delay of 0
// needs one step to run.
struct DelayCase {
    float delay;
    int frame;
};

class DelayFrames : public ActionTiming, public ::testing::WithParamInterface<DelayCase> {};

TEST_P(DelayFrames, CallAfterDelayFiresInTheFrameTheTimeIsReached) {
    bool fired = false;
    node->runAction(Sequence::create(DelayTime::create(GetParam().delay), CallFunc::create([&] { fired = true; }), nullptr));
    // The limit lies far above the longest case, 600 frames, so a late call is reported with its
    // frame and not as -1.
    EXPECT_EQ(frameWhen(this, fired, 2000), GetParam().frame);
}

// The range runs from no delay, through exactly one frame, to 10 s, where the rounding errors of
// 600 added steps must still not move the call.
INSTANTIATE_TEST_SUITE_P(Delays, DelayFrames,
                         ::testing::Values(DelayCase{0.0f, 1}, DelayCase{1.0f / 60, 1}, DelayCase{0.1f, 6},
                                           DelayCase{0.3f, 18}, DelayCase{0.5f, 30}, DelayCase{1.0f, 60},
                                           DelayCase{2.0f, 120}, DelayCase{10.0f, 600}));

TEST_F(ActionTiming, SequenceEndingInInstantFinishesInTheFrameItsTimeIsReached) {
    bool fired = false;
    auto* seq = Sequence::create(MoveBy::create(0.5f, Vec2(100, 0)), CallFunc::create([&] { fired = true; }), nullptr);
    node->runAction(seq);
    // One frame before the end nothing has fired. In the 30th the move reaches its target, the
    // call fires and the sequence is removed, all in the same step.
    frames(29);
    EXPECT_FALSE(fired);
    EXPECT_EQ(node->getNumberOfRunningActions(), 1);
    frames(1);
    EXPECT_TRUE(fired);
    EXPECT_FLOAT_EQ(node->getPositionX(), 100);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0);
}

TEST_F(ActionTiming, ZeroLengthActionCompletesInItsFirstStep) {
    node->runAction(MoveTo::create(0, Vec2(5, 7)));
    frames(1);
    EXPECT_EQ(node->getPosition(), Vec2(5, 7));
    EXPECT_EQ(node->getNumberOfRunningActions(), 0);
}

TEST_F(ActionTiming, TimeLeftOverByOneActionCarriesIntoTheNext) {
    // Two 0.25 s moves with a 0.2 s frame: the second frame ends 0.15 s into the second move.
    node->runAction(Sequence::create(MoveBy::create(0.25f, Vec2(100, 0)), MoveBy::create(0.25f, Vec2(0, 100)), nullptr));
    // 0.4 s have passed and the first move used 0.25, so 0.15 / 0.25 = 0.6 of the second is done,
    // which is 60. If the rest were dropped, y would still be 0.
    frames(2, 0.2f);
    EXPECT_FLOAT_EQ(node->getPositionX(), 100);
    EXPECT_NEAR(node->getPositionY(), 60, 1e-3);
}

TEST_F(ActionTiming, SeveralInstantsBetweenWaitsFireInOrderInTheirFrames) {
    std::vector<std::pair<int, int>> calls; // (call, frame)
    // Captured by reference and also used as the loop counter below, so each call records the
    // frame it happens in.
    int frame = 0;
    node->runAction(Sequence::create(CallFunc::create([&] { calls.push_back({1, frame}); }), DelayTime::create(0.1f),
                                     CallFunc::create([&] { calls.push_back({2, frame}); }),
                                     CallFunc::create([&] { calls.push_back({3, frame}); }), DelayTime::create(0.2f),
                                     CallFunc::create([&] { calls.push_back({4, frame}); }), nullptr));
    for (frame = 1; frame <= 30; ++frame) director()->mainLoop(kFrame);
    // Calls 2 and 3 share frame 6 and keep their order. Call 4 comes at 0.1 + 0.2 = 0.3 s, frame
    // 18, so the instants in between cost no time.
    const std::vector<std::pair<int, int>> expected{{1, 1}, {2, 6}, {3, 6}, {4, 18}};
    EXPECT_EQ(calls, expected);
}

TEST_F(ActionTiming, RepeatOfMaxCountKeepsGoing) {
    // The blinking notice: fade in 0.5, wait 0.5, fade out 0.5, wait 0.5, 4294967295 times.
    auto* blink = Sequence::create(FadeTo::create(0.5f, 255), DelayTime::create(0.5f), FadeTo::create(0.5f, 0),
                                   DelayTime::create(0.5f), nullptr);
    node->setOpacity(0);
    auto* repeat = Repeat::create(blink, UINT_MAX);
    // 4294967295 runs of 2 s are about 8.59e9 s, which must not overflow or wrap to something
    // short.
    ASSERT_GT(repeat->getDurationExact(), 8e9);
    node->runAction(repeat);
    // One hour of frames: still running, still blinking with a 2 s period.
    frames(60 * 60 * 60);
    EXPECT_EQ(node->getNumberOfRunningActions(), 1);
    // 216000 frames are 3600 s, or 1800 runs of 2 s. The hour ends on a run boundary, where the
    // opacity is 0.
    EXPECT_EQ(repeat->getCompletedRuns(), 1800u);
    EXPECT_EQ(node->getOpacity(), 0);
    frames(30);
    EXPECT_EQ(node->getOpacity(), 255);
    frames(60);
    EXPECT_EQ(node->getOpacity(), 0);
}

TEST_F(ActionTiming, RepeatRunsExactlyItsCount) {
    int calls = 0;
    // Three runs end at frame 18. The remaining frames would show a fourth run if there were one.
    node->runAction(Repeat::create(Sequence::create(DelayTime::create(0.1f), CallFunc::create([&] { ++calls; }), nullptr), 3));
    frames(100);
    EXPECT_EQ(calls, 3);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0);
}

TEST_F(ActionTiming, RepeatForeverRestartsWithoutDrift) {
    int calls = 0;
    node->runAction(RepeatForever::create(Sequence::create(DelayTime::create(0.5f), CallFunc::create([&] { ++calls; }), nullptr)));
    frames(600);
    // 600 frames are 10 s, and 10 / 0.5 = 20. If each restart lost one frame, a loop would take 31
    // frames and just 19 calls would fit.
    EXPECT_EQ(calls, 20);
    EXPECT_EQ(node->getNumberOfRunningActions(), 1);
}
