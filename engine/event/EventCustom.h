#pragma once
// A named event with an optional untyped pointer, delivered synchronously.

#include "engine/event/Event.h"

#include <string>

namespace ht {

class EventCustom : public Event {
public:
    explicit EventCustom(const std::string& eventName) : Event(Type::CUSTOM), _eventName(eventName) {}

    const std::string& getEventName() const { return _eventName; }
    /// The pointer the sender attached; valid only during the dispatch.
    void* getUserData() const { return _userData; }
    void setUserData(void* data) { _userData = data; }

private:
    std::string _eventName;
    void* _userData = nullptr;
};

} // namespace ht
