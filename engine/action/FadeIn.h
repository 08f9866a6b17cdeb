#pragma once
// Fades the target to full opacity (255).

#include "engine/action/FadeTo.h"

namespace ht {

class FadeIn : public FadeTo {
public:
    static FadeIn* create(float duration);
    FadeIn* clone() const override;
    /// A FadeOut of the same duration.
    FadeTo* reverse() const override;

protected:
    FadeIn() = default;
};

} // namespace ht
