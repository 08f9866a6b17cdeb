#pragma once
// Easing that overshoots the end a little and settles back (the pop-in curve).

#include "engine/action/ActionEase.h"

namespace ht {

class EaseBackOut : public ActionEase {
public:
    static EaseBackOut* create(ActionInterval* action);

    EaseBackOut* clone() const override;
    /// Back-in easing of the reversed inner action.
    ActionEase* reverse() const override;
    float ease(float t) const override;

protected:
    EaseBackOut() = default;
};

} // namespace ht
