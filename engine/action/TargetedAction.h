#pragma once
// Runs an action on another node than the one it is started on (inside a sequence, say).

#include "engine/action/ActionInterval.h"

namespace ht {

class TargetedAction : public ActionInterval {
public:
    /// Runs `action` on `target` (retained while this action lives).
    static TargetedAction* create(Node* target, FiniteTimeAction* action);
    bool initWithTarget(Node* target, FiniteTimeAction* action);

    TargetedAction* clone() const override;
    TargetedAction* reverse() const override;
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;
    void updateTime(double seconds) override;
    void abandon() override;

    Node* getForcedTarget() const;

    ~TargetedAction() override;

protected:
    TargetedAction() = default;

    RefPtr<FiniteTimeAction> _action;
    Ref* _forcedTarget = nullptr; // a Node, retained
};

} // namespace ht
