// The director: scene switching, transitions and their callbacks, the frame loop, the view.

#include "CoreTestSupport.h"

#include "engine/action/Actions.h"
#include "engine/director/Application.h"
#include "engine/director/GLView.h"
#include "engine/director/Scheduler.h"
#include "engine/director/TransitionCrossFade.h"
#include "engine/director/TransitionFade.h"
#include "engine/director/TransitionFadeTR.h"
#include "engine/director/TransitionPageTurn.h"
#include "engine/event/EventDispatcher.h"
#include "engine/event/EventListenerCustom.h"
#include "engine/event/EventListenerTouchOneByOne.h"
#include "engine/event/Touch.h"
#include "engine/resource/SpriteFrameCache.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Sprite.h"
#include "engine/resource/FileUtils.h"
#include "engine/resource/Texture2D.h"

#include <functional>
#include <string>
#include <vector>

using namespace ht;

namespace {

/// A scene that records its life callbacks with the frame number they came in.
class LoggedScene : public Scene {
public:
    // The log and the frame counter are borrowed and must outlive the scene, whose destructor
    // still writes to the log. The fixture owns both, and TearDown resets the director before they
    // are destroyed.
    static LoggedScene* create(const std::string& name, std::vector<std::string>* log, const int* frame) {
        auto* s = new LoggedScene();
        s->init();
        s->_label = name;
        s->_log = log;
        s->_frame = frame;
        s->autorelease();
        return s;
    }
    // Each callback runs the base class first and notes itself afterwards, so an entry means that
    // step is done for the scene.
    void onEnter() override {
        Scene::onEnter();
        note("enter");
    }
    void onEnterTransitionDidFinish() override {
        Scene::onEnterTransitionDidFinish();
        note("finish");
    }
    void onExitTransitionDidStart() override {
        Scene::onExitTransitionDidStart();
        note("exitStart");
    }
    void onExit() override {
        Scene::onExit();
        note("exit");
    }
    // Makes the moment of release visible in the log, so a scene kept alive by a leftover
    // reference shows up as an absent entry.
    ~LoggedScene() override { note("deleted"); }

private:
    // Builds entries such as "a.enter@1". The frame is read through the pointer when the event
    // happens, not when the scene is made.
    void note(const std::string& what) { _log->push_back(_label + "." + what + "@" + std::to_string(*_frame)); }
    std::string _label;
    std::vector<std::string>* _log = nullptr;
    const int* _frame = nullptr;
};

// Adds a numbered frame count to the shared fixture. Only step advances the number; the inherited
// frames and runScene run the loop without counting, so tests that compare log entries use step.
class DirectorTest : public httest::CoreTest {
protected:
    void step(int count) {
        for (int i = 0; i < count; ++i) {
            // Counted before the loop runs, so events carry the number of the frame they happen in
            // and the first frame is 1.
            ++frame;
            director()->mainLoop(httest::kFrame);
        }
    }
    LoggedScene* logged(const std::string& name) { return LoggedScene::create(name, &log, &frame); }
    bool has(const std::string& entry) const { return std::find(log.begin(), log.end(), entry) != log.end(); }

    std::vector<std::string> log;
    int frame = 0;
};

using Lines = std::vector<std::string>;

} // namespace

TEST_F(DirectorTest, FirstSceneEntersInTheFirstFrame) {
    director()->runWithScene(logged("a"));
    // The scene is only queued until the loop runs, so there is no running scene yet.
    EXPECT_EQ(director()->getRunningScene(), nullptr);
    step(1);
    EXPECT_EQ(log, (Lines{"a.enter@1", "a.finish@1"}));
    EXPECT_TRUE(director()->getRunningScene()->isRunning());
}

TEST_F(DirectorTest, ReplaceWithoutTransitionSwitchesAtTheEndOfTheFrame) {
    director()->runWithScene(logged("a"));
    step(1);
    log.clear();
    director()->replaceScene(logged("b"));
    step(1);
    // The old scene leaves completely before the new one enters, and is released only after the
    // new one has finished entering.
    EXPECT_EQ(log, (Lines{"a.exitStart@2", "a.exit@2", "b.enter@2", "b.finish@2", "a.deleted@2"}));
}

