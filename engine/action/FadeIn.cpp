/*
 * A FadeTo with its end fixed at 255; the start is the target's opacity when the action starts,
 * not necessarily 0.
 */
#include "engine/action/FadeIn.h"

#include "engine/action/FadeOut.h"

namespace ht {

FadeIn* FadeIn::create(float duration) {
    auto* action = new FadeIn();
    action->initWithDuration(duration, 255);
    action->autorelease();
    return action;
}

FadeIn* FadeIn::clone() const { return create(getDuration()); }

FadeTo* FadeIn::reverse() const { return FadeOut::create(getDuration()); }

} // namespace ht
