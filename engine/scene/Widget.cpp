#include "engine/scene/Widget.h"

#include "engine/event/EventDispatcher.h"
#include "engine/event/EventListenerTouchOneByOne.h"
#include "engine/event/Touch.h"
#include "engine/scene/ScrollView.h"

namespace ht {

Widget::Widget() = default;

Widget::~Widget() {
    // The listener's callbacks capture this widget by raw pointer, so it must leave the dispatcher
    // before the widget is gone.
    if (_touchListener) {
        _eventDispatcher->removeEventListener(_touchListener);
        _touchListener->release();
    }
}

Widget* Widget::create() {
    auto* widget = new Widget();
    if (!widget->init()) {
        delete widget;
        return nullptr;
    }
    widget->autorelease();
    return widget;
}

bool Widget::init() {
    if (!Node::init()) return false;
    setAnchorPoint(Vec2::ANCHOR_MIDDLE);
    // A widget's pictures and title fade and tint with it.
    setCascadeOpacityEnabled(true);
    setCascadeColorEnabled(true);
    return true;
}

void Widget::setEnabled(bool enabled) {
    _enabled = enabled;
    _bright = enabled;
    // Clears the flag directly rather than through setHighlighted, so the look is applied once,
    // below. A touch being followed is kept, and its release then reports CANCELED.
    if (!enabled) _highlighted = false;
    updateLook();
}

// Changes the look only: after setEnabled(false), setBright(true) brings back the normal look
// while began still refuses touches.
void Widget::setBright(bool bright) {
    _bright = bright;
    updateLook();
}

Widget::BrightStyle Widget::getBrightStyle() const {
    if (!_bright) return BrightStyle::NONE;
    return _highlighted ? BrightStyle::HIGHLIGHT : BrightStyle::NORMAL;
}

void Widget::setTouchEnabled(bool enabled) {
    _touchEnabled = enabled;
    // The listener stays registered once made; the flags decide in touch-began, and a press
    // under way ends as CANCELED when the widget stops taking touches.
    if (!enabled || _touchListener) return;
    _touchListener = EventListenerTouchOneByOne::create();
    _touchListener->retain();
    _touchListener->setSwallowTouches(_swallowTouches);
    _touchListener->onTouchBegan = [this](Touch* t, Event* e) { return onTouchBegan(t, e); };
    _touchListener->onTouchMoved = [this](Touch* t, Event* e) { onTouchMoved(t, e); };
    _touchListener->onTouchEnded = [this](Touch* t, Event* e) { onTouchEnded(t, e); };
    _touchListener->onTouchCancelled = [this](Touch* t, Event* e) { onTouchCancelled(t, e); };
    _eventDispatcher->addEventListenerWithSceneGraphPriority(_touchListener, this);
}

void Widget::setSwallowTouches(bool swallow) {
    _swallowTouches = swallow;
    if (_touchListener) _touchListener->setSwallowTouches(swallow);
}

bool Widget::isSwallowTouches() const {
    return _swallowTouches;
}

void Widget::setHighlighted(bool highlighted) {
    // Moves call this repeatedly, so an unchanged state must not switch the pictures again.
    if (highlighted == _highlighted) return;
    _highlighted = highlighted;
    updateLook();
}

void Widget::updateLook() {
    if (!_bright)
        onPressStateChangedToDisabled();
    else if (_highlighted)
        onPressStateChangedToPressed();
    else
        onPressStateChangedToNormal();
}

bool Widget::isShrunkToNothing() const {
    // A pop-up growing from scale 0, say: the transform has no inverse to take a point into the
    // widget's own space.
    const AffineTransform toWorld = getNodeToWorldTransform();
    return toWorld.a * toWorld.d - toWorld.b * toWorld.c == 0;
}

bool Widget::hitTest(const Vec2& worldPoint) const {
    // A widget shrunk to nothing on screen covers no point.
    if (isShrunkToNothing()) return false;
    Vec2 p = convertToNodeSpace(worldPoint);
    const Size& size = getContentSize();
    return Rect(0, 0, size.width, size.height).containsPoint(p);
}

bool Widget::isClippingParentContainsPoint(const Vec2& worldPoint) const {
    // Goes on past the first scroll view, since a list inside another list can be cut off by
    // either one.
    for (Node* n = getParent(); n; n = n->getParent()) {
        auto* view = dynamic_cast<ScrollView*>(n);
        if (view && view->isClippingToBounds() && !view->getViewRect().containsPoint(worldPoint))
            return false;
    }
    return true;
}

bool Widget::isAncestorsVisible() const {
    for (const Node* n = this; n; n = n->getParent())
        if (!n->isVisible()) return false;
    return true;
}

void Widget::dispatchTouchEvent(TouchEventType type) {
    // The callback may remove (and so free) the widget; keep it until we are done.
    RefPtr<Widget> keepAlive(this);
    if (_touchEventCallback) {
        auto callback = _touchEventCallback; // the callback may replace itself
        callback(this, type);
    }
    // Read only after the touch callback has run, so a click callback set there already serves
    // this tap.
    if (type == TouchEventType::ENDED && _clickEventCallback) {
        auto callback = _clickEventCallback;
        callback(this);
    }
}

bool Widget::onTouchBegan(Touch* touch, Event* /*event*/) {
    // A second finger is refused while one is followed, so its later phases cannot disturb the
    // first press.
    if (_trackedTouch || !_enabled || !_touchEnabled || !isAncestorsVisible()) return false;
    Vec2 point = touch->getLocation();
    if (!hitTest(point) || !isClippingParentContainsPoint(point)) return false;

    _trackedTouch = touch;
    _touchBeganPosition = point;
    _touchMovePosition = point;
    _givenToScrollParent = false;
    _scrollParent = ScrollView::findEnclosing(this);
    // A scroll view that declines the touch is forgotten, and the press then runs as if there were
    // no list.
    if (_scrollParent && !_scrollParent->interceptTouchBegan(touch)) _scrollParent = nullptr;

    setHighlighted(true);
    dispatchTouchEvent(TouchEventType::BEGAN);
    return true;
}

void Widget::onTouchMoved(Touch* touch, Event* /*event*/) {
    if (touch != _trackedTouch || _givenToScrollParent) return;
    Vec2 point = touch->getLocation();
    _touchMovePosition = point;
    if (_scrollParent && _scrollParent->isDraggingTouch(touch)) {
        // The finger is dragging the list, not pressing the widget.
        _givenToScrollParent = true;
        setHighlighted(false);
        dispatchTouchEvent(TouchEventType::CANCELED);
        return;
    }
    // A widget disabled during the press is not lit again, though MOVED is still reported.
    if (_enabled) setHighlighted(hitTest(point) && isClippingParentContainsPoint(point));
    dispatchTouchEvent(TouchEventType::MOVED);
}

void Widget::onTouchEnded(Touch* touch, Event* /*event*/) {
    if (touch != _trackedTouch) return;
    Vec2 point = touch->getLocation();
    _touchEndPosition = point;
    // The drag may have started with no move seen here: then given is true but wasGiven false, and
    // this release still owes the CANCELED, even with the finger inside.
    bool given = _givenToScrollParent || (_scrollParent && _scrollParent->isDraggingTouch(touch));
    bool wasGiven = _givenToScrollParent;
    // Both flags are read first because this resets them. The callback comes last, as it may free
    // the widget.
    dropTrackedTouch();
    if (wasGiven) return; // CANCELED was sent when the drag took over
    bool inside = hitTest(point) && isClippingParentContainsPoint(point);
    bool takesTouches = _enabled && _touchEnabled && isAncestorsVisible();
    dispatchTouchEvent(!given && inside && takesTouches ? TouchEventType::ENDED : TouchEventType::CANCELED);
}

void Widget::onTouchCancelled(Touch* touch, Event* /*event*/) {
    if (touch != _trackedTouch) return;
    _touchEndPosition = touch->getLocation();
    bool wasGiven = _givenToScrollParent;
    dropTrackedTouch();
    if (!wasGiven) dispatchTouchEvent(TouchEventType::CANCELED);
}

void Widget::dropTrackedTouch() {
    _trackedTouch = nullptr;
    _scrollParent = nullptr;
    _givenToScrollParent = false;
    setHighlighted(false);
}

void Widget::onExit() {
    // The listener of a node out of the scene hears nothing more, so the press ends here; a
    // recycled table cell must not keep a stale touch.
    if (_trackedTouch) {
        // Saved before the drop clears it, so a press already handed to the list does not get a
        // second CANCELED.
        bool wasGiven = _givenToScrollParent;
        dropTrackedTouch();
        if (!wasGiven) dispatchTouchEvent(TouchEventType::CANCELED);
    }
    Node::onExit();
}

void Widget::describe(NodeDescription& out) const {
    Node::describe(out);
    out.className = "Widget";
    out.add("enabled", _enabled);
}

} // namespace ht