TEST_F(DirectorTest, LaterReplaceInTheSameFrameWins) {
    director()->runWithScene(logged("a"));
    step(1);
    log.clear();
    director()->replaceScene(logged("b"));
    director()->replaceScene(logged("c"));
    step(2);
    EXPECT_FALSE(has("b.enter@2"));
    EXPECT_TRUE(has("c.enter@2"));
    // A scene that was queued but never entered is still released in the frame of the switch.
    EXPECT_TRUE(has("b.deleted@2"));
}

// Two buttons released in one frame may each ask for a scene behind a transition. The dropped
// transition's scene never entered: what it started while being built must not keep it alive, and
// the scene still running keeps its own actions until it leaves.
TEST_F(DirectorTest, LaterReplaceDropsAnEarlierTransitionAndItsSceneWhole) {
    LoggedScene* a = logged("a");
    director()->runWithScene(a);
    step(1);
    Node* spinner = Node::create();
    a->addChild(spinner);
    // An endless action on the running scene, to show that dropping the queued transition doesn't
    // clear the actions of the scene still on screen.
    spinner->runAction(RepeatForever::create(DelayTime::create(1)));
    LoggedScene* b = logged("b");
    b->runAction(DelayTime::create(5)); // started while built, before it ever runs
    director()->replaceScene(TransitionFade::create(0.5f, b));
    director()->replaceScene(logged("c"));
    // Checked before any frame runs, because the second replace has already dropped the transition
    // by now.
    EXPECT_EQ(spinner->getNumberOfRunningActions(), 1);
    step(1);
    EXPECT_TRUE(has("b.deleted@2"));
    EXPECT_FALSE(has("b.enter@2"));
    EXPECT_TRUE(has("c.enter@2"));
}

TEST_F(DirectorTest, AScenePutInPlaceOfItsOwnTransitionKeepsWhatItStarted) {
    director()->runWithScene(logged("a"));
    step(1);
    LoggedScene* b = logged("b");
    b->runAction(DelayTime::create(5));
    director()->replaceScene(TransitionFade::create(0.5f, b));
    // The scene is now both inside the dropped transition and next in line itself, so dropping the
    // transition must neither release it nor stop its actions.
    director()->replaceScene(b);
    step(1);
    EXPECT_TRUE(has("b.enter@2"));
    // The action lasts 5 s, so after one frame it is still there unless the drop removed it.
    EXPECT_EQ(b->getNumberOfRunningActions(), 1);
}

// One kind of transition with its length. The maker is a function because the create calls differ:
// the page turn takes an extra flag.
struct TransitionCase {
    const char* name;
    float duration;
    std::function<Scene*(float, Scene*)> make;
};

class Transitions : public DirectorTest, public ::testing::WithParamInterface<TransitionCase> {};

// Runs once for each transition type and requires the same life callbacks in the same order from
// all of them.
TEST_P(Transitions, IncomingFinishesAfterTheDurationAndNotBefore) {
    director()->runWithScene(logged("old"));
    step(1);
    log.clear();
    const TransitionCase& c = GetParam();
    director()->replaceScene(c.make(c.duration, logged("new")));
    step(1); // the transition becomes the running scene
    // Both scenes are alive during the transition: the old one has been told it is leaving but has
    // not exited, and the new one has entered but not finished.
    EXPECT_EQ(log, (Lines{"old.exitStart@2", "new.enter@2"}));
    EXPECT_TRUE(director()->isInTransition());
    // Adding 0.5 rounds to the nearest frame instead of cutting off: 0.5 s gives 30 frames and 2 s
    // gives 120.
    const int durationFrames = static_cast<int>(c.duration * 60 + 0.5f);
    // For the 0.5 s fade this goes from frame 2 to frame 31, one short of the end; the next step
    // reaches frame 32, where the handover must happen.
    step(durationFrames - 1);
    EXPECT_FALSE(has("new.finish@" + std::to_string(frame)));
    EXPECT_TRUE(director()->isInTransition());
    step(1);
    const std::string at = std::to_string(frame);
    EXPECT_EQ(log, (Lines{"old.exitStart@2", "new.enter@2", "old.exit@" + at, "new.finish@" + at, "old.deleted@" + at}));
    EXPECT_FALSE(director()->isInTransition());
    EXPECT_EQ(director()->getRunningScene()->getName(), "");
    step(5);
    EXPECT_EQ(log.size(), 5u); // nothing more: each scene entered and left once
}

