/*
 * Keeps the registered listeners and delivers custom events and touches to them synchronously. A
 * listener is filed under its ID and, when it belongs to the scene graph, under its node too. Each
 * dispatch copies the matching listeners into an ordered list and calls them from there, so
 * handlers may add or remove listeners or dispatch again. Raw touches come in through the
 * handleTouch methods, which keep one Touch per id until it ends; only listeners that claimed it
 * in onTouchBegan hear its later events.
 */
#include "engine/event/EventDispatcher.h"

#include "engine/base/Macros.h"
#include "engine/director/Director.h"
#include "engine/director/TransitionScene.h"
#include "engine/event/EventCustom.h"
#include "engine/event/EventListenerCustom.h"
#include "engine/event/EventListenerTouchOneByOne.h"
#include "engine/event/Touch.h"
#include "engine/scene/Node.h"

#include <algorithm>

namespace ht {

EventDispatcher::EventDispatcher() = default;

// Touches go first, because forgetTouch finds the claims through the listener lists that the next
// call empties.
EventDispatcher::~EventDispatcher() {
    dropAllTouches();
    removeAllEventListeners();
    releaseRemoved();
}

// [SECTION] registration ----------------------------------------------------------------------

void EventDispatcher::addListener(EventListener* listener) {
    // This one reference is given back by unregister, or by releaseRemoved when the removal
    // happens during a dispatch.
    listener->retain();
    listener->_isRegistered = true;
    listener->_order = ++_nextOrder;
    _all.insert(listener);
    ListenerList& list = _lists[listener->_listenerID];
    if (listener->_node) {
        list.sceneGraph.push_back(listener);
        _nodeListeners[listener->_node].push_back(listener);
        // The count lets visitSceneGraph pass over nodes without listeners and needs no map
        // lookup.
        listener->_node->_listenerCount++;
    } else {
        list.fixed.push_back(listener);
        // Only fixed listeners need sorting; the order of scene-graph listeners is worked out from
        // the nodes at each dispatch.
        list.fixedDirty = true;
    }
}

void EventDispatcher::addEventListenerWithSceneGraphPriority(EventListener* listener, Node* node) {
    HT_CHECK_RETURN(listener && node, "EventDispatcher: listener or node is null");
    // A listener carries its own node, priority, pause flag and claimed touches, so it can serve
    // only one registration at a time.
    HT_CHECK_RETURN(!listener->_isRegistered && !_all.count(listener),
                    "EventDispatcher: the listener is already registered (clone it to reuse it)");
    HT_CHECK_RETURN(listener->checkAvailable(), "EventDispatcher: the listener has no callback (onTouchBegan?)");
    listener->_node = node;
    listener->_fixedPriority = 0;
    // A listener added before its node runs starts paused and stays silent until
    // resumeEventListenersForTarget reaches it.
    listener->_paused = !node->isRunning();
    addListener(listener);
}

void EventDispatcher::addEventListenerWithFixedPriority(EventListener* listener, int fixedPriority) {
    HT_CHECK_RETURN(listener, "EventDispatcher: listener is null");
    // collectOrdered splits the fixed listeners by sign, with the scene graph between the two
    // groups, so 0 has no place of its own.
    HT_CHECK_RETURN(fixedPriority != 0, "EventDispatcher: fixed priority 0 is the scene graph's");
    HT_CHECK_RETURN(!listener->_isRegistered && !_all.count(listener),
                    "EventDispatcher: the listener is already registered (clone it to reuse it)");
    HT_CHECK_RETURN(listener->checkAvailable(), "EventDispatcher: the listener has no callback (onTouchBegan?)");
    listener->_node = nullptr;
    listener->_fixedPriority = fixedPriority;
    listener->_paused = false;
    addListener(listener);
}

EventListenerCustom* EventDispatcher::addCustomEventListener(const std::string& eventName,
                                                             const std::function<void(EventCustom*)>& callback) {
    EventListenerCustom* listener = EventListenerCustom::create(eventName, callback);
    // Priority 1 puts the callback after the negative priorities and the scene-graph listeners.
    addEventListenerWithFixedPriority(listener, 1);
    return listener;
}

// Takes the listener out of every index at once. The cleared flag makes a dispatch in progress
// skip it, and makes a second call do nothing.
void EventDispatcher::unregister(EventListener* listener) {
    if (!listener->_isRegistered) return;
    listener->_isRegistered = false;
    _all.erase(listener);
    auto listIt = _lists.find(listener->_listenerID);
    if (listIt != _lists.end()) {
        auto& vec = listener->_node ? listIt->second.sceneGraph : listIt->second.fixed;
        vec.erase(std::remove(vec.begin(), vec.end(), listener), vec.end());
        // Invalidates iterators to this entry, so callers that remove several listeners work from
        // a copy.
        if (listIt->second.fixed.empty() && listIt->second.sceneGraph.empty()) _lists.erase(listIt);
    }
    if (Node* node = listener->_node) {
        auto nodeIt = _nodeListeners.find(node);
        if (nodeIt != _nodeListeners.end()) {
            auto& vec = nodeIt->second;
            vec.erase(std::remove(vec.begin(), vec.end(), listener), vec.end());
            if (vec.empty()) _nodeListeners.erase(nodeIt);
        }
        // The node must still be alive here, so its listeners have to be removed before it is
        // destroyed.
        node->_listenerCount--;
    }
    // Without this, a listener registered again later would still hold claims from its earlier
    // registration.
    if (listener->_type == EventListener::Type::TOUCH_ONE_BY_ONE)
        static_cast<EventListenerTouchOneByOne*>(listener)->_claimedTouches.clear();
    // Kept alive until the outermost dispatch ends: it may be the listener being called.
    if (_inDispatch > 0)
        _removed.push_back(listener);
    else
        listener->release();
}

void EventDispatcher::releaseRemoved() {
    std::vector<EventListener*> removed;
    // Swapped out first, since a release may run a destructor that comes back into the dispatcher
    // and changes the member list.
    removed.swap(_removed);
    for (EventListener* listener : removed) listener->release();
}

void EventDispatcher::removeEventListener(EventListener* listener) {
    // The lookup compares the pointer only, so one that is not registered is ignored without being
    // dereferenced.
    if (!listener || !_all.count(listener)) return;
    unregister(listener);
}

void EventDispatcher::removeCustomEventListeners(const std::string& eventName) {
    auto it = _lists.find(eventName);
    if (it == _lists.end()) return;
    // Copied because unregister edits these vectors and erases the whole entry with its last
    // listener.
    std::vector<EventListener*> all = it->second.fixed;
    all.insert(all.end(), it->second.sceneGraph.begin(), it->second.sceneGraph.end());
    for (EventListener* listener : all)
        if (listener->_type == EventListener::Type::CUSTOM) unregister(listener);
}

// Applies `fn` to the node's own listeners and then, if recursive, to those of its descendants.
// The child list is walked in place, so `fn` must not add or remove nodes.
void EventDispatcher::forTarget(Node* node, bool recursive, const std::function<void(EventListener*)>& fn) {
    if (!node) return;
    auto it = _nodeListeners.find(node);
    if (it != _nodeListeners.end()) {
        // Copied because `fn` may unregister listeners, which changes this vector or erases it
        // from the map.
        std::vector<EventListener*> listeners = it->second;
        for (EventListener* listener : listeners) fn(listener);
    }
    if (recursive)
        for (Node* child : node->getChildren()) forTarget(child, true, fn);
}

void EventDispatcher::removeEventListenersForTarget(Node* node, bool recursive) {
    forTarget(node, recursive, [this](EventListener* listener) { unregister(listener); });
}

void EventDispatcher::removeAllEventListeners() {
    std::vector<EventListener*> all;
    all.reserve(_all.size());
    for (const EventListener* listener : _all) all.push_back(const_cast<EventListener*>(listener));
    // Unregister in registration order so the release order does not depend on hashing.
    std::sort(all.begin(), all.end(), [](const EventListener* a, const EventListener* b) { return a->_order < b->_order; });
    for (EventListener* listener : all) unregister(listener);
}

void EventDispatcher::pauseEventListenersForTarget(Node* node, bool recursive) {
    // Pausing is separate from the listener's enabled flag; a dispatch needs it both enabled and
    // not paused.
    forTarget(node, recursive, [](EventListener* listener) { listener->_paused = true; });
}

void EventDispatcher::resumeEventListenersForTarget(Node* node, bool recursive) {
    forTarget(node, recursive, [](EventListener* listener) { listener->_paused = false; });
}

void EventDispatcher::setPriority(EventListener* listener, int fixedPriority) {
    // Scene-graph listeners are ignored, as their order comes from the node tree.
    if (!listener || !_all.count(listener) || listener->_node) return;
    HT_CHECK_RETURN(fixedPriority != 0, "EventDispatcher::setPriority: fixed priority 0 is the scene graph's");
    listener->_fixedPriority = fixedPriority;
    auto it = _lists.find(listener->_listenerID);
    // The new order applies from the next collection; a dispatch already under way keeps the list
    // it copied.
    if (it != _lists.end()) it->second.fixedDirty = true;
}

// An empty ID asks for the total over all IDs. Paused and disabled listeners count too.
size_t EventDispatcher::getListenerCount(const std::string& listenerID) const {
    if (listenerID.empty()) return _all.size();
    auto it = _lists.find(listenerID);
    return it == _lists.end() ? 0 : it->second.fixed.size() + it->second.sceneGraph.size();
}

// [SECTION] ordering --------------------------------------------------------------------------

void EventDispatcher::sortFixed(ListenerList& list) {
    if (!list.fixedDirty) return;
    // Equal priorities fall back to registration order, even after setPriority: if listeners 1 and
    // 3 both end up at priority 5, listener 1 is called first.
    std::stable_sort(list.fixed.begin(), list.fixed.end(), [](const EventListener* a, const EventListener* b) {
        return a->_fixedPriority != b->_fixedPriority ? a->_fixedPriority < b->_fixedPriority : a->_order < b->_order;
    });
    list.fixedDirty = false;
}

void EventDispatcher::visitSceneGraph(Node* node, std::vector<Node*>& order) {
    // Draw order: children below zero, the node, then the other children.
    node->sortAllChildren();
    // The split relies on the children being sorted: with z-orders -1, 0 and 2 the result is child
    // -1, the node, child 0, child 2.
    const auto& children = node->getChildren();
    size_t i = 0;
    for (; i < children.size() && children[i]->getLocalZOrder() < 0; ++i) visitSceneGraph(children[i], order);
    if (node->_listenerCount > 0) order.push_back(node);
    for (; i < children.size(); ++i) visitSceneGraph(children[i], order);
}

// Builds the calling order: negative fixed priorities, the scene graph from front to back, then
// positive fixed priorities. With fixed priorities -2, 1 and 5, only -2 comes before the nodes.
// Scene-graph listeners outside the running scene are left out, as the walk never reaches their
// nodes.
void EventDispatcher::collectOrdered(const std::string& listenerID, std::vector<EventListener*>& out) {
    out.clear();
    auto it = _lists.find(listenerID);
    if (it == _lists.end()) return;
    ListenerList& list = it->second;
    sortFixed(list);
    // Kept outside the loop so that the last loop continues where this one stops.
    size_t f = 0;
    for (; f < list.fixed.size() && list.fixed[f]->_fixedPriority < 0; ++f) out.push_back(list.fixed[f]);

    if (!list.sceneGraph.empty()) {
        // One shared buffer is enough for nested dispatches, because no listener callback runs
        // while it is in use.
        _visitOrder.clear();
        Scene* running = Director::getInstance()->getRunningScene();
        if (auto* transition = dynamic_cast<TransitionScene*>(running)) {
            // The incoming scene is walked second, so after the reversal its listeners come first,
            // whatever getOrientation returns.
            if (transition->getOutScene()) visitSceneGraph(transition->getOutScene(), _visitOrder);
            if (transition->getInScene()) visitSceneGraph(transition->getInScene(), _visitOrder);
        } else if (running) {
            visitSceneGraph(running, _visitOrder);
        }
        // Front-most (drawn last) first; a node's own listeners in the order added.
        for (auto node = _visitOrder.rbegin(); node != _visitOrder.rend(); ++node) {
            auto nodeIt = _nodeListeners.find(*node);
            if (nodeIt == _nodeListeners.end()) continue;
            // A node's list mixes IDs, hence the filter.
            for (EventListener* listener : nodeIt->second)
                if (listener->_listenerID == listenerID) out.push_back(listener);
        }
    }

    for (; f < list.fixed.size(); ++f) out.push_back(list.fixed[f]);
}

// Gives each nesting level its own list, so a dispatch started by a handler does not overwrite the
// one being iterated. It must be called before _inDispatch is raised, and growing _scratch must
// leave the outer lists in place.
std::vector<EventListener*>& EventDispatcher::scratch() {
    const size_t depth = static_cast<size_t>(_inDispatch);
    while (_scratch.size() <= depth) _scratch.emplace_back();
    return _scratch[depth];
}

// [SECTION] dispatch --------------------------------------------------------------------------

void EventDispatcher::dispatchEvent(Event* event) {
    if (!event || !_isEnabled) return;
    event->resetPropagation();
    if (event->getType() == Event::Type::CUSTOM) {
        dispatchCustom(static_cast<EventCustom*>(event));
    } else {
        auto* touchEvent = static_cast<EventTouch*>(event);
        // Each touch gets an event of its own in dispatchTouch, so stopping propagation for one
        // touch does not affect the others.
        for (Touch* touch : touchEvent->getTouches()) dispatchTouch(touchEvent->getEventCode(), touch);
    }
}

void EventDispatcher::dispatchCustomEvent(const std::string& eventName, void* userData) {
    // The event lives on the stack, so listeners must not keep it after the call.
    EventCustom event(eventName);
    event.setUserData(userData);
    dispatchEvent(&event);
}

void EventDispatcher::dispatchCustom(EventCustom* event) {
    std::vector<EventListener*>& order = scratch();
    collectOrdered(event->getEventName(), order);
    if (order.empty()) return;
    ++_inDispatch;
    for (EventListener* listener : order) {
        // Checked for each listener just before its call, because an earlier handler may have
        // removed, disabled or paused it.
        if (!listener->_isRegistered || !listener->_isEnabled || listener->_paused) continue;
        Node* node = listener->_node;
        if (node && !node->isRunning()) continue;
        // An event name may equal the ID of another kind of listener, so the type is checked
        // before the cast.
        if (listener->_type != EventListener::Type::CUSTOM) continue;
        event->setCurrentTarget(node);
        RefPtr<Node> hold(node); // a handler may remove its own node
        static_cast<EventListenerCustom*>(listener)->invoke(event);
        if (event->isStopped()) break;
    }
    event->setCurrentTarget(nullptr);
    // Only the outermost dispatch releases removed listeners, as outer levels may still have them
    // in their lists.
    if (--_inDispatch == 0) releaseRemoved();
    order.clear();
}

// Offers a new touch to the listeners in order until one claims and swallows it; later events go
// only to listeners holding a claim.
void EventDispatcher::dispatchTouch(EventTouch::EventCode code, Touch* touch) {
    std::vector<EventListener*>& order = scratch();
    collectOrdered(EventListenerTouchOneByOne::LISTENER_ID, order);
    if (order.empty()) return;
    // A handler may cancel this touch through a nested call, which gives up the dispatcher's own
    // reference.
    RefPtr<Touch> holdTouch(touch);
    EventTouch event;
    event.setEventCode(code);
    event.setTouches({touch});
    ++_inDispatch;
    for (EventListener* base : order) {
        if (!base->_isRegistered || !base->_isEnabled || base->_paused) continue;
        Node* node = base->_node;
        if (node && !node->isRunning()) continue;
        auto* listener = static_cast<EventListenerTouchOneByOne*>(base);
        event.setCurrentTarget(node);
        RefPtr<Node> hold(node);
        if (code == EventTouch::EventCode::BEGAN) {
            if (!listener->onTouchBegan) continue;
            const bool claimed = listener->onTouchBegan(touch, &event);
            // A listener that removed itself in the callback gets no claim and swallows nothing,
            // so the touch goes on to the next one.
            if (claimed && listener->_isRegistered) {
                listener->_claimedTouches.push_back(touch);
                if (listener->_swallowTouches) break;
            }
        } else {
            auto& claimed = listener->_claimedTouches;
            auto it = std::find(claimed.begin(), claimed.end(), touch);
            if (it == claimed.end()) continue;
            // Ending drops the claim before the callback, while the iterator is still valid; a
            // handler may change the claims.
            if (code != EventTouch::EventCode::MOVED) claimed.erase(it);
            // Read before the callback, so a handler that changes the flag affects later events
            // only.
            const bool swallow = listener->_swallowTouches;
            if (code == EventTouch::EventCode::MOVED) {
                if (listener->onTouchMoved) listener->onTouchMoved(touch, &event);
            } else if (code == EventTouch::EventCode::ENDED) {
                if (listener->onTouchEnded) listener->onTouchEnded(touch, &event);
            } else {
                if (listener->onTouchCancelled) listener->onTouchCancelled(touch, &event);
            }
            if (swallow) break;
        }
        if (event.isStopped()) break;
    }
    if (--_inDispatch == 0) releaseRemoved();
    order.clear();
}

// [SECTION] touches ---------------------------------------------------------------------------

void EventDispatcher::handleTouchBegan(int id, const Vec2& designLocation) {
    if (!_isEnabled) return;
    // An id that begins again without having ended is cancelled first, so its claimants get a
    // closing call.
    if (_touches.count(id)) handleTouchCancelled(id, designLocation);
    // The touch is not recorded, so its later moves and end are ignored even if the transition is
    // over by then.
    if (Director::getInstance()->isInTransition()) return;
    Touch* touch = Touch::create(id, designLocation);
    // The map's reference, given back by endTouch or dropAllTouches.
    touch->retain();
    _touches[id] = touch;
    dispatchTouch(EventTouch::EventCode::BEGAN, touch);
}

void EventDispatcher::handleTouchMoved(int id, const Vec2& designLocation) {
    auto it = _touches.find(id);
    if (it == _touches.end()) return;
    if (Director::getInstance()->isInTransition() || !_isEnabled) {
        // A touch caught by a transition or by disabling is cancelled on its next move and
        // forgotten, so further moves do nothing.
        endTouch(id, designLocation, EventTouch::EventCode::CANCELLED);
        return;
    }
    it->second->setTouchInfo(id, designLocation);
    dispatchTouch(EventTouch::EventCode::MOVED, it->second);
}

void EventDispatcher::handleTouchEnded(int id, const Vec2& designLocation) {
    const bool blocked = Director::getInstance()->isInTransition() || !_isEnabled;
    // dispatchTouch does not test _isEnabled, so the cancel still goes out while the dispatcher is
    // disabled.
    endTouch(id, designLocation, blocked ? EventTouch::EventCode::CANCELLED : EventTouch::EventCode::ENDED);
}

void EventDispatcher::handleTouchCancelled(int id, const Vec2& designLocation) {
    endTouch(id, designLocation, EventTouch::EventCode::CANCELLED);
}

void EventDispatcher::endTouch(int id, const Vec2& location, EventTouch::EventCode code) {
    auto it = _touches.find(id);
    if (it == _touches.end()) return;
    Touch* touch = it->second;
    // Removed before the dispatch, so a handler that calls cancelAllTouches cannot end the same
    // touch twice.
    _touches.erase(it);
    touch->setTouchInfo(id, location);
    dispatchTouch(code, touch);
    // Listeners that were paused, disabled or behind a swallowing one missed the dispatch and may
    // still hold a claim.
    forgetTouch(touch);
    touch->release();
}

// Covers registered listeners only; unregister clears the claims of those it removes.
void EventDispatcher::forgetTouch(Touch* touch) {
    auto it = _lists.find(EventListenerTouchOneByOne::LISTENER_ID);
    if (it == _lists.end()) return;
    auto strip = [touch](std::vector<EventListener*>& listeners) {
        for (EventListener* base : listeners) {
            auto& claimed = static_cast<EventListenerTouchOneByOne*>(base)->_claimedTouches;
            claimed.erase(std::remove(claimed.begin(), claimed.end(), touch), claimed.end());
        }
    };
    strip(it->second.fixed);
    strip(it->second.sceneGraph);
}

void EventDispatcher::cancelAllTouches() {
    // Copied because endTouch edits the map; an id that a handler has already ended is simply not
    // found.
    std::vector<std::pair<int, Vec2>> ids;
    for (const auto& [id, touch] : _touches) ids.emplace_back(id, touch->getLocation());
    for (const auto& [id, location] : ids) endTouch(id, location, EventTouch::EventCode::CANCELLED);
}

// Unlike cancelAllTouches, this clears claims and references without calling any listener.
void EventDispatcher::dropAllTouches() {
    std::map<int, Touch*> touches;
    touches.swap(_touches);
    for (auto& [id, touch] : touches) {
        forgetTouch(touch);
        touch->release();
    }
}

} // namespace ht
