/*
 * Ties one callback to one event name: the name serves as the base class's listener ID, and the
 * callback is set only at construction.
 */
#pragma once
// A listener for one custom event name.

#include "engine/event/EventListener.h"

#include <functional>

namespace ht {

class EventCustom;

class EventListenerCustom : public EventListener {
public:
    static EventListenerCustom* create(const std::string& eventName,
                                       const std::function<void(EventCustom*)>& callback);

    // False when the listener was built with an empty callback, which invoke() then skips.
    bool checkAvailable() override;
    EventListenerCustom* clone() override;
    const std::string& getEventName() const { return getListenerID(); }

    /// Calls the callback.
    void invoke(EventCustom* event);

private:
    EventListenerCustom(const std::string& eventName, const std::function<void(EventCustom*)>& callback);

    std::function<void(EventCustom*)> _onCustomEvent;
};

} // namespace ht