// The last argument names each run after its case, so a failure reads as Fade or CrossFade instead
// of an index.
INSTANTIATE_TEST_SUITE_P(
    All, Transitions,
    ::testing::Values(TransitionCase{"Fade", 0.5f, [](float t, Scene* s) -> Scene* { return TransitionFade::create(t, s); }},
                      TransitionCase{"FadeTR", 2.0f, [](float t, Scene* s) -> Scene* { return TransitionFadeTR::create(t, s); }},
                      TransitionCase{"PageTurnBack", 2.0f,
                                     [](float t, Scene* s) -> Scene* { return TransitionPageTurn::create(t, s, true); }},
                      TransitionCase{"CrossFade", 2.0f,
                                     [](float t, Scene* s) -> Scene* { return TransitionCrossFade::create(t, s); }}),
    [](const ::testing::TestParamInfo<TransitionCase>& info) { return std::string(info.param.name); });

TEST_F(DirectorTest, TransitionProgressForTheRenderer) {
    director()->runWithScene(Scene::create());
    step(1);
    auto* fade = TransitionFade::create(0.5f, Scene::create());
    director()->replaceScene(fade);
    step(1);
    step(15); // a quarter through
    // The 15 frames are 0.25 s, half of the 0.5 s fade, the point where the overlay covers the
    // screen completely.
    EXPECT_NEAR(fade->getProgress(), 0.5f, 1e-4);
    EXPECT_EQ(fade->getOverlayOpacity(), 255);
    // The incoming scene may show only from the midpoint on. Progress is within rounding of 0.5
    // here, so the check accepts either scene as long as the two values agree.
    EXPECT_FALSE(fade->isShowingInScene() && fade->getProgress() < 0.5f);
    // This transition is never handed to the director, so its time stands at zero.
    auto* tr = TransitionFadeTR::create(2, Scene::create());
    EXPECT_EQ(tr->getTileFade(0, 0), 0.0f); // nothing has started
    EXPECT_GT(tr->getGridRows(), tr->getGridColumns()); // portrait screen
}

TEST_F(DirectorTest, TiledFadeSweepsFromBottomLeftToTopRight) {
    director()->runWithScene(Scene::create());
    step(1);
    auto* tr = TransitionFadeTR::create(2, Scene::create());
    director()->replaceScene(tr);
    // One frame makes the transition the running scene and 60 more are 1 s of its 2 s.
    step(61); // half way
    const float corner = tr->getTileFade(0, 0);
    const float middle = tr->getTileFade(tr->getGridColumns() / 2, tr->getGridRows() / 2);
    const float far = tr->getTileFade(tr->getGridColumns() - 1, tr->getGridRows() - 1);
    // A tile's fade goes from 0, untouched, to 1, done. Halfway through, the first corner is done,
    // the centre is under way and the opposite corner has not begun.
    EXPECT_EQ(corner, 1.0f);
    EXPECT_GT(corner, middle);
    EXPECT_GT(middle, far);
    EXPECT_EQ(far, 0.0f);
}

TEST_F(DirectorTest, ReplacingDuringATransitionFinishesItFirst) {
    director()->runWithScene(logged("a"));
    step(1);
    director()->replaceScene(TransitionFade::create(0.5f, logged("b")));
    // Frames 2 to 6, well inside the 30 frames the fade needs.
    step(5);
    director()->replaceScene(logged("c"));
    step(1);
    // Two idle frames, so that any late or repeated callback would show up in the full comparison
    // below.
    step(2);
    // Frame 7: the fade is cut short (a exits, b finishes), then b is replaced by c as usual.
    const Lines expected{"a.enter@1",  "a.finish@1",    "a.exitStart@2", "b.enter@2",  "a.exit@7",   "b.finish@7",
                         "a.deleted@7", "b.exitStart@7", "b.exit@7",      "c.enter@7", "c.finish@7", "b.deleted@7"};
    EXPECT_EQ(log, expected);
    EXPECT_EQ(director()->getRunningScene()->isRunning(), true);
    EXPECT_FALSE(director()->isInTransition());
}

