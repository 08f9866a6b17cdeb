/*
 * Adds a colour overlay to the timed scene switch; its opacity and the choice of visible scene
 * both follow from the base class's progress.
 */
#include "engine/director/TransitionFade.h"

#include <cmath>

namespace ht {

TransitionFade* TransitionFade::create(float duration, Scene* scene) { return create(duration, scene, Color3B::BLACK); }

TransitionFade* TransitionFade::create(float duration, Scene* scene, const Color3B& color) {
    auto* transition = new TransitionFade();
    if (transition->initWithDuration(duration, scene, color)) {
        transition->autorelease();
        return transition;
    }
    delete transition;
    return nullptr;
}

bool TransitionFade::initWithDuration(float duration, Scene* scene, const Color3B& color) {
    if (!TransitionScene::initWithDuration(duration, scene)) return false;
    _color = color;
    return true;
}

// Rises and falls linearly around the midpoint: progress 0.25 and 0.75 both give 0.5, rounded to
// 128, and progress 0.5 gives the full 255, which hides the change of scene.
uint8_t TransitionFade::getOverlayOpacity() const {
    const float p = getProgress();
    const float a = p < 0.5f ? p * 2 : (1 - p) * 2;
    return static_cast<uint8_t>(std::lround(a * 255));
}

bool TransitionFade::isShowingInScene() const { return getProgress() >= 0.5f; }

void TransitionFade::describe(NodeDescription& out) const {
    TransitionScene::describe(out);
    out.className = "TransitionFade";
}

} // namespace ht
