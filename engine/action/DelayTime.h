#pragma once
// Waits for a duration and does nothing else.

#include "engine/action/ActionInterval.h"

namespace ht {

class DelayTime : public ActionInterval {
public:
    /// A wait of `seconds`.
    static DelayTime* create(float seconds);
    void update(float t) override;
    DelayTime* clone() const override;
    DelayTime* reverse() const override;

protected:
    DelayTime() = default;
};

} // namespace ht
