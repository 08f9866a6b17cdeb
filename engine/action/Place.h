#pragma once
// Puts the target at a position, when reached.

#include "engine/action/ActionInstant.h"
#include "engine/base/Types.h"

namespace ht {

class Place : public ActionInstant {
public:
    static Place* create(const Vec2& position);
    void update(float t) override;
    Place* clone() const override;
    Place* reverse() const override;

protected:
    Place() = default;

    Vec2 _position;
};

} // namespace ht
