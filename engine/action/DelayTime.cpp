/*
 * Takes up time without touching the target: update() is empty and only the duration counts, so
 * the reverse is an equal wait.
 */
#include "engine/action/DelayTime.h"

namespace ht {

DelayTime* DelayTime::create(float seconds) {
    auto* action = new DelayTime();
    action->initWithDuration(seconds);
    action->autorelease();
    return action;
}

void DelayTime::update(float /*t*/) {}

DelayTime* DelayTime::clone() const { return create(getDuration()); }

DelayTime* DelayTime::reverse() const { return create(getDuration()); }

} // namespace ht
