/*
 * A FadeTo with its end fixed at 0, so the duration is all that clone() and reverse() need to pass
 * on.
 */
#include "engine/action/FadeOut.h"

#include "engine/action/FadeIn.h"

namespace ht {

FadeOut* FadeOut::create(float duration) {
    auto* action = new FadeOut();
    action->initWithDuration(duration, 0);
    action->autorelease();
    return action;
}

FadeOut* FadeOut::clone() const { return create(getDuration()); }

FadeTo* FadeOut::reverse() const { return FadeIn::create(getDuration()); }

} // namespace ht
