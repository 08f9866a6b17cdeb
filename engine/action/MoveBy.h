#pragma once
// Moves the target by an offset over a duration.

#include "engine/action/ActionInterval.h"
#include "engine/base/Types.h"

namespace ht {

class MoveBy : public ActionInterval {
public:
    /// Moves by `delta` points over `duration` seconds.
    static MoveBy* create(float duration, const Vec2& delta);
    bool initWithDuration(float duration, const Vec2& delta);

    MoveBy* clone() const override;
    MoveBy* reverse() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    MoveBy() = default;

    Vec2 _delta;
    Vec2 _startPosition;
};

} // namespace ht
