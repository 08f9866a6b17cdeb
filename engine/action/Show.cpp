/*
 * While it has a target, an update switches that node's visibility on, whatever the time value;
 * clones need no state copied.
 */
#include "engine/action/Show.h"

#include "engine/action/Hide.h"
#include "engine/scene/Node.h"

namespace ht {

Show* Show::create() {
    auto* action = new Show();
    action->autorelease();
    return action;
}

void Show::update(float /*t*/) {
    if (_target) _target->setVisible(true);
}

Show* Show::clone() const { return create(); }

ActionInstant* Show::reverse() const { return Hide::create(); }

} // namespace ht
