// SDL's mouse and touch events as the engine's touches: positions through the show-all view and a
// high-density window, ids, made-up mouse events, the interceptor, cancelling.

#include "SdlInput.h"
#include "TouchInterceptor.h"
#include "WindowOptions.h"

#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/director/GLView.h"
#include "engine/event/EventDispatcher.h"
#include "engine/event/EventListenerTouchOneByOne.h"
#include "engine/event/Touch.h"
#include "engine/scene/Scene.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using ht::window::SdlInput;

namespace {

// Feeds hand-built SDL events to SdlInput and checks what arrives at the other end, a touch
// listener on the Director's dispatcher that adds one of these records per call. The fixture sets
// up a frame wider than the design and a window of half the frame's size, so a position passes
// through the density, the side bars and the flip of the y axis before it is compared. Touches
// that an interceptor takes are kept out of the record. The last test is separate and runs the
// command line parser over a table of arguments.
struct Seen {
    std::string phase;
    int id;
    ht::Vec2 at;
};

/// A running scene whose one listener records every touch in design points.
class SdlInputTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The echo setting and the Director are shared by the whole process, so TearDown puts both
        // back for the next test.
        ht::Log::setEchoToStderr(false);
        auto* director = ht::Director::getInstance();
        director->reset();
        // An 800 × 1136 pixel frame: the design sits 80 pixels in from each side.
        ht::GLView* view = ht::GLView::createWithRect("test", ht::Rect(0, 0, 800, 1136));
        // The scale is the smaller of 800 / 640 = 1.25 and 1136 / 1136 = 1, so one design point is
        // one pixel and (800 - 640) / 2 = 80 is taken off each x.
        view->setDesignResolutionSize(640, 1136, ht::ResolutionPolicy::SHOW_ALL);
        director->setOpenGLView(view);
        director->runWithScene(ht::Scene::create());
        director->mainLoop(1.0f / 60);
        auto* listener = ht::EventListenerTouchOneByOne::create();
        listener->onTouchBegan = [this](ht::Touch* t, ht::Event*) {
            _seen.push_back({"began", t->getId(), t->getLocation()});
            // Claims the touch; a listener that declines the start is not sent the moves and the
            // end.
            return true;
        };
        listener->onTouchMoved = [this](ht::Touch* t, ht::Event*) {
            _seen.push_back({"moved", t->getId(), t->getLocation()});
        };
        listener->onTouchEnded = [this](ht::Touch* t, ht::Event*) {
            _seen.push_back({"ended", t->getId(), t->getLocation()});
        };
        listener->onTouchCancelled = [this](ht::Touch* t, ht::Event*) {
            _seen.push_back({"cancelled", t->getId(), t->getLocation()});
        };
        // A fixed priority ties the listener to no node, so the scene can stay empty.
        director->getEventDispatcher()->addEventListenerWithFixedPriority(listener, 1);
        // A window of 400 × 568 screen coordinates drawn in 800 × 1136 pixels (density 2).
        _input.setWindowSize(400, 568, 800, 1136);
    }
    void TearDown() override {
        ht::Director::getInstance()->reset();
        ht::Log::setEchoToStderr(true);
    }

    // Positions are window coordinates with y down. The which value tells a real mouse, 0 here,
    // from the mouse events SDL makes up for a finger, which carry SDL_TOUCH_MOUSEID.
    static SDL_Event mouseButton(Uint32 type, int x, int y, Uint8 button = SDL_BUTTON_LEFT,
                                 Uint32 which = 0) {
        SDL_Event e{};
        e.type = type;
        e.button.x = x;
        e.button.y = y;
        e.button.button = button;
        e.button.which = which;
        return e;
    }
    static SDL_Event mouseMotion(int x, int y, Uint32 state, Uint32 which = 0) {
        SDL_Event e{};
        e.type = SDL_MOUSEMOTION;
        e.motion.x = x;
        e.motion.y = y;
        // A mask of the buttons held during the move; 0 is a mouse that only hovers.
        e.motion.state = state;
        e.motion.which = which;
        return e;
    }
    static SDL_Event finger(Uint32 type, SDL_FingerID id, float x, float y) {
        SDL_Event e{};
        e.type = type;
        e.tfinger.fingerId = id;
        // Finger positions are fractions of the window from 0 to 1, not coordinates as for the
        // mouse.
        e.tfinger.x = x;
        e.tfinger.y = y;
        return e;
    }

    SdlInput _input;
    std::vector<Seen> _seen;
};

