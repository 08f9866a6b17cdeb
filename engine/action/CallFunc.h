#pragma once
// Calls a function once, when reached.

#include "engine/action/ActionInstant.h"

#include <functional>

namespace ht {

class CallFunc : public ActionInstant {
public:
    static CallFunc* create(const std::function<void()>& function);
    bool initWithFunction(const std::function<void()>& function);
    /// Calls the function.
    virtual void execute();
    void update(float t) override;
    CallFunc* clone() const override;
    CallFunc* reverse() const override;

protected:
    CallFunc() = default;

    std::function<void()> _function;
};

} // namespace ht
