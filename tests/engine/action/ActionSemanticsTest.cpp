// What actions do to their targets, and the action manager's safety when actions change it.

#include "../director/CoreTestSupport.h"

#include "engine/action/Actions.h"
#include "engine/resource/SpriteFrameCache.h"
#include "engine/scene/Node.h"
#include "engine/scene/Sprite.h"

#include <functional>

using namespace ht;
using httest::kFrame;

namespace {

// Every test starts with one node already inside a running scene, since actions of a node outside
// a scene wait. The expected numbers assume 60 frames a second, so 0.5 s is 30 frames.
class Actions : public httest::CoreTest {
protected:
    void SetUp() override {
        CoreTest::SetUp();
        scene = runScene();
        node = Node::create();
        scene->addChild(node);
    }
    // These are plain pointers that keep nothing alive. The scene holds the node as its child, so
    // a test that takes the node out of the scene needs a RefPtr of its own.
    Scene* scene = nullptr;
    Node* node = nullptr;
};

} // namespace

TEST_F(Actions, StopAllActionsFromInsideCallFuncStopsTheRestOfTheSequence) {
    bool afterStop = false;
    bool otherRan = false;
    // An endless second action on the same node. The stop below must remove this one too, not just
    // the sequence it is called from.
    node->runAction(RepeatForever::create(Sequence::create(DelayTime::create(0.05f), CallFunc::create([&] { otherRan = true; }), nullptr)));
    // The stop happens in the first step, while the manager is still inside this very sequence.
    // The second call and the move must then never begin, so the flag stays false and the position
    // stays zero.
    node->runAction(Sequence::create(CallFunc::create([&] { node->stopAllActions(); }),
                                     CallFunc::create([&] { afterStop = true; }), MoveBy::create(1, Vec2(10, 0)), nullptr));
    frames(120);
    EXPECT_FALSE(afterStop);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0);
    EXPECT_EQ(node->getPosition(), Vec2::ZERO);
    (void)otherRan;
}

TEST_F(Actions, StopAllActionsInsideNestedRepeatStopsEveryLevel) {
    int calls = 0;
    // The stop comes from two levels down, in the first of five runs. If the inner sequence went
    // on, its second call would add 100. If only the sequence stopped and the repeat went on,
    // calls would reach 5. Exactly 1 means both levels ended.
    node->runAction(Repeat::create(Sequence::create(CallFunc::create([&] {
                                                        ++calls;
                                                        node->stopAllActions();
                                                    }),
                                                    CallFunc::create([&] { calls += 100; }), nullptr),
                                   5));
    frames(10);
    EXPECT_EQ(calls, 1);
}

TEST_F(Actions, RemoveSelfInSequenceDetachesAndLaterStepsAreSafe) {
    // RemoveSelf drops the parent's hold on the node, and the checks below still read it.
    RefPtr<Node> keep(node);
    bool after = false;
    node->runAction(Sequence::create(DelayTime::create(0.1f), RemoveSelf::create(), CallFunc::create([&] { after = true; }), nullptr));
    // 0.1 s is six frames, so the removal happens in the last of these.
    frames(6);
    EXPECT_EQ(node->getParent(), nullptr);
    EXPECT_FALSE(after); // removal with cleanup stopped the sequence
    EXPECT_EQ(node->getNumberOfRunningActions(), 0);
    // Steps the manager after the removal, to show that the stopped sequence leaves nothing behind
    // that breaks later frames.
    frames(3);
}

TEST_F(Actions, RemoveSelfFreesAnUnreferencedNodeAfterTheStep) {
    // Taken before the child and its actions exist, so returning to this count proves that the
    // child, the sequence and its parts have all been freed.
    const int64_t before = Ref::liveCount();
    Node* child = Node::create();
    node->addChild(child);
    // No RefPtr is taken here on purpose: the parent's reference is the one RemoveSelf drops while
    // the child's own action is being stepped. The child has to outlive that step and be freed
    // afterwards.
    child->runAction(Sequence::create(DelayTime::create(0.1f), RemoveSelf::create(), nullptr));
    frames(10);
    EXPECT_EQ(node->getChildrenCount(), 0);
    EXPECT_EQ(Ref::liveCount(), before);
}

