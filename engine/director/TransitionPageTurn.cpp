/*
 * Maps the base class's progress to a page turn, where one direction flag decides which scene
 * moves, which is on top and which way the turn runs.
 */
#include "engine/director/TransitionPageTurn.h"

namespace ht {

TransitionPageTurn* TransitionPageTurn::create(float duration, Scene* scene, bool backwards) {
    auto* transition = new TransitionPageTurn();
    if (transition->initWithDuration(duration, scene, backwards)) {
        transition->autorelease();
        return transition;
    }
    delete transition;
    return nullptr;
}

bool TransitionPageTurn::initWithDuration(float duration, Scene* scene, bool backwards) {
    if (!TransitionScene::initWithDuration(duration, scene)) return false;
    _backwards = backwards;
    return true;
}

Scene* TransitionPageTurn::getTurningScene() const { return _backwards ? _inScene : _outScene; }

// Backwards the page starts gone and ends flat: progress 0.25 gives 0.75.
float TransitionPageTurn::getTurn() const {
    const float p = getProgress();
    return _backwards ? 1.0f - p : p;
}

// Matches getTurningScene: the turning page is on top in both directions.
TransitionScene::Orientation TransitionPageTurn::getOrientation() const {
    return _backwards ? Orientation::IN_ON_TOP : Orientation::OUT_ON_TOP;
}

void TransitionPageTurn::describe(NodeDescription& out) const {
    TransitionScene::describe(out);
    out.className = "TransitionPageTurn";
    out.add("backwards", _backwards);
}

} // namespace ht
