/*
 * Blends between the opacity read in startWithTarget() and a fixed end value, writing the result
 * to the target on each update.
 */
#include "engine/action/FadeTo.h"

#include "engine/scene/Node.h"

#include <cmath>

namespace ht {

FadeTo* FadeTo::create(float duration, uint8_t opacity) {
    auto* action = new FadeTo();
    action->initWithDuration(duration, opacity);
    action->autorelease();
    return action;
}

bool FadeTo::initWithDuration(float duration, uint8_t opacity) {
    ActionInterval::initWithDuration(duration);
    _toOpacity = opacity;
    return true;
}

FadeTo* FadeTo::clone() const { return create(getDuration(), _toOpacity); }

FadeTo* FadeTo::reverse() const { return clone(); }

void FadeTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    if (target) _fromOpacity = target->getOpacity();
}

void FadeTo::update(float t) {
    if (!_target) return;
    // Eased curves may overshoot 0..1: clamp to a valid opacity.
    double value = _fromOpacity + (static_cast<double>(_toOpacity) - _fromOpacity) * t;
    // Going from 0 to 255, t = 0.5 gives 127.5 and rounds to 128, while t = 1.2 gives 306 and is
    // cut to 255. The limits must precede the cast, as converting an out-of-range double to
    // uint8_t is undefined.
    value = std::lround(value);
    if (value < 0) value = 0;
    if (value > 255) value = 255;
    _target->setOpacity(static_cast<uint8_t>(value));
}

} // namespace ht