TEST_F(Actions, ActionsOfANodeNotInTheSceneWaitUntilItEnters) {
    Node* loose = Node::create();
    loose->runAction(MoveBy::create(0.1f, Vec2(10, 0)));
    frames(10);
    // Ten frames are more than the six the move needs, so a zero here means that waiting time does
    // not count. After the node enters the scene the move runs its full length.
    EXPECT_EQ(loose->getPositionX(), 0);
    scene->addChild(loose);
    frames(10);
    EXPECT_FLOAT_EQ(loose->getPositionX(), 10);
}

TEST_F(Actions, ActionManagerAddedUnpausedRunsOnADetachedTarget) {
    // The sound manager's fades: a node never in a scene, its actions added as not paused.
    RefPtr<Node> manager(Node::create());
    bool fired = false;
    // The last argument says the target is not paused. Going through runAction would leave the
    // action waiting, because this node never enters a scene. The delay of 0.5 s ends in the 30th
    // frame.
    director()->getActionManager()->addAction(Sequence::create(DelayTime::create(0.5f), CallFunc::create([&] { fired = true; }), nullptr),
                                              manager.get(), false);
    frames(30);
    EXPECT_TRUE(fired);
}

TEST_F(Actions, PauseAndResumeHoldTheAction) {
    // 60 units in one second is one unit a frame. The first 30 frames give 30, the 30 paused
    // frames add nothing, and the last 30 reach 60, so resuming continues the move and does not
    // restart it.
    node->runAction(MoveBy::create(1, Vec2(60, 0)));
    frames(30);
    node->pause();
    frames(30);
    EXPECT_NEAR(node->getPositionX(), 30, 1e-3);
    node->resume();
    frames(30);
    EXPECT_FLOAT_EQ(node->getPositionX(), 60);
}

TEST_F(Actions, TagsFindAndStopActions) {
    // runAction hands back the action it was given, so a tag can still be set once it is running.
    Action* a = node->runAction(MoveBy::create(1, Vec2(10, 0)));
    a->setTag(7);
    node->runAction(MoveBy::create(1, Vec2(0, 10)))->setTag(8);
    EXPECT_EQ(node->getActionByTag(7), a);
    // An unknown tag gives null, and so does the tag of an action that has been stopped.
    EXPECT_EQ(node->getActionByTag(9), nullptr);
    node->stopActionByTag(7);
    EXPECT_EQ(node->getActionByTag(7), nullptr);
    EXPECT_EQ(node->getNumberOfRunningActions(), 1);
    node->stopActionByTag(7); // a second time is harmless
    node->stopAction(node->getActionByTag(8));
    EXPECT_EQ(node->getNumberOfRunningActions(), 0);
}

TEST_F(Actions, SpawnRunsTogetherAndLastsTheLongest) {
    int calls = 0;
    // The parts start together and the spawn lasts as long as its longest part, here the fade of 1
    // s. The shorter move simply holds its end value after 0.5 s.
    node->runAction(Spawn::create(MoveBy::create(0.5f, Vec2(50, 0)), FadeTo::create(1.0f, 0), CallFunc::create([&] { ++calls; }), nullptr));
    frames(1);
    // An instant has no length, so it fires in the first step and must not fire again in the 59
    // steps that follow.
    EXPECT_EQ(calls, 1);
    frames(29);
    EXPECT_FLOAT_EQ(node->getPositionX(), 50);
    // Half of the fade from 255 to 0 is 127.5, hence the tolerance of 1.
    EXPECT_NEAR(node->getOpacity(), 128, 1);
    EXPECT_EQ(node->getNumberOfRunningActions(), 1);
    frames(30);
    EXPECT_EQ(node->getOpacity(), 0);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0);
}

