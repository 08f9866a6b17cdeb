#pragma once
// A touch listener that claims touches one at a time in touch-began and then follows them.

#include "engine/event/EventListener.h"

#include <functional>
#include <vector>

namespace ht {

class Event;
class Touch;

class EventListenerTouchOneByOne : public EventListener {
public:
    static const std::string LISTENER_ID;

    static EventListenerTouchOneByOne* create();

    /// A claimed touch is kept from the listeners after this one.
    void setSwallowTouches(bool swallow) { _swallowTouches = swallow; }
    bool isSwallowTouches() const { return _swallowTouches; }

    /// Returns true to claim the touch: only claimed touches get moved/ended/cancelled.
    std::function<bool(Touch*, Event*)> onTouchBegan;
    std::function<void(Touch*, Event*)> onTouchMoved;
    std::function<void(Touch*, Event*)> onTouchEnded;
    std::function<void(Touch*, Event*)> onTouchCancelled;

    bool checkAvailable() override;
    EventListenerTouchOneByOne* clone() override;

    /// Touches claimed and not yet ended.
    const std::vector<Touch*>& getClaimedTouches() const { return _claimedTouches; }

private:
    friend class EventDispatcher;
    EventListenerTouchOneByOne();

    std::vector<Touch*> _claimedTouches;
    bool _swallowTouches = false;
};

} // namespace ht
