/*
 * Wraps an interval action so that progress passes through ease() before it reaches the inner
 * update(); start, stop and abandon are passed on as well.
 */
#include "engine/action/ActionEase.h"

#include "engine/base/Macros.h"

namespace ht {

bool ActionEase::initWithAction(ActionInterval* action) {
    HT_CHECK_RETURN(action, "ActionEase: inner action is null", false);
    _inner = action;
    // The wrapper's own clock does the timing, so it needs the inner duration; the inner action is
    // driven through update(), not step().
    _duration = action->getDurationExact();
    _elapsed = 0;
    return true;
}

ActionEase* ActionEase::clone() const {
    HT_ASSERT(false, "ActionEase::clone: the subclass must override clone()");
    return nullptr;
}

ActionEase* ActionEase::reverse() const {
    HT_ASSERT(false, "ActionEase::reverse: the subclass must override reverse()");
    return nullptr;
}

void ActionEase::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _inner->startWithTarget(target);
}

void ActionEase::stop() {
    // A second stop() finds no target and so leaves the inner action alone.
    if (_target) _inner->stop();
    ActionInterval::stop();
}

void ActionEase::update(float t) { _inner->update(ease(t)); }

void ActionEase::abandon() {
    Action::abandon();
    _inner->abandon();
}

float ActionEase::ease(float t) const { return t; }

} // namespace ht
