/*
 * Interpolates from the position read in startWithTarget() to a fixed end point.
 */
#include "engine/action/MoveTo.h"

#include "engine/scene/Node.h"

namespace ht {

MoveTo* MoveTo::create(float duration, const Vec2& position) {
    auto* action = new MoveTo();
    action->initWithDuration(duration, position);
    action->autorelease();
    return action;
}

bool MoveTo::initWithDuration(float duration, const Vec2& position) {
    ActionInterval::initWithDuration(duration);
    _endPosition = position;
    return true;
}

// The start is not copied, so the clone begins from wherever its own target is when it starts.
MoveTo* MoveTo::clone() const { return create(getDuration(), _endPosition); }

MoveTo* MoveTo::reverse() const { return clone(); }

void MoveTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    if (target) _startPosition = target->getPosition();
}

void MoveTo::update(float t) {
    // Progress beyond 0..1, as from an overshooting ease, is not limited here: t = 1.1 puts the
    // target a tenth of the distance past the end point.
    if (!_target) return;
    // Land exactly on the end point rather than on start + (end - start) rounded.
    if (t == 1.0f)
        _target->setPosition(_endPosition);
    else
        _target->setPosition(_startPosition + (_endPosition - _startPosition) * t);
}

} // namespace ht
