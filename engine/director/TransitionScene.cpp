/*
 * Runs two scenes side by side for a set time and then hands the incoming one to the Director.
 * Initialisation retains both scenes, entering starts the per-frame updates, and the update that
 * reaches the duration calls finish. The exit that follows ends the outgoing scene and leaves the
 * incoming one running.
 */
#include "engine/director/TransitionScene.h"

#include "engine/base/Macros.h"
#include "engine/director/Director.h"

namespace ht {

TransitionScene* TransitionScene::create(float duration, Scene* scene) {
    auto* transition = new TransitionScene();
    if (transition->initWithDuration(duration, scene)) {
        transition->autorelease();
        return transition;
    }
    delete transition;
    return nullptr;
}

bool TransitionScene::initWithDuration(float duration, Scene* scene) {
    HT_CHECK_RETURN(scene, "TransitionScene: the incoming scene is null", false);
    if (!Scene::init()) return false;
    // Negative lengths become 0, which makes progress 1 from the start and finishes on the first
    // update.
    _duration = duration > 0 ? duration : 0;
    _inScene = scene;
    _inScene->retain();
    Scene* out = _director->getRunningScene();
    // Started while another transition runs: this one leaves from that one's incoming scene.
    if (auto* running = dynamic_cast<TransitionScene*>(out)) out = running->getInScene();
    if (!out) {
        out = Scene::create();
        out->onEnter();
    }
    _outScene = out;
    _outScene->retain();
    // Both scenes are already retained here, so a failure leaves their release to the destructor.
    HT_CHECK_RETURN(_inScene != _outScene, "TransitionScene: incoming and outgoing scenes must differ", false);
    return true;
}

TransitionScene::~TransitionScene() {
    if (_inScene) _inScene->release();
    if (_outScene) _outScene->release();
}

void TransitionScene::onEnter() {
    Scene::onEnter();
    _outScene->onExitTransitionDidStart();
    _inScene->onEnter();
    scheduleUpdate();
}

void TransitionScene::onExit() {
    Scene::onExit();
    if (_outScene->isRunning()) _outScene->onExit();
    if (!_inScene->isRunning()) return;
    if (_abandoned) _inScene->onExit();
    else _inScene->onEnterTransitionDidFinish();
}

void TransitionScene::cleanup() {
    Scene::cleanup();
    _outScene->cleanup();
}

void TransitionScene::update(float dt) {
    if (_finished) return;
    if (dt > 0) _elapsed += dt;
    // The small tolerance keeps rounding in the summed frame times from costing an extra frame.
    if (_elapsed >= static_cast<double>(_duration) - 1e-5) finish();
}

float TransitionScene::getProgress() const {
    if (_duration <= 0 || _finished) return 1.0f;
    const double p = _elapsed / _duration;
    return p >= 1.0 ? 1.0f : static_cast<float>(p);
}

void TransitionScene::finish() {
    if (_finished) return;
    // Set before the handover so that a repeated call cannot replace the scene twice.
    _finished = true;
    // The switch happens at the end of this frame; the incoming scene then hears that its
    // transition has finished.
    _director->replaceScene(_inScene);
}

void TransitionScene::describe(NodeDescription& out) const {
    Scene::describe(out);
    out.className = "TransitionScene";
    out.add("progress", getProgress());
}

} // namespace ht
