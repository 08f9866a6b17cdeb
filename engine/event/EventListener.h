#pragma once
// Base of listeners registered with the EventDispatcher.

#include "engine/base/Ref.h"

#include <cstdint>
#include <string>

namespace ht {

class Node;

class EventListener : public Ref {
public:
    enum class Type { TOUCH_ONE_BY_ONE, CUSTOM };

    /// A disabled listener is skipped.
    void setEnabled(bool enabled) { _isEnabled = enabled; }
    bool isEnabled() const { return _isEnabled; }
    /// Paused with its node when the node leaves the running scene.
    void setPaused(bool paused) { _paused = paused; }
    bool isPaused() const { return _paused; }
    /// Still held by the dispatcher.
    bool isRegistered() const { return _isRegistered; }
    /// The node of a scene-graph listener, or null for a fixed-priority one.
    Node* getAssociatedNode() const { return _node; }
    /// Fixed priority (0 for scene-graph listeners).
    int getFixedPriority() const { return _fixedPriority; }
    Type getType() const { return _type; }
    /// The dispatcher's key: the touch kind, or the custom event's name.
    const std::string& getListenerID() const { return _listenerID; }
    /// The listener has what it needs to be called (e.g. a touch-began handler).
    virtual bool checkAvailable() = 0;
    virtual EventListener* clone() = 0;

protected:
    EventListener(Type type, const std::string& listenerID) : _type(type), _listenerID(listenerID) {}

private:
    friend class EventDispatcher;

    Type _type;
    std::string _listenerID;
    bool _isEnabled = true;
    bool _paused = false;
    bool _isRegistered = false;
    Node* _node = nullptr;
    int _fixedPriority = 0;
    uint64_t _order = 0; // registration order among equal priorities
};

} // namespace ht
