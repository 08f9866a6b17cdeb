#include "engine/director/Director.h"

#include "engine/action/ActionManager.h"
#include "engine/base/Macros.h"
#include "engine/base/Ref.h"
#include "engine/director/GLView.h"
#include "engine/director/Scheduler.h"
#include "engine/director/TransitionScene.h"
#include "engine/event/EventDispatcher.h"
#include "engine/resource/SpriteFrameCache.h"
#include "engine/resource/Texture2D.h"
#include "engine/scene/Scene.h"

namespace ht {

namespace {
constexpr float kDefaultInterval = 1.0f / 60;
const Size kDefaultDesignSize(640, 1136);
} // namespace

Director* Director::getInstance() {
    // Never destroyed: nodes and singletons may still reach it while the process ends.
    static Director* director = new Director();
    return director;
}

Director::Director() {
    _scheduler = new Scheduler();
    _actionManager = new ActionManager();
    _eventDispatcher = new EventDispatcher();
    _scheduler->scheduleUpdate(_actionManager, Scheduler::PRIORITY_SYSTEM, false);
}

// [SECTION] view ------------------------------------------------------------------------------

void Director::setOpenGLView(GLView* view) {
    if (view == _view) return;
    if (view) view->retain();
    if (_view) _view->release();
    _view = view;
}

Size Director::getWinSize() const {
    if (_view && _view->getDesignResolutionSize() != Size::ZERO) return _view->getDesignResolutionSize();
    return kDefaultDesignSize;
}

Size Director::getVisibleSize() const {
    if (_view && _view->getDesignResolutionSize() != Size::ZERO) return _view->getVisibleSize();
    return getWinSize();
}

Vec2 Director::getVisibleOrigin() const {
    if (_view && _view->getDesignResolutionSize() != Size::ZERO) return _view->getVisibleOrigin();
    return Vec2::ZERO;
}

void Director::setAnimationInterval(float interval) {
    HT_CHECK_RETURN(interval > 0, "Director::setAnimationInterval: interval must be positive");
    _animationInterval = interval;
}

// [SECTION] scenes ----------------------------------------------------------------------------

void Director::setDrawHook(DrawHook hook) {
    _drawHook = std::move(hook);
    // Frames will be drawn: sheets registered from now on start decoding at once, in parallel.
    TextureCache::getInstance()->setDecodeAhead(static_cast<bool>(_drawHook));
}

void Director::runWithScene(Scene* scene) {
    HT_CHECK_RETURN(scene, "Director::runWithScene: scene is null");
    HT_CHECK_RETURN(!_runningScene, "Director::runWithScene: a scene already runs; use replaceScene");
    replaceScene(scene);
    _sendCleanupToScene = false;
    startAnimation();
}

void Director::replaceScene(Scene* scene) {
    HT_CHECK_RETURN(scene, "Director::replaceScene: scene is null");
    if (scene == _nextScene) return;
    scene->retain();
    if (_nextScene) {
        // A later request in the same frame wins; the earlier scene never runs.
        Scene* dropped = _nextScene;
        _nextScene = nullptr;
        if (dropped->isRunning()) dropped->onExit();
        if (auto* transition = dynamic_cast<TransitionScene*>(dropped)) {
            // A transition that never started: the scene it would have replaced still runs (and
            // keeps its actions until it leaves); the scene it would have brought in never
            // entered, and what it started while being built must not keep it alive.
            transition->Scene::cleanup();
            Scene* in = transition->getInScene();
            if (in != nullptr && in != scene && !in->isRunning()) in->cleanup();
        } else {
            dropped->cleanup();
        }
        dropped->release();
    }
    _nextScene = scene;
    _sendCleanupToScene = true;
}

bool Director::isInTransition() const { return dynamic_cast<TransitionScene*>(_runningScene) != nullptr; }

void Director::completeTransition(TransitionScene* transition) {
    // Replaced before its end: finish it now so the outgoing scene exits exactly once and the
    // incoming one becomes the scene being replaced.
    Scene* in = transition->getInScene();
    if (in) in->retain();
    transition->onExitTransitionDidStart();
    transition->onExit();
    transition->cleanup();
    _runningScene = in;
    transition->release();
}

void Director::setNextScene() {
    Scene* next = _nextScene;
    _nextScene = nullptr;
    auto* runningTransition = dynamic_cast<TransitionScene*>(_runningScene);
    auto* nextTransition = dynamic_cast<TransitionScene*>(next);

    if (runningTransition && next != runningTransition->getInScene()) {
        completeTransition(runningTransition);
        runningTransition = nullptr;
    }

    // A transition takes the running scene over itself: it tells it its exit started and exits it
    // at the end. The scene coming out of a transition already entered.
    if (!nextTransition && _runningScene && !runningTransition) {
        _runningScene->onExitTransitionDidStart();
        _runningScene->onExit();
    }
    if (_runningScene && !nextTransition && _sendCleanupToScene && !runningTransition) _runningScene->cleanup();

    if (runningTransition) {
        // The transition has ended and hands its incoming scene over.
        runningTransition->onExitTransitionDidStart();
        runningTransition->onExit();
        if (_sendCleanupToScene) runningTransition->cleanup();
    }

    Scene* old = _runningScene;
    _runningScene = next;
    if (!runningTransition && _runningScene) {
        _runningScene->onEnter();
        _runningScene->onEnterTransitionDidFinish();
    }
    if (old) old->release();
    // Pictures only the scene that just went used are decoded again if they are wanted again.
    TextureCache::getInstance()->removeUnusedTextures();
}

// [SECTION] loop ------------------------------------------------------------------------------

void Director::mainLoop() { mainLoop(_animationInterval); }

void Director::mainLoop(float dt) {
    if (_purgePending) {
        purge();
        return;
    }
    if (_ended) return;
    if (_animating) {
        _deltaTime = dt;
        if (!_paused) _scheduler->update(dt);
        if (_nextScene) setNextScene();
        drawScene();
        ++_totalFrames;
    }
    AutoreleasePool::getInstance()->clear();
}

void Director::drawScene() {
    if (_drawHook && _runningScene) _drawHook(_runningScene);
}

void Director::stopAnimation() { _animating = false; }

void Director::startAnimation() { _animating = true; }

void Director::pause() { _paused = true; }

void Director::resume() { _paused = false; }

void Director::end() { _purgePending = true; }

void Director::releaseScenes() {
    if (_nextScene) {
        Scene* next = _nextScene;
        _nextScene = nullptr;
        if (next->isRunning()) next->onExit();
        next->cleanup();
        next->release();
    }
    if (_runningScene) {
        Scene* running = _runningScene;
        _runningScene = nullptr;
        if (running->isRunning()) {
            running->onExitTransitionDidStart();
            running->onExit();
        }
        running->cleanup();
        running->release();
    }
}

void Director::purge() {
    _purgePending = false;
    // An app that ends mid-transition does not play the incoming scene on its way out either.
    if (auto* transition = dynamic_cast<TransitionScene*>(_runningScene)) transition->abandon();
    if (auto* transition = dynamic_cast<TransitionScene*>(_nextScene)) transition->abandon();
    releaseScenes();
    _eventDispatcher->dropAllTouches();
    _animating = false;
    _ended = true;
    AutoreleasePool::getInstance()->clear();
}

void Director::reset() {
    // A reset ends the process: a transition under way must not hand its scene over on the way out.
    if (auto* transition = dynamic_cast<TransitionScene*>(_runningScene)) transition->abandon();
    if (auto* transition = dynamic_cast<TransitionScene*>(_nextScene)) transition->abandon();
    releaseScenes();
    _eventDispatcher->dropAllTouches();
    _eventDispatcher->removeAllEventListeners();
    _actionManager->removeAllActions();
    _scheduler->unscheduleAllWithSystem();
    _scheduler->scheduleUpdate(_actionManager, Scheduler::PRIORITY_SYSTEM, false);
    SpriteFrameCache::getInstance()->removeAll();
    TextureCache::getInstance()->removeAll();
    setOpenGLView(nullptr);
    _animationInterval = kDefaultInterval;
    _deltaTime = 0;
    _totalFrames = 0;
    _displayStats = false;
    _animating = true;
    _paused = false;
    _purgePending = false;
    _ended = false;
    _sendCleanupToScene = false;
    AutoreleasePool::getInstance()->clear();
}

} // namespace ht
