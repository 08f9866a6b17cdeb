/*
 * Sets the target's position in a single update. The previous position is not stored, so reverse()
 * places it at the same point.
 */
#include "engine/action/Place.h"

#include "engine/scene/Node.h"

namespace ht {

Place* Place::create(const Vec2& position) {
    auto* action = new Place();
    action->_position = position;
    action->autorelease();
    return action;
}

void Place::update(float /*t*/) {
    if (_target) _target->setPosition(_position);
}

Place* Place::clone() const { return create(_position); }

Place* Place::reverse() const { return create(_position); }

} // namespace ht
