// The window's frame loop with a clock the test moves: logic in fixed steps, and a picture shown
// only when a step changed what is on screen (a tap, a timer, an action), never in between.

#include "FrameLoop.h"
#include "FrameClock.h"

#include "engine/action/DelayTime.h"
#include "engine/action/MoveBy.h"
#include "engine/action/RepeatForever.h"
#include "engine/action/Sequence.h"
#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/event/EventDispatcher.h"
#include "engine/event/EventListenerTouchOneByOne.h"
#include "engine/render/SdlRenderer.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/Scene.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <memory>

namespace {

using ht::window::FrameClock;
using ht::window::FrameLoop;

constexpr float kStep = 1.0f / 60;

TEST(FrameClockTest, TakesWholeStepsOfRealTimeAndCarriesTheRest) {
    double now = 100;
    FrameClock clock([&now] { return now; });
    EXPECT_EQ(clock.takeSteps(kStep), 1) << "the first frame does not wait";
    struct Case {
        double advance;
        int steps;
    } cases[] = {
        {0.0, 0},          // woken by input before the step is due
        {kStep * 0.5, 0},  //
        {kStep * 0.6, 1},  // the half steps add up
        {kStep * 3, 3},    // late: the steps missed are run
        {10.0, 15},        // a stall: at most a quarter second is caught up
        {kStep * 0.99, 0}, //
    };
    for (const Case& c : cases) {
        now += c.advance;
        EXPECT_EQ(clock.takeSteps(kStep), c.steps) << "after " << c.advance << " s";
    }
    EXPECT_NEAR(clock.untilNextStep(kStep), kStep * 0.01, 1e-6);
    now += kStep;
    EXPECT_EQ(clock.untilNextStep(kStep), 0);
}

class FrameLoopTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ht::Log::setEchoToStderr(false);
        _director = ht::Director::getInstance();
        _director->reset();
        _surface = SDL_CreateRGBSurfaceWithFormat(0, 160, 284, 32, SDL_PIXELFORMAT_RGBA32);
        ASSERT_NE(_surface, nullptr) << SDL_GetError();
        _sdl = SDL_CreateSoftwareRenderer(_surface);
        ASSERT_NE(_sdl, nullptr) << SDL_GetError();
        _renderer = std::make_unique<ht::SdlRenderer>(_sdl);
        _loop.attach(_director);

        ht::Scene* scene = ht::Scene::create();
        scene->addChild(ht::LayerColor::create(ht::Color4B(20, 30, 40, 255)));
        _box = ht::LayerColor::create(ht::Color4B(200, 0, 0, 255), 100, 100);
        _box->setPosition(100, 100);
        scene->addChild(_box);
        _director->runWithScene(scene);
    }
    void TearDown() override {
        _director->reset();
        _renderer.reset();
        if (_sdl) SDL_DestroyRenderer(_sdl);
        if (_surface) SDL_FreeSurface(_surface);
    }

    /// Runs the loop for `seconds` of real time, a frame every step; the frames presented.
    int play(double seconds) {
        const uint64_t before = _renderer->getPresentedFrames();
        const int frames = static_cast<int>(seconds / kStep + 0.5);
        for (int i = 0; i < frames; ++i) {
            _now += kStep;
            _loop.run(nullptr, [this](ht::Scene* scene) {
                _renderer->beginFrame();
                _renderer->drawScene(scene);
                _renderer->endFrame();
            });
        }
        return static_cast<int>(_renderer->getPresentedFrames() - before);
    }

    double _now = 0;
    FrameClock _clock{[this] { return _now; }};
    FrameLoop _loop{_clock};
    ht::Director* _director = nullptr;
    SDL_Surface* _surface = nullptr;
    SDL_Renderer* _sdl = nullptr;
    std::unique_ptr<ht::SdlRenderer> _renderer;
    ht::LayerColor* _box = nullptr;
};

TEST_F(FrameLoopTest, PresentsOnceThenNothingWhileNothingChanges) {
    EXPECT_EQ(play(0.1), 1);
    const uint64_t totalBefore = _director->getTotalFrames();
    EXPECT_EQ(play(2.0), 0);
    EXPECT_EQ(_director->getTotalFrames() - totalBefore, 120u) << "the logic still runs every step";
    EXPECT_GT(_renderer->getSkippedFrames(), 100u);
}

TEST_F(FrameLoopTest, ATapThatChangesTheScenePresentsOnce) {
    play(0.1);
    auto* listener = ht::EventListenerTouchOneByOne::create();
    listener->onTouchBegan = [this](ht::Touch*, ht::Event*) {
        _box->setColor(ht::Color3B(0, 200, 0));
        return true;
    };
    _director->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, _box);
    EXPECT_EQ(play(0.5), 0);
    _director->getEventDispatcher()->handleTouchBegan(1, ht::Vec2(150, 150));
    _director->getEventDispatcher()->handleTouchEnded(1, ht::Vec2(150, 150));
    EXPECT_EQ(play(0.5), 1);
    // A tap that changes nothing shows nothing new.
    _director->getEventDispatcher()->handleTouchBegan(1, ht::Vec2(150, 150));
    _director->getEventDispatcher()->handleTouchEnded(1, ht::Vec2(150, 150));
    EXPECT_EQ(play(0.5), 0);
}

TEST_F(FrameLoopTest, ATimerPresentsAtItsStepOnly) {
    play(0.1);
    _box->scheduleOnce([this](float) { _box->setPosition(300, 500); }, 1.0f, "move");
    EXPECT_EQ(play(0.9), 0);
    EXPECT_EQ(play(0.2), 1);
    EXPECT_EQ(_box->getPosition(), ht::Vec2(300, 500));
    EXPECT_EQ(play(1.0), 0);
}

TEST_F(FrameLoopTest, AnActionPresentsEveryStepItMovesThenStops) {
    play(0.1);
    // Half a second of moving, a second of waiting: the waiting draws nothing.
    _box->runAction(ht::RepeatForever::create(ht::Sequence::create(
        ht::MoveBy::create(0.5f, ht::Vec2(300, 0)), ht::DelayTime::create(1.0f),
        ht::MoveBy::create(0.5f, ht::Vec2(-300, 0)), ht::DelayTime::create(1.0f), nullptr)));
    const int moving = play(0.5);
    EXPECT_GE(moving, 29);
    EXPECT_LE(moving, 31);
    EXPECT_LE(play(1.0), 1) << "the last step of the move may fall here";
    EXPECT_GE(play(0.5), 29);
}

} // namespace
