/*
 * Reuses the interpolation of ScaleTo, but works out the end scale at start time by multiplying
 * the target's scale by the factors.
 */
#include "engine/action/ScaleBy.h"

#include "engine/scene/Node.h"

namespace ht {

ScaleBy* ScaleBy::create(float duration, float factor) { return create(duration, factor, factor); }

ScaleBy* ScaleBy::create(float duration, float factorX, float factorY) {
    auto* action = new ScaleBy();
    action->initWithDuration(duration, factorX, factorY);
    // The factors are kept apart from the end scales, which each start overwrites; clone() and
    // reverse() depend on them.
    action->_factorX = factorX;
    action->_factorY = factorY;
    action->autorelease();
    return action;
}

ScaleBy* ScaleBy::clone() const { return create(getDuration(), _factorX, _factorY); }

ScaleBy* ScaleBy::reverse() const {
    // A factor of 2 reverses to 0.5; a factor of 0 has no inverse and stays 0.
    const float rx = _factorX != 0 ? 1.0f / _factorX : 0.0f;
    const float ry = _factorY != 0 ? 1.0f / _factorY : 0.0f;
    return create(getDuration(), rx, ry);
}

void ScaleBy::startWithTarget(Node* target) {
    ScaleTo::startWithTarget(target);
    // Must follow the base call, which reads the start scales.
    _endScaleX = _startScaleX * _factorX;
    _endScaleY = _startScaleY * _factorY;
}

} // namespace ht