TEST_F(SdlInputTest, TheLeftButtonIsTouchZeroInDesignPoints) {
    EXPECT_TRUE(_input.handleEvent(mouseButton(SDL_MOUSEBUTTONDOWN, 200, 284)));
    // Window (240, 0) is pixel (480, 0); less the bar of 80 and with y turned upwards that is
    // design (400, 1136).
    EXPECT_TRUE(_input.handleEvent(mouseMotion(240, 0, SDL_BUTTON_LMASK)));
    EXPECT_TRUE(_input.handleEvent(mouseButton(SDL_MOUSEBUTTONUP, 40, 568)));
    ASSERT_EQ(_seen.size(), 3u);
    // Window (200, 284) is pixel (400, 568): the design's centre.
    EXPECT_EQ(_seen[0].phase, "began");
    EXPECT_EQ(_seen[0].id, 0);
    EXPECT_EQ(_seen[0].at, ht::Vec2(320, 568));
    EXPECT_EQ(_seen[1].phase, "moved");
    EXPECT_EQ(_seen[1].at, ht::Vec2(400, 1136)) << "the top edge";
    EXPECT_EQ(_seen[2].phase, "ended");
    EXPECT_EQ(_seen[2].at, ht::Vec2(0, 0)) << "pixel (80, 1136): the bottom-left corner of the design";
    EXPECT_EQ(_input.getActiveTouchCount(), 0u);
}

TEST_F(SdlInputTest, OtherButtonsHoverAndMadeUpMouseEventsAreNotTouches) {
    _input.handleEvent(mouseButton(SDL_MOUSEBUTTONDOWN, 100, 100, SDL_BUTTON_RIGHT));
    // No button is held, so the move belongs to no touch.
    _input.handleEvent(mouseMotion(120, 120, 0));
    // The finger's own event already makes the touch; taking the mouse copy as well would press
    // twice.
    _input.handleEvent(mouseButton(SDL_MOUSEBUTTONDOWN, 100, 100, SDL_BUTTON_LEFT, SDL_TOUCH_MOUSEID));
    _input.handleEvent(mouseButton(SDL_MOUSEBUTTONUP, 100, 100, SDL_BUTTON_LEFT, SDL_TOUCH_MOUSEID));
    _input.handleEvent(mouseButton(SDL_MOUSEBUTTONUP, 100, 100)); // no press before it
    EXPECT_TRUE(_seen.empty());
    SDL_Event key{};
    key.type = SDL_KEYDOWN;
    EXPECT_FALSE(_input.handleEvent(key)) << "not a pointer event";
}

