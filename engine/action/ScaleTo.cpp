/*
 * Interpolates each axis separately from the scale read at start to the end scale. The end fields
 * are protected state that a subclass may replace after startWithTarget(), before the first
 * update.
 */
#include "engine/action/ScaleTo.h"

#include "engine/scene/Node.h"

namespace ht {

ScaleTo* ScaleTo::create(float duration, float scale) { return create(duration, scale, scale); }

ScaleTo* ScaleTo::create(float duration, float scaleX, float scaleY) {
    auto* action = new ScaleTo();
    action->initWithDuration(duration, scaleX, scaleY);
    action->autorelease();
    return action;
}

bool ScaleTo::initWithDuration(float duration, float scaleX, float scaleY) {
    ActionInterval::initWithDuration(duration);
    _endScaleX = scaleX;
    _endScaleY = scaleY;
    return true;
}

ScaleTo* ScaleTo::clone() const { return create(getDuration(), _endScaleX, _endScaleY); }

ScaleTo* ScaleTo::reverse() const { return clone(); }

void ScaleTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    if (target) {
        _startScaleX = target->getScaleX();
        _startScaleY = target->getScaleY();
    }
}

void ScaleTo::update(float t) {
    if (!_target) return;
    // Sets the end scale itself at full progress, free of the rounding in the formula below.
    if (t == 1.0f) {
        _target->setScale(_endScaleX, _endScaleY);
        return;
    }
    // From 1 to 3, t = 0.25 gives 1.5; t above 1 goes past the end scale.
    _target->setScale(_startScaleX + (_endScaleX - _startScaleX) * t, _startScaleY + (_endScaleY - _startScaleY) * t);
}

} // namespace ht
