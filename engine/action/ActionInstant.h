#pragma once
// Base of actions that take no time: update() runs once, in the step that reaches them.

#include "engine/action/FiniteTimeAction.h"

namespace ht {

class ActionInstant : public FiniteTimeAction {
public:
    ActionInstant* clone() const override;
    ActionInstant* reverse() const override;

    void startWithTarget(Node* target) override;
    /// Runs update(1) and finishes.
    void step(float dt) override;
    bool isDone() const override { return _done; }
    void updateTime(double seconds) override;

protected:
    ActionInstant() = default;

    bool _done = false;
};

} // namespace ht