// Finger ids start at 1, as 0 is the mouse's. Here 9001 gets 1 and 42 gets 2; lifting 9001 frees
// 1, which finger 7 then takes. The five records are two starts, a move, an end and a third start,
// while the unknown finger 555 adds none.
TEST_F(SdlInputTest, FingersGetSmallIdsOfTheirOwn) {
    _input.handleEvent(finger(SDL_FINGERDOWN, 9001, 0.5f, 0.5f));
    _input.handleEvent(finger(SDL_FINGERDOWN, 42, 0.1f, 1.0f));
    _input.handleEvent(finger(SDL_FINGERMOTION, 9001, 0.5f, 0.25f));
    _input.handleEvent(finger(SDL_FINGERUP, 9001, 0.5f, 0.25f));
    _input.handleEvent(finger(SDL_FINGERDOWN, 7, 0.9f, 0.0f));     // takes the freed id
    _input.handleEvent(finger(SDL_FINGERMOTION, 555, 0.5f, 0.5f)); // never came down
    ASSERT_EQ(_seen.size(), 5u);
    EXPECT_EQ(_seen[0].id, 1);
    EXPECT_EQ(_seen[0].at, ht::Vec2(320, 568));
    EXPECT_EQ(_seen[1].id, 2);
    EXPECT_EQ(_seen[1].at, ht::Vec2(0, 0)) << "x 80 pixels: the design's left edge";
    EXPECT_EQ(_seen[2].phase, "moved");
    // A quarter of the way down is pixel 284 of 1136, and 1136 - 284 = 852.
    EXPECT_EQ(_seen[2].at, ht::Vec2(320, 852));
    EXPECT_EQ(_seen[3].phase, "ended");
    EXPECT_EQ(_seen[4].phase, "began");
    EXPECT_EQ(_seen[4].id, 1);
    // Fingers 42 and 7 are still down, so cancelAll() must send two cancels, the last two records.
    EXPECT_EQ(_input.getActiveTouchCount(), 2u);
    _input.cancelAll();
    EXPECT_EQ(_input.getActiveTouchCount(), 0u);
    EXPECT_EQ(_seen.back().phase, "cancelled");
    EXPECT_EQ(_seen[_seen.size() - 2].phase, "cancelled");
}

TEST_F(SdlInputTest, TheInterceptorIsAskedFirstAndKeepsWhatItTakes) {
    struct Overlay : ht::window::TouchInterceptor {
        std::vector<std::string> log;
        bool touchBegan(int, const ht::Vec2& p) override {
            log.push_back("began");
            // Heights here are design points counted upwards: window y 10 is pixel 20 and design
            // 1116, inside the strip, while window y 400 is design 336, outside it.
            return p.y > 1000; // only the top strip
        }
        void touchMoved(int, const ht::Vec2&) override { log.push_back("moved"); }
        void touchEnded(int, const ht::Vec2&) override { log.push_back("ended"); }
        void touchCancelled(int, const ht::Vec2&) override { log.push_back("cancelled"); }
    } overlay;
    _input.setInterceptor(&overlay);

    _input.handleEvent(mouseButton(SDL_MOUSEBUTTONDOWN, 200, 10)); // the top strip
    // Who owns a touch is settled once, at its start. The overlay would decline this height, yet
    // it still gets the move and the end.
    _input.handleEvent(mouseMotion(200, 400, SDL_BUTTON_LMASK));   // moves into the game's part
    _input.handleEvent(mouseButton(SDL_MOUSEBUTTONUP, 200, 400));
    EXPECT_EQ(overlay.log, (std::vector<std::string>{"began", "moved", "ended"}));
    EXPECT_TRUE(_seen.empty()) << "the whole touch stayed the overlay's";

    _input.handleEvent(mouseButton(SDL_MOUSEBUTTONDOWN, 200, 400));
    // The reverse case: the release lies in the strip, but the game took the press and so gets the
    // end. The overlay's log grows only by the one "began" it was asked about, from 3 to 4.
    _input.handleEvent(mouseButton(SDL_MOUSEBUTTONUP, 200, 10));
    EXPECT_EQ(overlay.log.size(), 4u) << "asked, declined";
    ASSERT_EQ(_seen.size(), 2u);
    EXPECT_EQ(_seen[1].phase, "ended");

    _input.handleEvent(mouseButton(SDL_MOUSEBUTTONDOWN, 200, 10));
    // The cancel goes to the owner too, which for this press is the overlay.
    _input.cancelAll();
    EXPECT_EQ(overlay.log.back(), "cancelled");
}

