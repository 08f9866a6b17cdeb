#pragma once
// Changes the target's opacity to a value over a duration, from whatever it is at the start.

#include "engine/action/ActionInterval.h"

#include <cstdint>

namespace ht {

class FadeTo : public ActionInterval {
public:
    /// Fades to `opacity` (0..255) over `duration` seconds.
    static FadeTo* create(float duration, uint8_t opacity);
    bool initWithDuration(float duration, uint8_t opacity);

    FadeTo* clone() const override;
    /// No reverse without knowing the start; returns a copy.
    FadeTo* reverse() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;

    uint8_t getToOpacity() const { return _toOpacity; }

protected:
    FadeTo() = default;

    uint8_t _toOpacity = 255;
    uint8_t _fromOpacity = 255;
};

} // namespace ht
