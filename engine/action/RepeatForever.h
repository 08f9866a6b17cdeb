#pragma once
// Runs an interval action again and again, never done.

#include "engine/action/ActionInterval.h"

namespace ht {

class RepeatForever : public ActionInterval {
public:
    static RepeatForever* create(ActionInterval* action);
    bool initWithAction(ActionInterval* action);

    RepeatForever* clone() const override;
    RepeatForever* reverse() const override;
    void startWithTarget(Node* target) override;
    void stop() override;
    /// Steps the inner action and restarts it, carrying over the time past its end.
    void step(float dt) override;
    void update(float t) override;
    bool isDone() const override { return false; }
    void abandon() override;

    ActionInterval* getInnerAction() const { return _innerAction.get(); }

protected:
    RepeatForever() = default;

    RefPtr<ActionInterval> _innerAction;
};

} // namespace ht
