/*
 * Runs a stored callable when the action is updated: update() ignores its progress and goes
 * through the virtual execute(), which a subclass can override to call something else.
 */
#include "engine/action/CallFunc.h"

namespace ht {

CallFunc* CallFunc::create(const std::function<void()>& function) {
    auto* action = new CallFunc();
    action->initWithFunction(function);
    action->autorelease();
    return action;
}

bool CallFunc::initWithFunction(const std::function<void()>& function) {
    _function = function;
    return true;
}

void CallFunc::execute() {
    // Calling an empty std::function would throw std::bad_function_call.
    if (_function) _function();
}

void CallFunc::update(float /*t*/) { execute(); }

CallFunc* CallFunc::clone() const { return create(_function); }

CallFunc* CallFunc::reverse() const { return clone(); }

} // namespace ht
