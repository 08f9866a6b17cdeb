#pragma once
// Runs an action a number of times; 4294967295 times runs, in practice, for ever.

#include "engine/action/ActionInterval.h"

#include <cstdint>

namespace ht {

class Repeat : public ActionInterval {
public:
    static Repeat* create(FiniteTimeAction* action, unsigned int times);
    bool initWithAction(FiniteTimeAction* action, unsigned int times);

    Repeat* clone() const override;
    Repeat* reverse() const override;
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;
    void updateTime(double seconds) override;
    bool isDone() const override;
    void abandon() override;

    FiniteTimeAction* getInnerAction() const { return _innerAction.get(); }
    unsigned int getTimes() const { return _times; }
    /// Runs of the inner action completed so far.
    uint64_t getCompletedRuns() const { return _completed; }

protected:
    Repeat() = default;

    RefPtr<FiniteTimeAction> _innerAction;
    unsigned int _times = 0;
    uint64_t _completed = 0;
};

} // namespace ht
