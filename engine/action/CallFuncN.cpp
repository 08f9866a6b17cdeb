/*
 * Keeps its own callable, which takes the node, and overrides execute() so that the inherited
 * update() calls it with _target. The base's _function stays empty for objects made here.
 */
#include "engine/action/CallFuncN.h"

namespace ht {

CallFuncN* CallFuncN::create(const std::function<void(Node*)>& function) {
    auto* action = new CallFuncN();
    action->initWithFunction(function);
    action->autorelease();
    return action;
}

bool CallFuncN::initWithFunction(const std::function<void(Node*)>& function) {
    _functionN = function;
    return true;
}

void CallFuncN::execute() {
    if (_functionN) _functionN(_target);
}

CallFuncN* CallFuncN::clone() const { return create(_functionN); }

CallFuncN* CallFuncN::reverse() const { return clone(); }

} // namespace ht
