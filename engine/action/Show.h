#pragma once
// Makes the target visible, when reached.

#include "engine/action/ActionInstant.h"

namespace ht {

class Show : public ActionInstant {
public:
    static Show* create();
    void update(float t) override;
    Show* clone() const override;
    /// A Hide.
    ActionInstant* reverse() const override;

protected:
    Show() = default;
};

} // namespace ht
