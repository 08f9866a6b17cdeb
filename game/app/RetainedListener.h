#pragma once
// Listeners a node keeps with retain() so that it can unregister them in its destructor.
//
//   _closedListener = retainedCustomListener(getEventDispatcher(), kEventPictureClosed, handler);
//   ...
//   releaseListener(getEventDispatcher(), _closedListener); // in the destructor

#include "engine/event/EventCustom.h"
#include "engine/event/EventDispatcher.h"
#include "engine/event/EventListenerCustom.h"

#include <functional>
#include <string>

/// Registers a custom-event listener and retains it for the caller, who releases it with
/// releaseListener(): kept until the destructor has unregistered it, even if the engine drops
/// every listener first.
inline ht::EventListenerCustom*
retainedCustomListener(ht::EventDispatcher* dispatcher, const std::string& eventName,
                       const std::function<void(ht::EventCustom*)>& callback) {
    ht::EventListenerCustom* listener = dispatcher->addCustomEventListener(eventName, callback);
    if (listener != nullptr) listener->retain();
    return listener;
}

/// Unregisters a retained listener (when there is a dispatcher), releases it and clears the
/// pointer; nothing when the pointer is already null.
template <typename L> void releaseListener(ht::EventDispatcher* dispatcher, L*& listener) {
    if (listener == nullptr) return;
    if (dispatcher != nullptr) dispatcher->removeEventListener(listener);
    listener->release();
    listener = nullptr;
}
