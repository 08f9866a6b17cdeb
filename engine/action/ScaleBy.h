#pragma once
// Multiplies the target's scale by a factor over a duration.

#include "engine/action/ScaleTo.h"

namespace ht {

class ScaleBy : public ScaleTo {
public:
    static ScaleBy* create(float duration, float factor);
    static ScaleBy* create(float duration, float factorX, float factorY);

    ScaleBy* clone() const override;
    /// Scales by the inverse factors.
    ScaleBy* reverse() const override;
    void startWithTarget(Node* target) override;

protected:
    ScaleBy() = default;

    float _factorX = 1, _factorY = 1;
};

} // namespace ht
