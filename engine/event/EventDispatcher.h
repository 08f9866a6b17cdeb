#pragma once
// Delivers touches and custom events to listeners: fixed priorities below 0, then scene-graph
// listeners front-most node first, then fixed priorities above 0. Safe to change while
// dispatching: a removed listener is not called afterwards, an added one not in the same dispatch.

#include "engine/base/Ref.h"
#include "engine/base/Types.h"
#include "engine/event/EventTouch.h"

#include <deque>
#include <functional>
#include <map>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace ht {

class Event;
class EventCustom;
class EventListener;
class EventListenerCustom;
class EventListenerTouchOneByOne;
class Node;
class Touch;

class EventDispatcher : public Ref {
public:
    EventDispatcher();
    ~EventDispatcher() override;

    /// Registers a listener asked in the draw order of `node` (front-most first) while the node is
    /// in the running scene; removed with the node. The listener is retained.
    void addEventListenerWithSceneGraphPriority(EventListener* listener, Node* node);
    /// Registers a listener at a fixed priority (not 0): below 0 before the scene graph, above 0
    /// after it, lower first, equal ones in the order added. The listener is retained.
    void addEventListenerWithFixedPriority(EventListener* listener, int fixedPriority);
    /// Registers a callback for a custom event name at fixed priority 1; returns the listener.
    EventListenerCustom* addCustomEventListener(const std::string& eventName,
                                                const std::function<void(EventCustom*)>& callback);

    /// Unregisters a listener (unknown or already removed ones are ignored).
    void removeEventListener(EventListener* listener);
    /// Unregisters every listener of a custom event name.
    void removeCustomEventListeners(const std::string& eventName);
    /// Unregisters the scene-graph listeners of a node (and of its subtree when recursive).
    void removeEventListenersForTarget(Node* node, bool recursive = false);
    /// Unregisters every listener.
    void removeAllEventListeners();

    void pauseEventListenersForTarget(Node* node, bool recursive = false);
    void resumeEventListenersForTarget(Node* node, bool recursive = false);
    /// Changes a fixed-priority listener's priority.
    void setPriority(EventListener* listener, int fixedPriority);

    /// Switches all delivery on or off.
    void setEnabled(bool enabled) { _isEnabled = enabled; }
    bool isEnabled() const { return _isEnabled; }

    /// Delivers an event to its listeners now.
    void dispatchEvent(Event* event);
    /// Delivers a custom event with optional user data now.
    void dispatchCustomEvent(const std::string& eventName, void* userData = nullptr);

    /// Touch entry points, in design points (origin bottom-left). Ignored while a scene transition
    /// runs; a touch in progress when one starts is cancelled for its listeners.
    void handleTouchBegan(int id, const Vec2& designLocation);
    void handleTouchMoved(int id, const Vec2& designLocation);
    void handleTouchEnded(int id, const Vec2& designLocation);
    void handleTouchCancelled(int id, const Vec2& designLocation);
    /// Cancels every touch in progress (listeners get touch-cancelled).
    void cancelAllTouches();
    /// Forgets every touch in progress without telling anyone.
    void dropAllTouches();
    /// Number of touches down now.
    size_t getActiveTouchCount() const { return _touches.size(); }

    /// Number of registered listeners (of a name, or all when empty).
    size_t getListenerCount(const std::string& listenerID = "") const;
    /// A dispatch is running now.
    bool isDispatching() const { return _inDispatch > 0; }

private:
    struct ListenerList {
        std::vector<EventListener*> fixed;      // sorted by priority then order
        std::vector<EventListener*> sceneGraph; // in order added
        bool fixedDirty = false;
    };

    void addListener(EventListener* listener);
    void unregister(EventListener* listener);
    void releaseRemoved();
    void sortFixed(ListenerList& list);
    /// Fills `out` with the listeners of an id in calling order.
    void collectOrdered(const std::string& listenerID, std::vector<EventListener*>& out);
    void visitSceneGraph(Node* node, std::vector<Node*>& order);
    std::vector<EventListener*>& scratch();
    void dispatchTouch(EventTouch::EventCode code, Touch* touch);
    void forgetTouch(Touch* touch);
    void endTouch(int id, const Vec2& location, EventTouch::EventCode code);
    void dispatchCustom(EventCustom* event);
    void forTarget(Node* node, bool recursive, const std::function<void(EventListener*)>& fn);

    std::unordered_map<std::string, ListenerList> _lists;
    std::unordered_map<Node*, std::vector<EventListener*>> _nodeListeners;
    std::vector<EventListener*> _removed; // unregistered during a dispatch, released afterwards
    std::deque<std::vector<EventListener*>> _scratch; // one per nesting depth (stable addresses)
    std::unordered_set<const EventListener*> _all;   // registered, so stale pointers are never followed
    std::vector<Node*> _visitOrder;
    std::map<int, Touch*> _touches; // retained
    uint64_t _nextOrder = 0;
    int _inDispatch = 0;
    bool _isEnabled = true;
};

} // namespace ht
