/*
 * Turns the base class's progress into a pair of opacities, keeping no state of its own.
 */
#include "engine/director/TransitionCrossFade.h"

#include <cmath>

namespace ht {

TransitionCrossFade* TransitionCrossFade::create(float duration, Scene* scene) {
    auto* transition = new TransitionCrossFade();
    if (transition->initWithDuration(duration, scene)) {
        transition->autorelease();
        return transition;
    }
    delete transition;
    return nullptr;
}

// Rounds to the nearest step: progress 0.5 gives 127.5, so 128 here and 127 for the outgoing
// scene.
uint8_t TransitionCrossFade::getInSceneOpacity() const {
    return static_cast<uint8_t>(std::lround(getProgress() * 255));
}

uint8_t TransitionCrossFade::getOutSceneOpacity() const { return static_cast<uint8_t>(255 - getInSceneOpacity()); }

void TransitionCrossFade::describe(NodeDescription& out) const {
    TransitionScene::describe(out);
    out.className = "TransitionCrossFade";
}

} // namespace ht
