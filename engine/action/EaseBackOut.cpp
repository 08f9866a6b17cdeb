/*
 * Wraps an interval action in a cubic curve that passes 1 and then returns to it.
 */
#include "engine/action/EaseBackOut.h"

#include "engine/action/EaseBackIn.h"

namespace ht {

namespace {
constexpr float kOvershoot = 1.70158f;
}

EaseBackOut* EaseBackOut::create(ActionInterval* action) {
    if (!action) return nullptr;
    auto* ease = new EaseBackOut();
    ease->initWithAction(action);
    ease->autorelease();
    return ease;
}

EaseBackOut* EaseBackOut::clone() const { return create(_inner->clone()); }

ActionEase* EaseBackOut::reverse() const { return EaseBackIn::create(_inner->reverse()); }

float EaseBackOut::ease(float t) const {
    if (t >= 1.0f) return 1.0f;
    // Shifting by one puts the end at u = 0. At t = 0.5, u is -0.5 and the result is about 1.088,
    // past the end.
    const float u = t - 1.0f;
    return u * u * ((kOvershoot + 1.0f) * u + kOvershoot) + 1.0f;
}

} // namespace ht
