#pragma once
// Base of easing wrappers: runs an inner interval action with a reshaped progress curve.

#include "engine/action/ActionInterval.h"

namespace ht {

class ActionEase : public ActionInterval {
public:
    bool initWithAction(ActionInterval* action);

    ActionEase* clone() const override;
    ActionEase* reverse() const override;
    void startWithTarget(Node* target) override;
    void stop() override;
    /// Applies the eased progress to the inner action.
    void update(float t) override;
    void abandon() override;
    /// The curve: progress in, eased progress out.
    virtual float ease(float t) const;

    ActionInterval* getInnerAction() const { return _inner.get(); }

protected:
    ActionEase() = default;

    RefPtr<ActionInterval> _inner;
};

} // namespace ht
