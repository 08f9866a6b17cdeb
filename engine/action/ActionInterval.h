#pragma once
// Base of actions that run over a duration; subclasses implement update(t) for t in 0..1.

#include "engine/action/FiniteTimeAction.h"

namespace ht {

class ActionInterval : public FiniteTimeAction {
public:
    /// Sets the duration (seconds; negative becomes 0). Returns true.
    bool initWithDuration(float duration);

    ActionInterval* clone() const override;
    ActionInterval* reverse() const override;

    void startWithTarget(Node* target) override;
    /// Adds dt to the elapsed time and applies the new progress.
    void step(float dt) override;
    bool isDone() const override;

    /// Seconds run so far.
    float getElapsed() const { return static_cast<float>(_elapsed); }
    double getElapsedExact() const { return _elapsed; }

protected:
    ActionInterval() = default;

    double _elapsed = 0;
    bool _firstTick = true;
};

} // namespace ht