TEST_F(SdlInputTest, APressWithoutItsReleaseIsCancelledByTheNext) {
    _input.handleEvent(mouseButton(SDL_MOUSEBUTTONDOWN, 200, 284));
    // Both presses are touch 0, so the first must be closed before the second starts; otherwise
    // the game would see one id begin twice without an end. The records are began, cancelled,
    // began.
    _input.handleEvent(mouseButton(SDL_MOUSEBUTTONDOWN, 100, 284));
    ASSERT_EQ(_seen.size(), 3u);
    EXPECT_EQ(_seen[1].phase, "cancelled");
    EXPECT_EQ(_seen[2].phase, "began");
}

TEST(WindowOptionsTest, ReadsTheCommandLine) {
    using ht::window::WindowOptions;
    struct Case {
        std::vector<std::string> args;
        // For a bad command line this is only the start of the expected message, so the parser may
        // add details after it.
        std::string error; // "" when the arguments are good
    } cases[] = {
        {{}, ""},
        {{"--content", "pack", "--save", "s.db", "--size", "480x852"}, ""},
        {{"--capture", "a.png", "--capture-after", "2.5", "--quit-after", "3", "--echo-log"}, ""},
        {{"--content"}, "--content needs a folder"},
        {{"--save", ""}, "--save needs a file"},
        {{"--size", "480"}, "--size needs WIDTHxHEIGHT"},
        {{"--size", "10x10"}, "--size needs WIDTHxHEIGHT"},
        {{"--size", "480x852x2"}, "--size needs WIDTHxHEIGHT"},
        {{"--capture-after", "-1"}, "--capture-after needs seconds"},
        {{"--quit-after", "0"}, "--quit-after needs seconds, more than 0"},
        {{"--quit-after", "soon"}, "--quit-after needs seconds"},
        {{"--fullscreen"}, "unknown argument --fullscreen"},
        {{"game.sim"}, "unknown argument game.sim"},
        {{"--warp", "3:12", "--route", "3:2,7:1", "--reload-after", "1"}, ""},
        {{"--warp", "3"}, ""},
        {{"--warp"}, "--warp needs CHAPTER or CHAPTER:ROW"},
        {{"--warp", "three"}, "--warp: \"three\" is no CHAPTER or CHAPTER:ROW"},
        {{"--warp", "3", "--route", "3:4"}, "--route: \"3:4\" in the route \"3:4\" is no CHAPTER:OPTION"},
        {{"--route", "3:2"}, "--route goes with --warp"},
        {{"--reload-after", "0"}, "--reload-after needs seconds, more than 0"},
    };
    for (const Case& c : cases) {
        // Fresh options for each case, so that a value set by one row, such as --warp, cannot make
        // a later row pass.
        WindowOptions options;
        const std::string error = WindowOptions::parse(c.args, options);
        // Good rows are compared whole, because every message starts with the empty text and a
        // prefix check would pass whatever the parser said.
        if (c.error.empty()) {
            EXPECT_EQ(error, "") << c.args.size();
        } else {
            // substr cuts at the end of a shorter message, so a message that is too short fails
            // the comparison and does not throw.
            EXPECT_EQ(error.substr(0, c.error.size()), c.error);
        }
    }
    WindowOptions options;
    ASSERT_EQ(
        WindowOptions::parse(
            {"--content", "pack", "--save", "s.db", "--size", "480x852", "--quit-after", "1.5"}, options),
        "");
    EXPECT_EQ(options.contentDir, "pack");
    EXPECT_EQ(options.savePath, "s.db");
    EXPECT_EQ(options.width, 480);
    EXPECT_EQ(options.height, 852);
    EXPECT_FLOAT_EQ(options.quitAfter, 1.5f);
    EXPECT_FALSE(options.help);
    // Parsed into the options filled above, where help was just seen to be false, so the change
    // comes from this argument.
    ASSERT_EQ(WindowOptions::parse({"--help"}, options), "");
    EXPECT_TRUE(options.help);
}

} // namespace