TEST_F(Actions, MoveToStartsFromWherTheTargetIsWhenReached) {
    // MoveTo must read its start position when the sequence reaches it. At 45 frames it is halfway
    // from (100, 0) to (0, 100), which is (50, 50). Had it read the start when the sequence was
    // created, x would be 0 here.
    node->runAction(Sequence::create(MoveBy::create(0.5f, Vec2(100, 0)), MoveTo::create(0.5f, Vec2(0, 100)), nullptr));
    frames(45);
    EXPECT_NEAR(node->getPositionX(), 50, 1e-3);
    EXPECT_NEAR(node->getPositionY(), 50, 1e-3);
    frames(15);
    EXPECT_EQ(node->getPosition(), Vec2(0, 100));
}

TEST_F(Actions, ScaleToScaleByAndReverse) {
    node->setScale(2);
    // ScaleBy multiplies the current scale, 2 * 1.5 = 3, while ScaleTo goes to the given values
    // whatever came before. The negative y checks that a scale may pass through zero into a
    // mirrored one.
    node->runAction(Sequence::create(ScaleBy::create(0.5f, 1.5f), ScaleTo::create(0.5f, 1.0f, -1.0f), nullptr));
    frames(30);
    EXPECT_FLOAT_EQ(node->getScaleX(), 3);
    frames(30);
    EXPECT_FLOAT_EQ(node->getScaleX(), 1);
    EXPECT_FLOAT_EQ(node->getScaleY(), -1);
    // The reverse of scaling by 4 is scaling by 1/4, so x goes from 1 to 0.25.
    node->runAction(ScaleBy::create(0.5f, 4)->reverse());
    frames(30);
    EXPECT_FLOAT_EQ(node->getScaleX(), 0.25f);
}

TEST_F(Actions, EaseBackOutOvershootsThenSettles) {
    node->setScale(0.01f);
    node->runAction(EaseBackOut::create(ScaleTo::create(0.3f, 1.0f)));
    float peak = 0;
    // 18 frames cover the 0.3 s. The scale is sampled after each one because the overshoot lies in
    // the middle of the run and is gone at the end, where the value must be exactly the target.
    for (int i = 0; i < 18; ++i) {
        frames(1);
        peak = std::max(peak, node->getScaleX());
    }
    EXPECT_GT(peak, 1.05f);
    EXPECT_FLOAT_EQ(node->getScaleX(), 1.0f);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0);
}

TEST_F(Actions, FadeInOutFromCurrentOpacity) {
    // The fade starts from the opacity the node has. Halfway from 100 to 255 is 177.5; a fade that
    // began at 0 would show about 128.
    node->setOpacity(100);
    node->runAction(FadeIn::create(0.5f));
    frames(15);
    EXPECT_NEAR(node->getOpacity(), 178, 1);
    frames(15);
    EXPECT_EQ(node->getOpacity(), 255);
    node->runAction(FadeOut::create(0.5f));
    frames(30);
    EXPECT_EQ(node->getOpacity(), 0);
}

TEST_F(Actions, ShowHidePlaceAndCallFuncN) {
    Node* seen = nullptr;
    // Three instants in a row take no time, so a single frame runs them all. CallFuncN passes the
    // node the action runs on.
    node->runAction(Sequence::create(Hide::create(), Place::create(Vec2(3, 4)), CallFuncN::create([&](Node* n) { seen = n; }), nullptr));
    frames(1);
    EXPECT_FALSE(node->isVisible());
    EXPECT_EQ(node->getPosition(), Vec2(3, 4));
    EXPECT_EQ(seen, node);
    node->runAction(Show::create());
    frames(1);
    EXPECT_TRUE(node->isVisible());
}

TEST_F(Actions, TargetedActionMovesTheOtherNode) {
    Node* other = Node::create();
    scene->addChild(other);
    // The move acts on the other node although the sequence runs on this one, whose own position
    // must not change.
    node->runAction(Sequence::create(TargetedAction::create(other, MoveBy::create(0.5f, Vec2(20, 0))), nullptr));
    frames(30);
    EXPECT_FLOAT_EQ(other->getPositionX(), 20);
    EXPECT_EQ(node->getPositionX(), 0);
}

