/*
 * Gives actions their default behaviour: starting records the target in both pointers and clears
 * the abandoned flag, stopping clears only the current target, and an action that overrides
 * nothing counts as done at once.
 */
#include "engine/action/Action.h"

#include "engine/base/Macros.h"

namespace ht {

Action* Action::clone() const {
    HT_ASSERT(false, "Action::clone: the subclass must override clone()");
    return nullptr;
}

Action* Action::reverse() const {
    HT_ASSERT(false, "Action::reverse: the subclass must override reverse()");
    return nullptr;
}

void Action::startWithTarget(Node* target) {
    _originalTarget = target;
    _target = target;
    _abandoned = false;
}

void Action::stop() { _target = nullptr; }

void Action::step(float /*dt*/) {}

void Action::update(float /*t*/) {}

bool Action::isDone() const { return true; }

} // namespace ht
