#pragma once
// Makes the target invisible, when reached.

#include "engine/action/ActionInstant.h"

namespace ht {

class Hide : public ActionInstant {
public:
    static Hide* create();
    void update(float t) override;
    Hide* clone() const override;
    /// A Show.
    ActionInstant* reverse() const override;

protected:
    Hide() = default;
};

} // namespace ht
