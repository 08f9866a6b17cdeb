#pragma once
// The Director: the running scene, the frame loop, the view and the engine's services.

#include "engine/base/Types.h"

#include <cstdint>
#include <functional>

namespace ht {

class ActionManager;
class EventDispatcher;
class GLView;
class Scene;
class Scheduler;
class TransitionScene;

class Director {
public:
    /// The process-wide director (created on first use).
    static Director* getInstance();

    // --- view -----------------------------------------------------------------------------
    void setOpenGLView(GLView* view);
    GLView* getOpenGLView() const { return _view; }
    /// The design resolution in points (the view's, or 640 × 1136 without a view).
    Size getWinSize() const;
    /// The visible part of the design in points.
    Size getVisibleSize() const;
    Vec2 getVisibleOrigin() const;
    /// Switches the on-screen statistics (frame rate) display.
    void setDisplayStats(bool display) { _displayStats = display; }
    bool isDisplayStats() const { return _displayStats; }

    // --- timing ---------------------------------------------------------------------------
    /// Seconds per frame the host loop should use (1/60 by default).
    void setAnimationInterval(float interval);
    float getAnimationInterval() const { return _animationInterval; }
    /// Seconds of the last frame run.
    float getDeltaTime() const { return _deltaTime; }
    /// Frames run since start (or the last reset).
    uint64_t getTotalFrames() const { return _totalFrames; }

    // --- scenes ---------------------------------------------------------------------------
    /// Makes `scene` the first scene; it enters at the start of the next frame's switch.
    void runWithScene(Scene* scene);
    /// Replaces the running scene (or a transition wrapping the new one) at the end of the frame;
    /// the old scene exits and is cleaned up and released. A later call in the same frame wins.
    void replaceScene(Scene* scene);
    /// The running scene (the transition while one runs), or null.
    Scene* getRunningScene() const { return _runningScene; }
    /// The scene waiting to become the running one, or null.
    Scene* getNextScene() const { return _nextScene; }
    /// A transition is the running scene.
    bool isInTransition() const;

    // --- loop -----------------------------------------------------------------------------
    /// One frame of `dt` seconds: scheduler (updates, timers, actions), pending scene switch,
    /// draw hook, autorelease pool drain. Only the drain happens while animation is stopped.
    void mainLoop(float dt);
    /// One frame of the animation interval.
    void mainLoop();
    /// No frames, updates or actions until startAnimation.
    void stopAnimation();
    void startAnimation();
    bool isAnimating() const { return _animating; }
    /// Pauses the scheduler (updates, timers, actions) while frames still draw.
    void pause();
    void resume();
    bool isPaused() const { return _paused; }
    /// Asks the application to quit: the next mainLoop drops the scene and marks the director ended.
    void end();
    /// The quit asked for by end() has happened; the host loop stops.
    bool isEnded() const { return _ended; }
    /// end() was called and the purge has not yet happened.
    bool isEndPending() const { return _purgePending; }

    /// Called at the end of every frame with the scene to draw (the renderer plugs in here).
    using DrawHook = std::function<void(Scene* scene)>;
    void setDrawHook(DrawHook hook);
    const DrawHook& getDrawHook() const { return _drawHook; }
    /// Draws the running scene through the hook now (for screenshots between frames).
    void drawScene();

    /// A fresh start, as a new process would see: drops the scenes, every listener, schedule,
    /// action and touch, the cached frames and textures and the view; drains the pool; restores
    /// the default interval. Services keep their addresses.
    void reset();

    // --- services -------------------------------------------------------------------------
    Scheduler* getScheduler() const { return _scheduler; }
    ActionManager* getActionManager() const { return _actionManager; }
    EventDispatcher* getEventDispatcher() const { return _eventDispatcher; }

private:
    Director();
    ~Director() = delete;

    void setNextScene();
    void purge();
    void releaseScenes();
    /// Ends a transition that is being replaced before it finished.
    void completeTransition(TransitionScene* transition);

    GLView* _view = nullptr;
    Scheduler* _scheduler = nullptr;
    ActionManager* _actionManager = nullptr;
    EventDispatcher* _eventDispatcher = nullptr;

    Scene* _runningScene = nullptr;
    Scene* _nextScene = nullptr;
    bool _sendCleanupToScene = false;

    float _animationInterval = 1.0f / 60;
    float _deltaTime = 0;
    uint64_t _totalFrames = 0;
    bool _displayStats = false;
    bool _animating = true;
    bool _paused = false;
    bool _purgePending = false;
    bool _ended = false;
    DrawHook _drawHook;
};

} // namespace ht