TEST_F(DirectorTest, ResetDuringATransitionHandsNothingOver) {
    director()->runWithScene(logged("a"));
    step(1);
    director()->replaceScene(TransitionFadeTR::create(2, logged("b")));
    // Takes the count to frame 31. The reset below runs outside the loop, so what it causes is
    // logged under that same number.
    step(30);
    log.clear();
    director()->reset();
    // The incoming scene leaves as it came; a killed process never hears its transition end.
    EXPECT_FALSE(has("b.finish@31"));
    EXPECT_TRUE(has("b.exit@31"));
    EXPECT_TRUE(has("a.deleted@31"));
    EXPECT_TRUE(has("b.deleted@31"));
}

TEST_F(DirectorTest, EndDuringATransitionHandsNothingOver) {
    director()->runWithScene(logged("a"));
    step(1);
    director()->replaceScene(TransitionFadeTR::create(2, logged("b")));
    step(30);
    log.clear();
    // This only asks for the end; the teardown happens in the step that follows, so both lines are
    // needed.
    director()->end();
    step(1);
    // An app that ends mid-transition never plays the incoming scene: it hears no transition end.
    for (const std::string& line : log)
        EXPECT_EQ(line.find("b.finish"), std::string::npos) << line;
    EXPECT_TRUE(director()->isEnded());
}

TEST_F(DirectorTest, NoUpdatesOrActionsWhileAnimationIsStopped) {
    Scene* scene = runScene();
    Node* node = Node::create();
    scene->addChild(node);
    int ticks = 0;
    node->schedule([&](float) { ++ticks; }, "tick");
    node->runAction(MoveBy::create(1, Vec2(60, 0)));
    frames(10);
    EXPECT_EQ(ticks, 10);
    director()->stopAnimation();
    EXPECT_FALSE(director()->isAnimating());
    frames(100);
    EXPECT_EQ(ticks, 10);
    // The move covers 60 points in 1 s, one point a frame, so it stands where the 10 frames before
    // the stop left it.
    EXPECT_NEAR(node->getPositionX(), 10, 1e-3);
    director()->startAnimation();
    frames(1);
    // One tick, not 101: the frames that passed while stopped are not made up.
    EXPECT_EQ(ticks, 11);
}

TEST_F(DirectorTest, PoolIsDrainedEvenWhileStopped) {
    director()->stopAnimation();
    const int64_t before = Ref::liveCount();
    // Nobody keeps this node, so only the autorelease pool holds it, and the next frame has to
    // free it although the animation is stopped.
    Node::create();
    frames(1);
    EXPECT_EQ(Ref::liveCount(), before);
}

TEST_F(DirectorTest, DrawHookSeesTheRunningSceneEveryFrame) {
    int draws = 0;
    Scene* seen = nullptr;
    director()->setDrawHook([&](Scene* s) {
        ++draws;
        seen = s;
    });
    Scene* scene = runScene();
    frames(2);
    // One frame inside runScene and the two after it.
    EXPECT_EQ(draws, 3);
    EXPECT_EQ(seen, scene);
    director()->stopAnimation();
    frames(2);
    EXPECT_EQ(draws, 3);
    // The hook refers to this test's local variables, so it must come off before they go out of
    // scope.
    director()->setDrawHook(nullptr);
}

TEST_F(DirectorTest, EndDropsTheSceneAndMarksTheDirectorEnded) {
    director()->runWithScene(logged("a"));
    step(1);
    director()->end();
    // The request waits for the next frame, so the frame that asked for the end can still complete
    // with its scene in place.
    EXPECT_FALSE(director()->isEnded());
    step(1);
    EXPECT_TRUE(director()->isEnded());
    EXPECT_EQ(director()->getRunningScene(), nullptr);
    EXPECT_TRUE(has("a.exit@2"));
    EXPECT_TRUE(has("a.deleted@2"));
}

