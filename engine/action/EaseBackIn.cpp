/*
 * Wraps an interval action in a cubic curve that dips below 0 before rising to 1.
 */
#include "engine/action/EaseBackIn.h"

#include "engine/action/EaseBackOut.h"

namespace ht {

namespace {
constexpr float kOvershoot = 1.70158f;
}

EaseBackIn* EaseBackIn::create(ActionInterval* action) {
    if (!action) return nullptr;
    auto* ease = new EaseBackIn();
    ease->initWithAction(action);
    ease->autorelease();
    return ease;
}

EaseBackIn* EaseBackIn::clone() const { return create(_inner->clone()); }

ActionEase* EaseBackIn::reverse() const { return EaseBackOut::create(_inner->reverse()); }

float EaseBackIn::ease(float t) const {
    if (t >= 1.0f) return 1.0f;
    // At t = 0.5 this is 0.25 * (1.35079 - 1.70158), about -0.088, so the inner action briefly
    // goes behind its start.
    return t * t * ((kOvershoot + 1.0f) * t - kOvershoot);
}

} // namespace ht
