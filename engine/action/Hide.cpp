/*
 * Switches visibility off on update; the earlier state is not recorded, so reverse() gives a Show
 * whatever it was.
 */
#include "engine/action/Hide.h"

#include "engine/action/Show.h"
#include "engine/scene/Node.h"

namespace ht {

Hide* Hide::create() {
    auto* action = new Hide();
    action->autorelease();
    return action;
}

void Hide::update(float /*t*/) {
    if (_target) _target->setVisible(false);
}

Hide* Hide::clone() const { return create(); }

ActionInstant* Hide::reverse() const { return Show::create(); }

} // namespace ht