TEST_F(DirectorTest, ResetLeavesNothingBehind) {
    // Taken before anything is created; the same count after the reset shows that nothing made in
    // between is still held.
    const int64_t before = Ref::liveCount();
    Scene* scene = runScene();
    Node* node = Node::create();
    scene->addChild(node);
    node->runAction(RepeatForever::create(MoveBy::create(1, Vec2(1, 0))));
    node->schedule([](float) {}, "k");
    director()->getEventDispatcher()->addCustomEventListener("e", [](EventCustom*) {});
    RefPtr<Node> detached(Node::create());
    // The target is outside the scene tree, so no scene's exit would clean up its action; the
    // reset has to clear the action manager itself.
    director()->getActionManager()->addAction(RepeatForever::create(MoveBy::create(1, Vec2(1, 0))), detached.get(), false);
    SpriteFrameCache::getInstance()->addSpriteFrame(SpriteFrame::create("x.png", Rect(), false, Vec2(), Size()), "x");
    director()->setAnimationInterval(0.5f);
    director()->stopAnimation();
    // Gives up the test's own reference, so that it can't account for a surviving node in the
    // count below.
    detached = nullptr;
    director()->reset();
    EXPECT_EQ(director()->getRunningScene(), nullptr);
    EXPECT_EQ(director()->getEventDispatcher()->getListenerCount(), 0u);
    EXPECT_EQ(director()->getActionManager()->getTargetCount(), 0u);
    EXPECT_EQ(director()->getScheduler()->getTimerCount(), 0u);
    EXPECT_EQ(SpriteFrameCache::getInstance()->size(), 0u);
    EXPECT_TRUE(director()->isAnimating());
    // The interval and the stopped state set above are back at their defaults, not just the
    // objects gone.
    EXPECT_FLOAT_EQ(director()->getAnimationInterval(), 1.0f / 60);
    EXPECT_EQ(Ref::liveCount(), before);
    // Actions work again after the reset.
    Scene* again = runScene();
    Node* mover = Node::create();
    again->addChild(mover);
    mover->runAction(MoveBy::create(0.5f, Vec2(30, 0)));
    frames(30);
    // 30 frames are the whole 0.5 s, so the move has arrived.
    EXPECT_FLOAT_EQ(mover->getPositionX(), 30);
}

TEST_F(DirectorTest, ShowAllKeepsTheDesignVisibleAndLetterboxes) {
    GLView* view = GLView::create("My Game");
    director()->setOpenGLView(view);
    view->setFrameSize(1080, 1920);
    view->setDesignResolutionSize(640, 1136, ResolutionPolicy::SHOW_ALL);
    EXPECT_EQ(director()->getVisibleSize(), Size(640, 1136));
    EXPECT_EQ(director()->getWinSize(), Size(640, 1136));
    EXPECT_EQ(director()->getVisibleOrigin(), Vec2::ZERO);
    // The smaller of the two ratios wins, so that all of the design fits: 1080/640 is 1.6875 and
    // 1920/1136 is about 1.690.
    const float scale = 1080.0f / 640;
    EXPECT_FLOAT_EQ(view->getScaleX(), scale);
    const Rect vp = view->getViewPortRect();
    EXPECT_FLOAT_EQ(vp.size.width, 1080);
    // The design is 1136 x 1.6875 = 1917 pixels high, which leaves a bar of 1.5 pixels above and
    // below.
    EXPECT_NEAR(vp.origin.y, (1920 - 1136 * scale) / 2, 1e-3);
    // The frame's top-left pixel is the design's top-left corner, below the letterbox bar.
    const Vec2 topLeft = view->convertFrameToDesign(Vec2(0, vp.origin.y));
    EXPECT_NEAR(topLeft.x, 0, 1e-3);
    // Frame coordinates grow downwards and design coordinates upwards, so the top edge is y =
    // 1136.
    EXPECT_NEAR(topLeft.y, 1136, 1e-3);
    const Vec2 back = view->convertDesignToFrame(Vec2(320, 568));
    EXPECT_NEAR(back.x, 540, 1e-3);
    // 568 points below the design's top are 958.5 pixels, plus the 1.5 of the bar.
    EXPECT_NEAR(back.y, 960, 1e-3);
    // A wide window: bars at the sides instead.
    view->setFrameSize(2000, 1136);
    // Now the height limits the scale, 1136/1136 against 2000/640, and the side bars are (2000 -
    // 640) / 2 = 680 pixels wide.
    EXPECT_FLOAT_EQ(view->getScaleX(), 1);
    EXPECT_FLOAT_EQ(view->getViewPortRect().origin.x, 680);
    EXPECT_EQ(director()->getVisibleSize(), Size(640, 1136));
}

