/*
 * Runs one-shot actions: step() goes through updateTime(), which ignores the time, marks the
 * action done and calls update(1), and starting again clears the mark so that the action can be
 * reused.
 */
#include "engine/action/ActionInstant.h"

#include "engine/base/Macros.h"

namespace ht {

ActionInstant* ActionInstant::clone() const {
    HT_ASSERT(false, "ActionInstant::clone: the subclass must override clone()");
    return nullptr;
}

ActionInstant* ActionInstant::reverse() const {
    HT_ASSERT(false, "ActionInstant::reverse: the subclass must override reverse()");
    return nullptr;
}

void ActionInstant::startWithTarget(Node* target) {
    FiniteTimeAction::startWithTarget(target);
    _done = false;
}

void ActionInstant::step(float /*dt*/) { updateTime(0); }

void ActionInstant::updateTime(double /*seconds*/) {
    _done = true;
    update(1.0f);
}

} // namespace ht