// clone() and reverse() give fresh actions of the expected kind and length.
struct CloneCase {
    // Used as the suffix of the test's name, so it must be unique and hold just letters, digits or
    // underscores.
    const char* name;
    // A function and not a finished action, because GoogleTest builds the parameter values before
    // any SetUp runs. The action is made inside the test body.
    std::function<FiniteTimeAction*()> make;
    // Expected length in seconds; instants have 0.
    float duration;
};

// Takes the scene and node from the plain fixture, so that the copied action can also be run.
class CloneReverse : public Actions, public ::testing::WithParamInterface<CloneCase> {};

TEST_P(CloneReverse, CloneAndReverseKeepTheDuration) {
    FiniteTimeAction* action = GetParam().make();
    FiniteTimeAction* copy = action->clone();
    FiniteTimeAction* back = action->reverse();
    // Both pointers are dereferenced below, so the test must stop here if either is null.
    ASSERT_NE(copy, nullptr);
    ASSERT_NE(back, nullptr);
    EXPECT_NE(copy, action);
    EXPECT_FLOAT_EQ(copy->getDuration(), GetParam().duration);
    EXPECT_FLOAT_EQ(back->getDuration(), GetParam().duration);
    // typeid of the dereferenced pointers gives the real class, which catches a subclass that
    // inherits its parent's clone(). The reverse is not held to this, since it may be of another
    // class.
    EXPECT_EQ(typeid(*copy), typeid(*action));
    // A clone runs on its own (RemoveSelf takes the node out of the scene: keep it).
    RefPtr<Node> keep(node);
    node->runAction(copy);
    // 200 frames are about 3.3 s, well past the longest case of 1.5 s.
    frames(200);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0);
}

// A sequence adds its parts, 0.5 + 1 = 1.5. A spawn takes the longest, 1. A repeat multiplies, 4 *
// 0.25 = 1. An ease has the length of the action it wraps, 0.3.
INSTANTIATE_TEST_SUITE_P(
    All, CloneReverse,
    ::testing::Values(CloneCase{"DelayTime", [] { return DelayTime::create(0.5f); }, 0.5f},
                      CloneCase{"CallFunc", [] { return CallFunc::create([] {}); }, 0},
                      CloneCase{"Sequence", [] { return Sequence::create(DelayTime::create(0.5f), MoveBy::create(1, Vec2(1, 1)), nullptr); }, 1.5f},
                      CloneCase{"Spawn", [] { return Spawn::create(DelayTime::create(0.5f), MoveBy::create(1, Vec2(1, 1)), nullptr); }, 1.0f},
                      CloneCase{"Repeat", [] { return Repeat::create(DelayTime::create(0.25f), 4); }, 1.0f},
                      CloneCase{"MoveTo", [] { return MoveTo::create(0.5f, Vec2(1, 2)); }, 0.5f},
                      CloneCase{"MoveBy", [] { return MoveBy::create(0.5f, Vec2(1, 2)); }, 0.5f},
                      CloneCase{"ScaleTo", [] { return ScaleTo::create(0.5f, 2); }, 0.5f},
                      CloneCase{"ScaleBy", [] { return ScaleBy::create(0.5f, 2); }, 0.5f},
                      CloneCase{"FadeIn", [] { return FadeIn::create(0.5f); }, 0.5f},
                      CloneCase{"FadeOut", [] { return FadeOut::create(0.5f); }, 0.5f},
                      CloneCase{"FadeTo", [] { return FadeTo::create(0.5f, 9); }, 0.5f},
                      CloneCase{"EaseBackOut", [] { return EaseBackOut::create(ScaleTo::create(0.3f, 1)); }, 0.3f},
                      CloneCase{"Show", [] { return Show::create(); }, 0},
                      CloneCase{"Hide", [] { return Hide::create(); }, 0},
                      CloneCase{"Place", [] { return Place::create(Vec2(1, 1)); }, 0},
                      CloneCase{"RemoveSelf", [] { return RemoveSelf::create(false); }, 0}),
    [](const ::testing::TestParamInfo<CloneCase>& info) { return std::string(info.param.name); });

