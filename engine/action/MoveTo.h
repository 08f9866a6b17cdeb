#pragma once
// Moves the target to a position over a duration, in a straight line.

#include "engine/action/ActionInterval.h"
#include "engine/base/Types.h"

namespace ht {

class MoveTo : public ActionInterval {
public:
    /// Moves to `position` (parent points) over `duration` seconds.
    static MoveTo* create(float duration, const Vec2& position);
    bool initWithDuration(float duration, const Vec2& position);

    MoveTo* clone() const override;
    /// A MoveTo has no reverse without knowing its start; returns a copy.
    MoveTo* reverse() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    MoveTo() = default;

    Vec2 _endPosition;
    Vec2 _startPosition;
};

} // namespace ht