TEST_F(DirectorTest, WindowTouchesArriveInDesignPoints) {
    GLView* view = GLView::create("w");
    director()->setOpenGLView(view);
    view->setFrameSize(320, 568);
    view->setDesignResolutionSize(640, 1136, ResolutionPolicy::SHOW_ALL);
    Scene* scene = runScene();
    Vec2 got;
    auto* l = EventListenerTouchOneByOne::create();
    l->onTouchBegan = [&](Touch* t, Event*) {
        got = t->getLocation();
        return true;
    };
    director()->getEventDispatcher()->addEventListenerWithFixedPriority(l, 1);
    view->handleTouchBegan(0, 10, 10);
    view->handleTouchEnded(0, 10, 10);
    // The window is half the design's size, so 10 pixels are 20 points; y is turned over as well,
    // 1136 - 20 = 1116.
    EXPECT_EQ(got, Vec2(20, 1116));
    (void)scene;
}

namespace {
// The least an application needs to be launched by hand: it records the launch and asks for a
// 24-bit depth buffer, which the test reads back.
class TestApp : public Application {
public:
    bool applicationDidFinishLaunching() override {
        launched = true;
        return true;
    }
    void initGLContextAttrs() override { GLView::setGLContextAttrs(GLContextAttrs{8, 8, 8, 8, 24, 8}); }
    bool launched = false;
};
} // namespace

TEST_F(DirectorTest, ApplicationRegistersItselfWhileItLives) {
    EXPECT_EQ(Application::getInstance(), nullptr);
    {
        // The application lives only inside this block, so leaving it must clear the registered
        // instance again.
        TestApp app;
        EXPECT_EQ(Application::getInstance(), &app);
        app.initGLContextAttrs();
        EXPECT_EQ(GLView::getGLContextAttrs().depthBits, 24);
        EXPECT_TRUE(Application::getInstance()->applicationDidFinishLaunching());
        // Set through the application but read from the director, which is the one that holds the
        // interval.
        app.setAnimationInterval(1.0f / 30);
        EXPECT_FLOAT_EQ(director()->getAnimationInterval(), 1.0f / 30);
    }
    EXPECT_EQ(Application::getInstance(), nullptr);
}

TEST_F(DirectorTest, PausedDirectorStillDrawsButRunsNothing) {
    int draws = 0;
    director()->setDrawHook([&](Scene*) { ++draws; });
    Scene* scene = runScene();
    int ticks = 0;
    scene->schedule([&](float) { ++ticks; }, "t");
    director()->pause();
    frames(3);
    EXPECT_EQ(ticks, 0);
    // One draw inside runScene and three while paused. This is where pause differs from
    // stopAnimation, which stops the drawing too.
    EXPECT_EQ(draws, 4);
    director()->resume();
    frames(1);
    // Exactly one tick: the paused frames are not caught up on.
    EXPECT_EQ(ticks, 1);
    director()->setDrawHook(nullptr);
}

TEST_F(DirectorTest, ASceneChangeReleasesThePicturesOnlyTheOldSceneUsedAndKeepsTheSheets) {
    FileUtils::getInstance()->setAssetRoot(HONEYTALE_FIXTURES);
    ASSERT_TRUE(SpriteFrameCache::getInstance()->addSpriteFramesWithFile("engine/sheets/format3.plist"));
    const std::string sheet = "engine/sheets/sheet.png", picture = "render/home.png";
    TextureCache* textures = TextureCache::getInstance();
    Scene* first = Scene::create();
    first->addChild(Sprite::create(picture));
    runScene(first);
    ASSERT_NE(textures->getTextureForKey(picture), nullptr);
    runScene(Scene::create());
    // The sprite was the picture's last user, so it is gone from the cache within the frame that
    // switched the scenes.
    EXPECT_EQ(textures->getTextureForKey(picture), nullptr);
    EXPECT_NE(textures->getTextureForKey(sheet), nullptr); // held while its frames are cached
    // A transition still shows the old scene: its pictures stay until it ends.
    Scene* withPicture = Scene::create();
    withPicture->addChild(Sprite::create(picture));
    runScene(withPicture);
    director()->replaceScene(TransitionCrossFade::create(0.5f, Scene::create()));
    // The first frame puts the transition on screen and the second is inside it, so both scenes
    // are still needed.
    frames(2);
    EXPECT_NE(textures->getTextureForKey(picture), nullptr);
    // Twice the 30 frames the cross-fade takes, so the old scene has certainly been released.
    frames(60);
    EXPECT_EQ(textures->getTextureForKey(picture), nullptr);
}