TEST_F(Actions, ReversedSequenceRunsBackwards) {
    // Forwards this goes right and then up. Its reverse swaps the order and negates each move, so
    // it goes down 10 first and then left 10. The check at 30 frames tells the order apart, which
    // the end position alone could not.
    auto* seq = Sequence::create(MoveBy::create(0.5f, Vec2(10, 0)), MoveBy::create(0.5f, Vec2(0, 10)), nullptr);
    node->runAction(seq->reverse());
    frames(30);
    EXPECT_NEAR(node->getPositionY(), -10, 1e-3);
    EXPECT_NEAR(node->getPositionX(), 0, 1e-3);
    frames(30);
    EXPECT_NEAR(node->getPositionX(), -10, 1e-3);
}

// A custom instant and interval, as the game's sound actions subclass them.
namespace {
// Adds one to the caller's counter at each update, so a test can see how often a sequence triggers
// an instant.
class CountingInstant : public ActionInstant {
public:
    // Returns an autoreleased object, so whatever takes it must retain it. The counter belongs to
    // the caller and has to outlive the action.
    static CountingInstant* create(int* counter) {
        auto* a = new CountingInstant();
        a->_counter = counter;
        a->autorelease();
        return a;
    }
    // A copy shares the counter, so runs of the original and of its copies add up in one total.
    CountingInstant* clone() const override { return create(_counter); }
    CountingInstant* reverse() const override { return create(_counter); }
    void update(float) override { ++*_counter; }

private:
    int* _counter = nullptr;
};

// Writes down the start and each progress value it is given. The -1 for the start lies outside the
// range 0 to 1, so it cannot be mistaken for progress.
class RecordingInterval : public ActionInterval {
public:
    static RecordingInterval* create(float d, std::vector<float>* ts) {
        auto* a = new RecordingInterval();
        a->initWithDuration(d);
        a->_ts = ts;
        a->autorelease();
        return a;
    }
    // Keeps the duration and writes to the same vector as the original.
    RecordingInterval* clone() const override { return create(getDuration(), _ts); }
    RecordingInterval* reverse() const override { return clone(); }
    void startWithTarget(Node* target) override {
        // The base class still has to do its own start work, as this override replaces it.
        ActionInterval::startWithTarget(target);
        _ts->push_back(-1);
    }
    void update(float t) override { _ts->push_back(t); }

private:
    // Owned by the test, which must keep it alive while the action runs.
    std::vector<float>* _ts = nullptr;
};
} // namespace

TEST_F(Actions, SubclassedInstantRunsOnceWhereTheSequenceReachesIt) {
    int count = 0;
    // The first delay ends in frame 6: the count is 0 after five frames and 1 after the sixth. The
    // delay behind the instant keeps the sequence running, which shows that later steps do not
    // fire it again.
    node->runAction(Sequence::create(DelayTime::create(0.1f), CountingInstant::create(&count), DelayTime::create(0.1f), nullptr));
    frames(5);
    EXPECT_EQ(count, 0);
    frames(1);
    EXPECT_EQ(count, 1);
    frames(20);
    EXPECT_EQ(count, 1);
}

TEST_F(Actions, SubclassedIntervalSeesStartThenProgressToOne) {
    std::vector<float> ts;
    node->runAction(RecordingInterval::create(0.05f, &ts));
    frames(5);
    // One start and three steps, because 0.05 s is three frames. Frames 4 and 5 add nothing, as
    // the action is finished by then.
    ASSERT_EQ(ts.size(), 4u);
    EXPECT_EQ(ts[0], -1);
    EXPECT_NEAR(ts[1], 1.0f / 3, 1e-5);
    EXPECT_NEAR(ts[2], 2.0f / 3, 1e-5);
    // Compared exactly: the last progress must be 1 itself, or an action would stop just short of
    // its target.
    EXPECT_EQ(ts[3], 1.0f);
}

