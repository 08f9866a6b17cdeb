/*
 * Carries a touch phase and the touches it concerns; the setters let one event object be refilled
 * for another phase.
 */
#pragma once
// A touch phase for one-by-one listeners.

#include "engine/event/Event.h"

#include <vector>

namespace ht {

class Touch;

class EventTouch : public Event {
public:
    enum class EventCode { BEGAN, MOVED, ENDED, CANCELLED };

    EventTouch() : Event(Type::TOUCH) {}

    EventCode getEventCode() const { return _eventCode; }
    void setEventCode(EventCode code) { _eventCode = code; }
    const std::vector<Touch*>& getTouches() const { return _touches; }
    void setTouches(const std::vector<Touch*>& touches) { _touches = touches; }

private:
    EventCode _eventCode = EventCode::BEGAN;
    // Plain pointers: this class neither retains nor releases the touches.
    std::vector<Touch*> _touches;
};

} // namespace ht
