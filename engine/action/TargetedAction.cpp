/*
 * Wraps an inner action and passes start, stop, time and abandonment on to it, but starts it on a
 * stored node instead of the node given by the caller. The wrapper itself still starts on the
 * caller's node.
 */
#include "engine/action/TargetedAction.h"

#include "engine/base/Macros.h"
#include "engine/scene/Node.h"

namespace ht {

TargetedAction* TargetedAction::create(Node* target, FiniteTimeAction* action) {
    HT_CHECK_RETURN(target && action, "TargetedAction::create: target or action is null", nullptr);
    auto* targeted = new TargetedAction();
    targeted->initWithTarget(target, action);
    targeted->autorelease();
    return targeted;
}

bool TargetedAction::initWithTarget(Node* target, FiniteTimeAction* action) {
    // Retain comes before release so that setting the same node again cannot drop its last
    // reference.
    if (target) target->retain();
    if (_forcedTarget) _forcedTarget->release();
    _forcedTarget = target;
    _action = action;
    // Taking over the inner duration lets update and updateTime forward their values unscaled.
    _duration = action->getDurationExact();
    _elapsed = 0;
    return true;
}

TargetedAction::~TargetedAction() {
    if (_forcedTarget) _forcedTarget->release();
}

Node* TargetedAction::getForcedTarget() const { return static_cast<Node*>(_forcedTarget); }

TargetedAction* TargetedAction::clone() const { return create(getForcedTarget(), _action->clone()); }

TargetedAction* TargetedAction::reverse() const { return create(getForcedTarget(), _action->reverse()); }

void TargetedAction::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _action->startWithTarget(getForcedTarget());
}

void TargetedAction::stop() {
    // _target is read before the base class stops, so the inner action is stopped only while this
    // wrapper has a target.
    if (_target) _action->stop();
    ActionInterval::stop();
}

void TargetedAction::update(float t) { _action->update(t); }

void TargetedAction::updateTime(double seconds) { _action->updateTime(seconds); }

void TargetedAction::abandon() {
    Action::abandon();
    _action->abandon();
}

} // namespace ht
