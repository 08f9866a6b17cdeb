/*
 * Keeps a touch's start, previous and current positions in step as new locations are reported.
 */
#include "engine/event/Touch.h"

namespace ht {

Touch* Touch::create(int id, const Vec2& location) {
    auto* touch = new Touch();
    touch->setTouchInfo(id, location);
    touch->autorelease();
    return touch;
}

void Touch::setTouchInfo(int id, const Vec2& location) {
    _id = id;
    if (!_startSet) {
        _start = location;
        _previous = location;
        _startSet = true;
    } else {
        // Must run before _location is overwritten: from (10, 10) to (13, 14), the delta is then
        // (3, 4).
        _previous = _location;
    }
    _location = location;
}

} // namespace ht
