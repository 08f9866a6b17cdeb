/*
 * Wraps a callback in a listener keyed by its event name, so that it can be looked up by that name
 * and run through invoke().
 */
#include "engine/event/EventListenerCustom.h"

namespace ht {

EventListenerCustom::EventListenerCustom(const std::string& eventName, const std::function<void(EventCustom*)>& callback)
    : EventListener(Type::CUSTOM, eventName), _onCustomEvent(callback) {}

EventListenerCustom* EventListenerCustom::create(const std::string& eventName,
                                                 const std::function<void(EventCustom*)>& callback) {
    auto* listener = new EventListenerCustom(eventName, callback);
    // Autoreleased, so a caller that keeps the listener without registering it must retain it.
    listener->autorelease();
    return listener;
}

bool EventListenerCustom::checkAvailable() { return static_cast<bool>(_onCustomEvent); }

// The copy has the same name and callback but starts enabled, unpaused and unregistered.
EventListenerCustom* EventListenerCustom::clone() { return create(getListenerID(), _onCustomEvent); }

void EventListenerCustom::invoke(EventCustom* event) {
    if (_onCustomEvent) _onCustomEvent(event);
}

} // namespace ht
