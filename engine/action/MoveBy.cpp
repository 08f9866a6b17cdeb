/*
 * Moves the target along an offset measured from the position it has when the action starts.
 */
#include "engine/action/MoveBy.h"

#include "engine/scene/Node.h"

namespace ht {

MoveBy* MoveBy::create(float duration, const Vec2& delta) {
    auto* action = new MoveBy();
    action->initWithDuration(duration, delta);
    action->autorelease();
    return action;
}

bool MoveBy::initWithDuration(float duration, const Vec2& delta) {
    ActionInterval::initWithDuration(duration);
    _delta = delta;
    return true;
}

MoveBy* MoveBy::clone() const { return create(getDuration(), _delta); }

MoveBy* MoveBy::reverse() const { return create(getDuration(), -_delta); }

void MoveBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    if (target) _startPosition = target->getPosition();
}

void MoveBy::update(float t) {
    // Working from the stored start keeps rounding errors from adding up over frames, but it also
    // overwrites position changes made elsewhere while the action runs. A delta of (10, 0) at t =
    // 0.5 adds (5, 0).
    if (_target) _target->setPosition(_startPosition + _delta * t);
}

} // namespace ht
