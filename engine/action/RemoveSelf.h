#pragma once
// Removes the target from its parent, when reached.

#include "engine/action/ActionInstant.h"

namespace ht {

class RemoveSelf : public ActionInstant {
public:
    /// With `cleanup`, the target's actions and schedules stop too.
    static RemoveSelf* create(bool cleanup = true);
    bool init(bool cleanup);
    void update(float t) override;
    RemoveSelf* clone() const override;
    RemoveSelf* reverse() const override;

protected:
    RemoveSelf() = default;

    bool _cleanup = true;
};

} // namespace ht
