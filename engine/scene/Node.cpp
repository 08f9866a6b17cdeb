/*
 * Implements the scene tree: ownership of children, draw order, inherited colour and opacity,
 * coordinate transforms, and the enter and exit life cycle. A parent retains its children, while a
 * child's _parent is a plain back pointer cleared on removal. Entering and leaving the running
 * state goes down the tree and resumes or pauses each node's actions, schedules and listeners.
 * Since such callbacks may add or remove nodes, tree walks that call them go over retained
 * snapshots instead of the live list. Sorting is put off until sortAllChildren, with a dirty flag
 * marking the need.
 */
#include "engine/scene/Node.h"

#include "engine/action/Action.h"
#include "engine/action/ActionManager.h"
#include "engine/base/Macros.h"
#include "engine/director/Director.h"
#include "engine/director/Scheduler.h"
#include "engine/event/EventDispatcher.h"
#include "engine/event/Touch.h"

#include <algorithm>

namespace ht {

namespace {
// Global stamp so siblings of equal z keep the order in which they were added or reordered.
uint64_t g_orderOfArrival = 0;
} // namespace

// [SECTION] construction ------------------------------------------------------------------------

Node::Node() {
    // The services are looked up once and kept as plain pointers. They must outlive the node,
    // because the destructor still calls the scheduler and the dispatcher.
    _director = Director::getInstance();
    _scheduler = _director->getScheduler();
    _actionManager = _director->getActionManager();
    _eventDispatcher = _director->getEventDispatcher();
}

// init is called after construction because a virtual call inside the constructor would not reach
// a subclass's override.
Node* Node::create() { auto* node = new Node();
    if (node->init()) {
        node->autorelease();
        return node;
    }
    delete node;
    return nullptr; }

bool Node::init() { return true; }

// Unregisters the node first, so that neither listeners nor scheduled callbacks can reach a
// destroyed object. Children may be retained elsewhere and survive the release, so their parent
// pointer is cleared beforehand to keep it from dangling.
Node::~Node() {
    if (_listenerCount > 0) _eventDispatcher->removeEventListenersForTarget(this);
    if (_everScheduled) _scheduler->unscheduleAllForTarget(this);
    for (Node* child : _children) {
        child->_parent = nullptr;
        child->release();
    }
    _children.clear();
    if (_userObject) _userObject->release();
}

// Retains the new object before releasing the old one: setting the same object again must not
// destroy it when this node holds the last reference.
void Node::setUserObject(Ref* object) {
    if (object) object->retain();
    if (_userObject) _userObject->release();
    _userObject = object;
}

// [SECTION] children ---------------------------------------------------------------------------

void Node::addChild(Node* child) {
    HT_CHECK_RETURN(child, "Node::addChild: child is null");
    addChild(child, child->_localZOrder);
}

void Node::addChild(Node* child, int localZOrder) {
    HT_CHECK_RETURN(child, "Node::addChild: child is null");
    insertChild(child, localZOrder);
}

void Node::addChild(Node* child, int localZOrder, int tag) {
    HT_CHECK_RETURN(child, "Node::addChild: child is null");
    // Set before insertion, because insertChild may run the child's onEnter, which can then
    // already rely on the tag.
    child->_tag = tag;
    insertChild(child, localZOrder);
}

void Node::addChild(Node* child, int localZOrder, const std::string& name) {
    HT_CHECK_RETURN(child, "Node::addChild: child is null");
    child->_name = name;
    insertChild(child, localZOrder);
}

// Takes a reference and links the child in; a child that has a parent must be removed from it
// first. The order of steps matters: parent, z order and inherited colour are in place before
// onEnter runs, so the child's callback sees a complete tree.
void Node::insertChild(Node* child, int z) {
    HT_CHECK_RETURN(child->_parent == nullptr, "Node::addChild: child already has a parent");
    HT_CHECK_RETURN(child != this, "Node::addChild: a node cannot be its own child");
    child->retain();
    if (!_children.empty() && !_reorderChildDirty) {
        const Node* last = _children.back();
        // Appending keeps a sorted list sorted unless the last z is higher. After z 0 and 5,
        // adding 5 needs no sort, as the later arrival stamp already places it last, but adding 3
        // does.
        if (last->_localZOrder > z) _reorderChildDirty = true;
    }
    _children.push_back(child);
    child->_localZOrder = z;
    child->_orderOfArrival = ++g_orderOfArrival;
    child->_parent = this;

    if (_cascadeOpacityEnabled) child->updateDisplayedOpacity(_displayedOpacity);
    if (_cascadeColorEnabled) child->updateDisplayedColor(_displayedColor);

    if (_running) {
        // onEnter may remove the child from this node again, so it is held here until the calls
        // are done.
        RefPtr<Node> hold(child);
        child->onEnter();
        // A child added after the transition has ended would otherwise miss this call. While the
        // transition is still going on, the parent's own onEnterTransitionDidFinish delivers it
        // later.
        if (_isTransitionFinished && child->_running) child->onEnterTransitionDidFinish();
    }
}

// Null and nodes that are not direct children are ignored.
void Node::removeChild(Node* child, bool cleanup) {
    if (!child) return;
    auto it = std::find(_children.begin(), _children.end(), child);
    if (it == _children.end()) return;
    detachChild(static_cast<size_t>(it - _children.begin()), child, cleanup);
}

void Node::detachChild(size_t /*index*/, Node* child, bool cleanup) {
    // Keeps the child alive through its callbacks and through the release at the end, which gives
    // back the reference taken in insertChild.
    RefPtr<Node> hold(child);
    if (child->_running) {
        child->onExitTransitionDidStart();
        child->onExit();
    }
    // Without cleanup the child's actions and schedules stay registered but paused, and they go on
    // when it enters a tree again.
    if (cleanup) child->cleanup();
    // The callbacks above may have changed the children (or removed this very child).
    auto it = std::find(_children.begin(), _children.end(), child);
    if (it == _children.end() || child->_parent != this) return;
    _children.erase(it);
    child->_parent = nullptr;
    // Undoes the parent's influence, so the displayed opacity falls back to the child's own value.
    if (_cascadeOpacityEnabled) child->updateDisplayedOpacity(255);
    if (_cascadeColorEnabled) child->updateDisplayedColor(Color3B::WHITE);
    child->release();
}

// Removes the first match only; further children with the same tag stay.
void Node::removeChildByTag(int tag, bool cleanup) {
    if (Node* child = getChildByTag(tag)) removeChild(child, cleanup);
}

void Node::removeChildByName(const std::string& name, bool cleanup) {
    if (Node* child = getChildByName(name)) removeChild(child, cleanup);
}

void Node::removeFromParent() { removeFromParentAndCleanup(true); }

// The parent may hold the last reference, so the node can be destroyed by the time this returns.
void Node::removeFromParentAndCleanup(bool cleanup) {
    if (_parent) _parent->removeChild(this, cleanup);
}

void Node::removeAllChildren() { removeAllChildrenWithCleanup(true); }

void Node::removeAllChildrenWithCleanup(bool cleanup) {
    // A callback of one child may already have removed another, hence the parent check. Children
    // added by such callbacks are not in the snapshot and stay.
    for (auto& child : snapshotChildren()) {
        if (child->_parent == this) removeChild(child.get(), cleanup);
    }
}

// Looks at direct children only and returns the first in list order, which can change after a sort
// when tags repeat.
Node* Node::getChildByTag(int tag) const {
    for (Node* child : _children)
        if (child->_tag == tag) return child;
    return nullptr;
}

Node* Node::getChildByName(const std::string& name) const {
    for (Node* child : _children)
        if (child->_name == name) return child;
    return nullptr;
}

// The fresh stamp moves the child behind its siblings of equal z, even when its z does not change.
void Node::reorderChild(Node* child, int localZOrder) {
    HT_CHECK_RETURN(child && child->_parent == this, "Node::reorderChild: not a child of this node");
    child->_localZOrder = localZOrder;
    child->_orderOfArrival = ++g_orderOfArrival;
    _reorderChildDirty = true;
}

// The arrival stamps are unique, so the order is fully defined although std::sort is not stable.
// Children given as (z, stamp) (1, 7), (0, 9), (1, 3) end up as (0, 9), (1, 3), (1, 7).
void Node::sortAllChildren() {
    if (!_reorderChildDirty) return;
    std::sort(_children.begin(), _children.end(), [](const Node* a, const Node* b) {
        if (a->_localZOrder != b->_localZOrder) return a->_localZOrder < b->_localZOrder;
        return a->_orderOfArrival < b->_orderOfArrival;
    });
    _reorderChildDirty = false;
}

// An unchanged z returns early and keeps the place among equals, unlike a direct reorderChild.
// Without a parent there is no list to sort, so the value is just stored for a later addChild.
void Node::setLocalZOrder(int z) {
    if (_localZOrder == z) return;
    if (_parent)
        _parent->reorderChild(this, z);
    else
        _localZOrder = z;
}

namespace {
// The lists of walks that have ended, for the next walks. Never destroyed: nodes may still be
// walked while the program's statics go.
std::vector<std::vector<RefPtr<Node>>>& spareSnapshots() {
    static auto* spare = new std::vector<std::vector<RefPtr<Node>>>();
    return *spare;
}
} // namespace

// Copies the children into retained pointers, reusing the memory of an earlier walk's list when
// one is spare. The list is taken out of the pool, so a nested walk gets a different one.
Node::ChildSnapshot::ChildSnapshot(const std::vector<Node*>& children) {
    auto& spare = spareSnapshots();
    if (!spare.empty()) {
        _list = std::move(spare.back());
        spare.pop_back();
    }
    _list.reserve(children.size());
    for (Node* child : children) _list.emplace_back(child);
}

Node::ChildSnapshot::~ChildSnapshot() {
    // Releasing may delete nodes, whose own walks take and give back lists meanwhile.
    _list.clear();
    spareSnapshots().push_back(std::move(_list));
}

// [SECTION] colour and opacity -----------------------------------------------------------------

void Node::setOpacity(GLubyte opacity) {
    _realOpacity = opacity;
    updateCascadeOpacity();
}

// A parent with cascading off counts as fully opaque, whatever its own opacity.
void Node::updateCascadeOpacity() {
    GLubyte parentOpacity = 255;
    if (_parent && _parent->_cascadeOpacityEnabled) parentOpacity = _parent->_displayedOpacity;
    updateDisplayedOpacity(parentOpacity);
}

// Combines the node's own opacity with the one handed down and passes the result on. Own 128 under
// a parent's 128 gives 128 * 128 / 255 = 64, rounded down; 255 leaves the other value unchanged.
// _realOpacity is not touched, so the product can be recomputed at any time.
void Node::updateDisplayedOpacity(GLubyte parentOpacity) {
    _displayedOpacity = static_cast<GLubyte>(static_cast<unsigned>(_realOpacity) * parentOpacity / 255u);
    if (_cascadeOpacityEnabled)
        for (Node* child : _children) child->updateDisplayedOpacity(_displayedOpacity);
}

void Node::setCascadeOpacityEnabled(bool enabled) {
    if (_cascadeOpacityEnabled == enabled) return;
    _cascadeOpacityEnabled = enabled;
    if (enabled) {
        updateCascadeOpacity();
    } else {
        // Children keep the last inherited factor until told otherwise, so switching off resets
        // them to their own opacity.
        for (Node* child : _children) child->updateDisplayedOpacity(255);
    }
}

void Node::setColor(const Color3B& color) {
    _realColor = color;
    updateCascadeColor();
}

void Node::updateCascadeColor() {
    Color3B parentColor = Color3B::WHITE;
    if (_parent && _parent->_cascadeColorEnabled) parentColor = _parent->_displayedColor;
    updateDisplayedColor(parentColor);
}

// Multiplies channel by channel, with white as the neutral colour: 200 under a parent's 100 shows
// as 200 * 100 / 255 = 78. The cast to unsigned spells out that the product is formed in a type
// wider than a byte.
void Node::updateDisplayedColor(const Color3B& parentColor) {
    _displayedColor.r = static_cast<uint8_t>(static_cast<unsigned>(_realColor.r) * parentColor.r / 255u);
    _displayedColor.g = static_cast<uint8_t>(static_cast<unsigned>(_realColor.g) * parentColor.g / 255u);
    _displayedColor.b = static_cast<uint8_t>(static_cast<unsigned>(_realColor.b) * parentColor.b / 255u);
    if (_cascadeColorEnabled)
        for (Node* child : _children) child->updateDisplayedColor(_displayedColor);
}

void Node::setCascadeColorEnabled(bool enabled) {
    if (_cascadeColorEnabled == enabled) return;
    _cascadeColorEnabled = enabled;
    if (enabled) {
        updateCascadeColor();
    } else {
        for (Node* child : _children) child->updateDisplayedColor(Color3B::WHITE);
    }
}

// [SECTION] geometry ---------------------------------------------------------------------------

void Node::setPosition(const Vec2& position) { _position = position; }

void Node::setScale(float scale) {
    _scaleX = scale;
    _scaleY = scale;
}

void Node::setScale(float scaleX, float scaleY) {
    _scaleX = scaleX;
    _scaleY = scaleY;
}

void Node::setScaleX(float scaleX) { _scaleX = scaleX; }

void Node::setScaleY(float scaleY) { _scaleY = scaleY; }

void Node::setRotation(float degrees) { _rotation = degrees; }

// _anchorPointInPoints is derived from the anchor and the content size, so setContentSize must
// recompute it too. A 200 x 100 node with anchor (0.5, 0.5) has it at (100, 50).
void Node::setAnchorPoint(const Vec2& anchor) {
    _anchorPoint = anchor;
    _anchorPointInPoints = Vec2(_contentSize.width * anchor.x, _contentSize.height * anchor.y);
}

void Node::setIgnoreAnchorPointForPosition(bool ignore) { _ignoreAnchorPointForPosition = ignore; }

void Node::setContentSize(const Size& size) {
    _contentSize = size;
    _anchorPointInPoints = Vec2(size.width * _anchorPoint.x, size.height * _anchorPoint.y);
}

// Position then refers to the bottom-left corner, while scaling and rotation still turn about the
// centre.
void Node::setFullScreenContent() {
    setIgnoreAnchorPointForPosition(true);
    setAnchorPoint(Vec2(0.5f, 0.5f));
    setContentSize(_director->getVisibleSize());
}

// The box is in the parent's space and covers this node's content size alone, not its children.
Rect Node::getBoundingBox() const {
    return getNodeToParentTransform().apply(Rect(0, 0, _contentSize.width, _contentSize.height));
}

// Maps the anchor point onto the position. At position (10, 20), anchor (50, 50) in points and
// scale 2, the offset is (10 - 100, 20 - 100) = (-90, -80), which takes the anchor to (10, 20).
// When the anchor is ignored for position, it is added first, so at scale 1 without rotation the
// bottom-left corner lands on the position.
AffineTransform Node::getNodeToParentTransform() const {
    float x = _position.x;
    float y = _position.y;
    if (_ignoreAnchorPointForPosition) {
        x += _anchorPointInPoints.x;
        y += _anchorPointInPoints.y;
    }
    const float ax = _anchorPointInPoints.x;
    const float ay = _anchorPointInPoints.y;
    // Without rotation the product below reduces to scale and offset, which saves building and
    // multiplying four matrices.
    if (_rotation == 0) {
        return AffineTransform(_scaleX, 0, 0, _scaleY, x - _scaleX * ax, y - _scaleY * ay);
    }
    // translate(x, y) * rotate * scale * translate(-anchor)
    AffineTransform t = AffineTransform::translation(x, y)
                            .concat(AffineTransform::rotation(_rotation))
                            .concat(AffineTransform::scaling(_scaleX, _scaleY))
                            .concat(AffineTransform::translation(-ax, -ay));
    return t;
}

// Each ancestor's transform goes on the left, so the node's own is applied first and the root's
// last.
AffineTransform Node::getNodeToWorldTransform() const {
    AffineTransform t = getNodeToParentTransform();
    for (const Node* p = _parent; p; p = p->_parent) t = p->getNodeToParentTransform().concat(t);
    return t;
}

Vec2 Node::convertToNodeSpace(const Vec2& worldPoint) const { return getWorldToNodeTransform().apply(worldPoint); }

Vec2 Node::convertToWorldSpace(const Vec2& nodePoint) const { return getNodeToWorldTransform().apply(nodePoint); }

// The result is measured from the anchor point: with the anchor at (100, 50), the node-space point
// (120, 50) becomes (20, 0).
Vec2 Node::convertToNodeSpaceAR(const Vec2& worldPoint) const {
    return convertToNodeSpace(worldPoint) - _anchorPointInPoints;
}

Vec2 Node::convertToWorldSpaceAR(const Vec2& nodePoint) const {
    return convertToWorldSpace(nodePoint + _anchorPointInPoints);
}

Vec2 Node::convertTouchToNodeSpace(const Touch* touch) const {
    HT_CHECK_RETURN(touch, "Node::convertTouchToNodeSpace: touch is null", Vec2());
    return convertToNodeSpace(touch->getLocation());
}

Vec2 Node::convertTouchToNodeSpaceAR(const Touch* touch) const {
    HT_CHECK_RETURN(touch, "Node::convertTouchToNodeSpaceAR: touch is null", Vec2());
    return convertToNodeSpaceAR(touch->getLocation());
}

// [SECTION] actions ----------------------------------------------------------------------------

Action* Node::runAction(Action* action) {
    HT_CHECK_RETURN(action, "Node::runAction: action is null", nullptr);
    // On a node that is not running the action is added paused, and resume in onEnter starts it.
    _actionManager->addAction(action, this, !_running);
    return action;
}

void Node::stopAllActions() { _actionManager->removeAllActionsFromTarget(this); }

void Node::stopAction(Action* action) { _actionManager->removeAction(action); }

void Node::stopActionByTag(int tag) { _actionManager->removeActionByTag(tag, this); }

void Node::stopAllActionsByTag(int tag) { _actionManager->removeAllActionsByTag(tag, this); }

Action* Node::getActionByTag(int tag) const { return _actionManager->getActionByTag(tag, this); }

ssize_t Node::getNumberOfRunningActions() const { return _actionManager->getNumberOfRunningActionsInTarget(this); }

// [SECTION] schedules --------------------------------------------------------------------------

void Node::scheduleUpdate() { scheduleUpdateWithPriority(0); }

// _everScheduled is set and not cleared again; it lets nodes that have never scheduled anything
// skip the scheduler in pause, resume and destruction. The lambda captures a plain this, which is
// why the destructor has to unschedule.
void Node::scheduleUpdateWithPriority(int priority) {
    _everScheduled = true;
    _scheduler->scheduleUpdate(this, priority, !_running, [this](float dt) { update(dt); });
}

void Node::unscheduleUpdate() {
    if (_everScheduled) _scheduler->unscheduleUpdate(this);
}

void Node::update(float /*dt*/) {}

void Node::schedule(const std::function<void(float)>& callback, const std::string& key) {
    schedule(callback, 0, CC_REPEAT_FOREVER, 0, key);
}

void Node::schedule(const std::function<void(float)>& callback, float interval, const std::string& key) {
    schedule(callback, interval, CC_REPEAT_FOREVER, 0, key);
}

// Further overloads end here. The key together with this node identifies the callback for
// unschedule and isScheduled, and a node that is not running registers it paused.
void Node::schedule(const std::function<void(float)>& callback, float interval, unsigned int repeat, float delay,
                    const std::string& key) {
    HT_CHECK_RETURN(callback, "Node::schedule: callback is empty");
    _everScheduled = true;
    _scheduler->schedule(callback, this, interval, repeat, delay, !_running, key);
}

void Node::scheduleOnce(const std::function<void(float)>& callback, float delay, const std::string& key) {
    schedule(callback, 0, 0, delay, key);
}

void Node::unschedule(const std::string& key) {
    if (_everScheduled) _scheduler->unschedule(key, this);
}

bool Node::isScheduled(const std::string& key) const { return _everScheduled && _scheduler->isScheduled(key, this); }

void Node::unscheduleAllCallbacks() {
    if (_everScheduled) _scheduler->unscheduleAllForTarget(this);
}

// [SECTION] life -------------------------------------------------------------------------------

namespace {
// Calls `fn` on every child that `needs` it, retained during the call. Children added or removed
// by the calls are handled: removed ones are skipped, added ones are visited in a later pass.
template <typename Needs, typename Fn>
void walkChildren(const std::vector<Node*>& live, std::vector<RefPtr<Node>>& snapshot, const Node* parent,
                  Needs needs, Fn fn) {
    // An earlier callback may have detached a child or already started it, so both conditions are
    // tested again right before the call.
    for (auto& child : snapshot) {
        if (child->getParent() == parent && needs(child.get())) fn(child.get());
    }
    // Looks for children the callbacks have added, and again for those added by these, until a
    // pass finds none. The limit of 16 ends the walk if callbacks keep adding more.
    for (int pass = 0; pass < 16; ++pass) {
        std::vector<RefPtr<Node>> added;
        for (Node* child : live) {
            if (!needs(child)) continue;
            bool seen = false;
            // A child already visited is not called a second time, even if it still meets the
            // condition.
            for (auto& s : snapshot) seen = seen || s.get() == child;
            if (!seen) added.emplace_back(child);
        }
        if (added.empty()) return;
        // New children are gathered before any call, because fn may change the live list and
        // invalidate its iterators.
        for (auto& child : added) {
            snapshot.push_back(child);
            if (child->getParent() == parent && needs(child.get())) fn(child.get());
        }
    }
}
} // namespace

// Children enter before the node itself counts as running. If a child's onEnter adds a sibling,
// insertChild therefore does not enter it, and the next pass of walkChildren does. The transition
// flag is cleared first so that nothing added before the transition ends is told early that it
// has.
void Node::onEnter() {
    _isTransitionFinished = false;
    ChildSnapshot snapshot = snapshotChildren();
    walkChildren(_children, snapshot.list(), this, [](Node* c) { return !c->isRunning(); },
                 [](Node* c) { c->onEnter(); });
    resume();
    _running = true;
}

void Node::onEnterTransitionDidFinish() {
    // Set before the walk: a child added by one of these callbacks is not in the snapshot, and
    // insertChild then makes the call for it.
    _isTransitionFinished = true;
    for (auto& child : snapshotChildren()) {
        Node* c = child.get();
        if (c->_parent == this && c->isRunning()) c->onEnterTransitionDidFinish();
    }
}

void Node::onExitTransitionDidStart() {
    for (auto& child : snapshotChildren()) {
        Node* c = child.get();
        if (c->_parent == this && c->isRunning()) c->onExitTransitionDidStart();
    }
}

// The node stops running before its children leave, so a child added to it by an exit callback is
// not entered.
void Node::onExit() {
    pause();
    _running = false;
    for (auto& child : snapshotChildren()) {
        Node* c = child.get();
        if (c->_parent == this && c->isRunning()) c->onExit();
    }
}

// Stops actions and schedules in the whole subtree. Listeners are not removed here; the destructor
// does that.
void Node::cleanup() {
    stopAllActions();
    unscheduleAllCallbacks();
    for (auto& child : snapshotChildren()) child->cleanup();
}

// Affects this node alone; children are paused by their own onExit. The flag and the listener
// count avoid lookups for nodes that have nothing registered there.
void Node::pause() {
    if (_everScheduled) _scheduler->pauseTarget(this);
    _actionManager->pauseTarget(this);
    if (_listenerCount > 0) _eventDispatcher->pauseEventListenersForTarget(this);
}

void Node::resume() {
    if (_everScheduled) _scheduler->resumeTarget(this);
    _actionManager->resumeTarget(this);
    if (_listenerCount > 0) _eventDispatcher->resumeEventListenersForTarget(this);
}

// [SECTION] description ------------------------------------------------------------------------

void Node::describe(NodeDescription& out) const {
    // Subclasses call this version first and then overwrite the class name, so the common
    // properties come first.
    out.className = "Node";
    out.add("tag", _tag);
    out.addText("name", _name);
    out.addPair("pos", _position.x, _position.y);
    out.addPair("size", _contentSize.width, _contentSize.height);
    out.add("visible", _visible);
    out.add("opacity", static_cast<int>(_realOpacity));
}

// describe is virtual, so the text includes what the actual subclass adds.
std::string Node::getDescription() const {
    NodeDescription d;
    describe(d);
    return d.toString();
}

} // namespace ht
