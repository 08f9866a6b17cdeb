/*
 * Detaches the target from its parent on update, passing on the stored cleanup flag. The former
 * parent is not remembered, so reverse() removes the target too instead of adding it back.
 */
#include "engine/action/RemoveSelf.h"

#include "engine/scene/Node.h"

namespace ht {

RemoveSelf* RemoveSelf::create(bool cleanup) {
    auto* action = new RemoveSelf();
    action->init(cleanup);
    action->autorelease();
    return action;
}

bool RemoveSelf::init(bool cleanup) {
    _cleanup = cleanup;
    return true;
}

void RemoveSelf::update(float /*t*/) {
    if (_target) _target->removeFromParentAndCleanup(_cleanup);
}

RemoveSelf* RemoveSelf::clone() const { return create(_cleanup); }

RemoveSelf* RemoveSelf::reverse() const { return create(_cleanup); }

} // namespace ht
