#include "engine/action/ActionInterval.h"

#include "engine/base/Macros.h"

namespace ht {

bool ActionInterval::initWithDuration(float duration) {
    _duration = duration > 0 ? duration : 0;
    _elapsed = 0;
    _firstTick = true;
    return true;
}

ActionInterval* ActionInterval::clone() const {
    HT_ASSERT(false, "ActionInterval::clone: the subclass must override clone()");
    return nullptr;
}

ActionInterval* ActionInterval::reverse() const {
    HT_ASSERT(false, "ActionInterval::reverse: the subclass must override reverse()");
    return nullptr;
}

void ActionInterval::startWithTarget(Node* target) {
    FiniteTimeAction::startWithTarget(target);
    _elapsed = 0;
    _firstTick = true;
}

void ActionInterval::step(float dt) {
    // The first step counts its whole dt: a 0.3 s wait ends in the 18th frame of 1/60 s.
    _firstTick = false;
    if (dt > 0) _elapsed += dt;
    updateTime(_elapsed);
}

bool ActionInterval::isDone() const { return _elapsed >= _duration - kActionTimeEpsilon; }

} // namespace ht
