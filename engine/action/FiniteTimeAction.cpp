/*
 * Turns a time in seconds into progress from 0 to 1 and hands it to update().
 */
#include "engine/action/FiniteTimeAction.h"

#include "engine/base/Macros.h"

namespace ht {

FiniteTimeAction* FiniteTimeAction::clone() const {
    HT_ASSERT(false, "FiniteTimeAction::clone: the subclass must override clone()");
    return nullptr;
}

FiniteTimeAction* FiniteTimeAction::reverse() const {
    HT_ASSERT(false, "FiniteTimeAction::reverse: the subclass must override reverse()");
    return nullptr;
}

double FiniteTimeAction::progressAt(double seconds) const {
    // Tested first, so a zero duration counts as finished and is never a divisor.
    if (_duration <= 0) return 1.0;
    // For a duration of 0.3, a time of 0.299995 already gives exactly 1.
    if (seconds >= _duration - kActionTimeEpsilon) return 1.0;
    if (seconds <= 0) return 0.0;
    return seconds / _duration;
}

void FiniteTimeAction::updateTime(double seconds) { update(static_cast<float>(progressAt(seconds))); }

} // namespace ht