TEST_F(Actions, ZeroDurationIntervalGetsProgressOneInItsFirstStep) {
    std::vector<float> ts;
    // With no duration, elapsed time over duration would be 0 / 0. The action must get a start and
    // then a progress of 1 in the same step.
    node->runAction(RecordingInterval::create(0, &ts));
    frames(1);
    ASSERT_EQ(ts.size(), 2u);
    EXPECT_EQ(ts[1], 1.0f);
}

TEST_F(Actions, AnimateShowsFramesInTurnAndRestores) {
    auto* cache = SpriteFrameCache::getInstance();
    SpriteFrame* f0 = SpriteFrame::create("sheet.png", Rect(0, 0, 10, 10), false, Vec2(), Size(10, 10));
    SpriteFrame* f1 = SpriteFrame::create("sheet.png", Rect(10, 0, 10, 10), false, Vec2(), Size(10, 10));
    // Its size of 12 differs from its 10 wide rectangle, so the content size check below shows
    // that the sprite takes the frame's given size.
    SpriteFrame* f2 = SpriteFrame::create("sheet.png", Rect(20, 0, 10, 10), false, Vec2(), Size(12, 12));
    cache->addSpriteFrame(f0, "a.png");
    cache->addSpriteFrame(f1, "b.png");
    cache->addSpriteFrame(f2, "c.png");
    // Starts with a frame that is not part of the animation, so its return at the end can come
    // from the restore alone.
    Sprite* sprite = Sprite::createWithSpriteFrameName("a.png");
    ASSERT_NE(sprite, nullptr);
    scene->addChild(sprite);
    Animation* animation = Animation::create();
    animation->addSpriteFrameWithName("b.png");
    animation->addSpriteFrameWithName("c.png");
    // Two frames of 0.5 s: b.png from the first step, c.png from frame 30, and the end at frame
    // 60, where the original comes back.
    animation->setDelayPerUnit(0.5f);
    animation->setRestoreOriginalFrame(true);
    sprite->runAction(Animate::create(animation));
    frames(1);
    EXPECT_EQ(sprite->getSpriteFrameName(), "b.png");
    frames(28);
    EXPECT_EQ(sprite->getSpriteFrame(), f1);
    frames(1);
    EXPECT_EQ(sprite->getSpriteFrameName(), "c.png");
    EXPECT_EQ(sprite->getContentSize(), Size(12, 12));
    frames(30);
    EXPECT_EQ(sprite->getSpriteFrameName(), "a.png");
    EXPECT_EQ(sprite->getSpriteFrame(), f0);
}

TEST_F(Actions, AnimateForeverLoopsTheFrames) {
    auto* cache = SpriteFrameCache::getInstance();
    cache->addSpriteFrame(SpriteFrame::create("s.png", Rect(0, 0, 4, 4), false, Vec2(), Size(4, 4)), "p1.png");
    cache->addSpriteFrame(SpriteFrame::create("s.png", Rect(4, 0, 4, 4), false, Vec2(), Size(4, 4)), "p2.png");
    Sprite* sprite = Sprite::createWithSpriteFrameName("p1.png");
    scene->addChild(sprite);
    Animation* animation = Animation::create();
    animation->addSpriteFrameWithName("p1.png");
    animation->addSpriteFrameWithName("p2.png");
    animation->setDelayPerUnit(0.1f);
    sprite->runAction(RepeatForever::create(Animate::create(animation)));
    std::string seen;
    for (int i = 0; i < 36; ++i) {
        frames(1);
        // Each picture lasts six frames, so one sample per picture is enough. Samples fall after
        // frames 1, 7, 13 and so on, one frame past each change, and 36 frames give three loops.
        if (i % 6 == 0) seen += sprite->getSpriteFrameName() == "p1.png" ? '1' : '2';
    }
    EXPECT_EQ(seen, "121212");
}

TEST_F(Actions, AnimationWithMissingFrameNameLogsAndSkipsIt) {
    // Must exist before the lookup, or the logged line would be missed.
    LogCapture capture;
    Animation* animation = Animation::create();
    animation->addSpriteFrameWithName("nope.png");
    EXPECT_TRUE(animation->getFrames().empty());
    EXPECT_TRUE(capture.contains("nope.png"));
}
