#pragma once
// Easing that pulls back a little before moving to the end (reverse of EaseBackOut).

#include "engine/action/ActionEase.h"

namespace ht {

class EaseBackIn : public ActionEase {
public:
    static EaseBackIn* create(ActionInterval* action);

    EaseBackIn* clone() const override;
    ActionEase* reverse() const override;
    float ease(float t) const override;

protected:
    EaseBackIn() = default;
};

} // namespace ht
