/*
 * Scrolls a container node inside a view of fixed size. Two touch listeners share one tracked
 * touch: the observer stores it at touch down, and dragging starts when the view's own listener or
 * a caller of interceptTouchBegan claims that same touch, so the observer has to run first. Moves
 * add up in _rawOffset, which rubberBand turns into the shown offset; applyOffset then moves the
 * container and tells the delegate. The scheduled stepFrame measures finger speed during a drag
 * and afterwards advances an animation or a coasting list.
 */
#include "engine/scene/ScrollView.h"

#include "engine/base/Macros.h"
#include "engine/director/Director.h"
#include "engine/event/EventDispatcher.h"
#include "engine/event/EventListenerTouchOneByOne.h"
#include "engine/event/Touch.h"

#include <algorithm>
#include <cmath>

namespace ht {

namespace {

// Names the scheduled frame step, so that onEnter can tell whether it is still registered.
const std::string kStepKey = "ht.ScrollView.step";
// Velocity kept per 1/60 s while decelerating.
constexpr float kDecelerationPerFrame = 0.95f;
// Below this speed (points per second) deceleration stops.
constexpr float kMinSpeed = 60.0f;
// Fastest fling, points per second (a drag whose moves all came within one frame is not a
// throw across the whole list).
constexpr float kMaxSpeed = 5000.0f;
// How far past an end deceleration may carry the content before it bounces back, as a share of
// the view.
constexpr float kInsetRatio = 0.2f;

// Removes the part of a movement or speed that the direction does not allow; NONE removes both
// axes, so the finger cannot scroll the content.
Vec2 filterAxis(Vec2 v, ScrollView::Direction direction) {
    switch (direction) {
    case ScrollView::Direction::NONE:
        return Vec2::ZERO;
    case ScrollView::Direction::HORIZONTAL:
        v.y = 0;
        break;
    case ScrollView::Direction::VERTICAL:
        v.x = 0;
        break;
    case ScrollView::Direction::BOTH:
        break;
    }
    return v;
}

} // namespace

ScrollView* ScrollView::create(const Size& size, Node* container) {
    auto* view = new ScrollView();
    if (!view->initWithViewSize(size, container)) {
        delete view;
        return nullptr;
    }
    view->autorelease();
    return view;
}

ScrollView* ScrollView::create() {
    auto* view = new ScrollView();
    if (!view->init()) {
        delete view;
        return nullptr;
    }
    view->autorelease();
    return view;
}

bool ScrollView::init() {
    // Gives a view of 200 x 200 points with a new, empty container.
    return initWithViewSize(Size(200, 200), nullptr);
}

bool ScrollView::initWithViewSize(const Size& size, Node* container) {
    if (!Layer::init()) return false;
    // A list fades with the panel it sits on, down to the contents of its cells.
    setCascadeOpacityEnabled(true);
    setCascadeColorEnabled(true);
    // The container must be set before setViewSize below, which skips the content update while
    // there is none.
    _container = container ? container : Node::create();
    _container->setCascadeOpacityEnabled(true);
    _container->setCascadeColorEnabled(true);
    _container->setPosition(Vec2::ZERO);
    Node::addChild(_container, 0, INVALID_TAG);
    setViewSize(size);

    _touchListener = EventListenerTouchOneByOne::create();
    // Retained because the view keeps using the pointer, for example in setSwallowTouches; the
    // destructor releases it.
    _touchListener->retain();
    _touchListener->setSwallowTouches(true);
    _touchListener->onTouchBegan = [this](Touch* t, Event* e) { return onTouchBegan(t, e); };
    _touchListener->onTouchMoved = [this](Touch* t, Event* e) { onTouchMoved(t, e); };
    _touchListener->onTouchEnded = [this](Touch* t, Event* e) { onTouchEnded(t, e); };
    _touchListener->onTouchCancelled = [this](Touch* t, Event* e) { onTouchCancelled(t, e); };
    _eventDispatcher->addEventListenerWithSceneGraphPriority(_touchListener, this);

    _observer = EventListenerTouchOneByOne::create();
    _observer->retain();
    // The observer must let touches through, or the widgets inside the view and the view's own
    // listener would not get them.
    _observer->setSwallowTouches(false);
    _observer->onTouchBegan = [this](Touch* t, Event*) { return observeBegan(t); };
    _observer->onTouchMoved = [this](Touch* t, Event*) { observeMoved(t); };
    _observer->onTouchEnded = [this](Touch* t, Event*) { observeEnded(t); };
    _observer->onTouchCancelled = [this](Touch* t, Event*) { observeCancelled(t); };
    _eventDispatcher->addEventListenerWithFixedPriority(_observer, kObserverPriority);

    schedule([this](float dt) { stepFrame(dt); }, kStepKey);
    return true;
}

ScrollView::~ScrollView() {
    for (EventListenerTouchOneByOne* listener : {_touchListener, _observer}) {
        if (!listener) continue;
        // The callbacks capture this, so each listener has to leave the dispatcher before the view
        // is gone.
        _eventDispatcher->removeEventListener(listener);
        listener->release();
    }
    if (_touch) _touch->release();
}

void ScrollView::onEnter() {
    Layer::onEnter();
    // A removal with cleanup stops the frame step; a view that comes back needs it again.
    if (!isScheduled(kStepKey)) schedule([this](float dt) { stepFrame(dt); }, kStepKey);
}

void ScrollView::onExit() {
    // Drops the tracked touch and any motion, so a view that is entered again starts at rest. The
    // offset stays where it was, even past an end.
    releaseTouch();
    stopScrolling();
    Layer::onExit();
}

// --- children ---------------------------------------------------------------------------------

void ScrollView::addChild(Node* child) {
    addChild(child, child ? child->getLocalZOrder() : 0, child ? child->getTag() : INVALID_TAG);
}

void ScrollView::addChild(Node* child, int localZOrder) {
    addChild(child, localZOrder, child ? child->getTag() : INVALID_TAG);
}

void ScrollView::addChild(Node* child, int localZOrder, int tag) {
    // Children go into the container so that they scroll with it. The comparison keeps the
    // container itself from being added to itself.
    if (_container && child != _container)
        _container->addChild(child, localZOrder, tag);
    else
        Node::addChild(child, localZOrder, tag);
}

void ScrollView::addChild(Node* child, int localZOrder, const std::string& name) {
    if (_container && child != _container)
        _container->addChild(child, localZOrder, name);
    else
        Node::addChild(child, localZOrder, name);
}

void ScrollView::setContainer(Node* container) {
    HT_CHECK_RETURN(container, "ScrollView::setContainer: container is null");
    if (container == _container) return;
    // The old container leaves with its children; nothing is carried over to the new one, which
    // starts at offset zero.
    if (_container) Node::removeChild(_container, true);
    _container = container;
    _container->setCascadeOpacityEnabled(true);
    _container->setCascadeColorEnabled(true);
    _container->setPosition(Vec2::ZERO);
    Node::addChild(_container, 0, INVALID_TAG);
    onContentSizeChanged();
}

// --- sizes and offsets ------------------------------------------------------------------------

void ScrollView::setViewSize(const Size& size) {
    _viewSize = size;
    // Calls the base version because this class's own setContentSize would resize the container
    // instead of the view.
    Node::setContentSize(size);
    if (_container) onContentSizeChanged();
}

// Reports the scrolled content, not the visible window. Code that needs the window has to use
// _viewSize.
const Size& ScrollView::getContentSize() const {
    return _container ? _container->getContentSize() : Node::getContentSize();
}

void ScrollView::setContentSize(const Size& size) {
    // Base-class set-up (the layer's full-screen size) happens before the container exists.
    if (!_container) {
        Node::setContentSize(size);
        return;
    }
    _container->setContentSize(size);
    onContentSizeChanged();
}

void ScrollView::setDirection(Direction direction) {
    _direction = direction;
}

Vec2 ScrollView::getContentOffset() const {
    return _container ? _container->getPosition() : Vec2::ZERO;
}

// Lowest container position on each axis, with the zoom included. A view 200 high over content 500
// high gives y = -300, which puts the content's top edge at the view's top. Content 120 high gives
// y = 80.
Vec2 ScrollView::minContainerOffset() const {
    Size content = getContentSize();
    float scaleX = _container ? _container->getScaleX() : 1;
    float scaleY = _container ? _container->getScaleY() : 1;
    float minX = _viewSize.width - content.width * scaleX;
    float minY = _viewSize.height - content.height * scaleY;
    // Content narrower than the view stays at the left edge.
    if (minX > 0) minX = 0;
    return Vec2(minX, minY);
}

// For short content this equals the minimum, for example 80 and 80, which pins it to the top. It
// also keeps the upper limit from falling below the lower one, as std::clamp requires.
Vec2 ScrollView::maxContainerOffset() const {
    Vec2 min = minContainerOffset();
    // Content lower than the view stays at the top edge (the list starts at the top).
    return Vec2(0, std::max(0.0f, min.y));
}

Vec2 ScrollView::clampOffset(const Vec2& offset) const {
    Vec2 min = minContainerOffset();
    Vec2 max = maxContainerOffset();
    return Vec2(std::clamp(offset.x, min.x, max.x), std::clamp(offset.y, min.y, max.y));
}

namespace {

// Past an end the content resists: it moves half as far as the finger, and no further than `limit`.
float rubberAxis(float raw, float lo, float hi, float limit) {
    // With hi = 0 and limit = 100, a raw offset of 60 shows as 30, and one of 300 stops at 100.
    if (raw > hi) return hi + std::min((raw - hi) * 0.5f, limit);
    if (raw < lo) return lo - std::min((lo - raw) * 0.5f, limit);
    return raw;
}

// Undoes the halving of rubberAxis: a shown 30 past the end becomes 60 again. Travel beyond the
// limit cannot be recovered, as it was cut off.
float unRubberAxis(float shown, float lo, float hi) {
    if (shown > hi) return hi + (shown - hi) * 2;
    if (shown < lo) return lo - (lo - shown) * 2;
    return shown;
}

} // namespace

Vec2 ScrollView::rubberBand(const Vec2& raw) const {
    Vec2 min = minContainerOffset();
    Vec2 max = maxContainerOffset();
    return Vec2(rubberAxis(raw.x, min.x, max.x, _viewSize.width / 2),
                rubberAxis(raw.y, min.y, max.y, _viewSize.height / 2));
}

Vec2 ScrollView::unRubberBand(const Vec2& offset) const {
    Vec2 min = minContainerOffset();
    Vec2 max = maxContainerOffset();
    return Vec2(unRubberAxis(offset.x, min.x, max.x), unRubberAxis(offset.y, min.y, max.y));
}

void ScrollView::applyOffset(const Vec2& offset) {
    // An unchanged offset ends here, so the delegate hears about real movement only.
    if (!_container || offset == _container->getPosition()) return;
    RefPtr<ScrollView> keepAlive(this); // the delegate may remove the view
    _container->setPosition(offset);
    onContentOffsetChanged();
    if (_delegate) _delegate->scrollViewDidScroll(this);
}

void ScrollView::setContentOffset(const Vec2& offset, bool animated) {
    if (animated) {
        setContentOffsetInDuration(offset, kBounceDuration);
        return;
    }
    stopScrolling();
    // A bounceable view accepts an offset past its ends and does not pull it back by itself here.
    applyOffset(_bounceable ? offset : clampOffset(offset));
}

void ScrollView::setContentOffsetInDuration(const Vec2& offset, float duration) {
    Vec2 target = _bounceable ? offset : clampOffset(offset);
    // Has to come before the animation fields are set, since it clears _animating.
    stopScrolling();
    // Written as a negation so that a duration that is not a number also jumps straight to the
    // target, as zero and negative ones do.
    if (!(duration > 0)) {
        applyOffset(target);
        return;
    }
    _animating = true;
    _animFrom = getContentOffset();
    _animTo = target;
    _animDuration = duration;
    _animElapsed = 0;
}

void ScrollView::setZoomScale(float scale) {
    // Zero, negative and not-a-number scales are ignored.
    if (!_container || !(scale > 0) || scale == _container->getScaleX()) return;
    RefPtr<ScrollView> keepAlive(this);
    _container->setScale(scale);
    onContentSizeChanged();
    if (_delegate) _delegate->scrollViewDidZoom(this);
}

float ScrollView::getZoomScale() const {
    return _container ? _container->getScaleX() : 1;
}

void ScrollView::stopScrolling() {
    _decelerating = false;
    _animating = false;
    _velocity = Vec2::ZERO;
}

void ScrollView::relocateContainer(bool animated) {
    Vec2 current = getContentOffset();
    Vec2 target = clampOffset(current);
    // An offset already in range returns early, and an animation that is under way is left
    // running.
    if (target == current) return;
    if (animated)
        setContentOffsetInDuration(target, kBounceDuration);
    else
        applyOffset(target);
}

// --- the frame step ---------------------------------------------------------------------------

void ScrollView::stepFrame(float dt) {
    if (_dragging) {
        // Speed over the last frame; a finger held still has none.
        _dragVelocity = dt > 0 ? _frameDelta / dt : Vec2::ZERO;
        // Starts a new sum, so the next frame's speed counts just the moves made since this one.
        _frameDelta = Vec2::ZERO;
        return;
    }
    if (_animating) {
        _animElapsed += dt;
        float t = std::min(1.0f, _animElapsed / _animDuration);
        // The last step uses the exact target, so rounding leaves no remainder.
        Vec2 offset = t >= 1 ? _animTo : _animFrom + (_animTo - _animFrom) * t;
        // Cleared before applyOffset, so that an animation started by the delegate during the
        // callback is not switched off afterwards.
        if (t >= 1) _animating = false;
        applyOffset(offset);
        return;
    }
    if (_decelerating) {
        Vec2 offset = getContentOffset() + _velocity * dt;
        // Scaling the exponent by dt makes the slowdown independent of the frame rate. One step of
        // 1/30 s keeps 0.95 squared, about 0.9, the same as two steps of 1/60 s.
        _velocity = _velocity * std::pow(kDecelerationPerFrame, dt * 60);
        // A bounceable view 200 high may coast 40 points past an end; any other stops exactly at
        // it.
        Vec2 inset = _bounceable ? Vec2(_viewSize.width, _viewSize.height) * kInsetRatio : Vec2::ZERO;
        Vec2 min = minContainerOffset() - inset;
        Vec2 max = maxContainerOffset() + inset;
        Vec2 clamped(std::clamp(offset.x, min.x, max.x), std::clamp(offset.y, min.y, max.y));
        bool hitEdge = clamped != offset;
        applyOffset(clamped);
        bool slow = std::fabs(_velocity.x) <= kMinSpeed && std::fabs(_velocity.y) <= kMinSpeed;
        if (slow || hitEdge) {
            _decelerating = false;
            _velocity = Vec2::ZERO;
            // Eases back content that came to rest past an end; for an offset in range this does
            // nothing.
            relocateContainer(true);
        }
    }
}

// --- touches ----------------------------------------------------------------------------------

ScrollView* ScrollView::findEnclosing(const Node* node) {
    // Starts at the parent, so a scroll view given as the node finds the one around it and not
    // itself.
    for (Node* n = node ? node->getParent() : nullptr; n; n = n->getParent())
        if (auto* view = dynamic_cast<ScrollView*>(n)) return view;
    return nullptr;
}

bool ScrollView::isShowingOnScreen() const {
    if (!isRunning()) return false;
    // A hidden ancestor hides the view too, so the whole chain is checked.
    for (const Node* n = this; n; n = n->getParent())
        if (!n->isVisible()) return false;
    return true;
}

Rect ScrollView::getViewRect() const {
    // Uses _viewSize because getContentSize would give the container's size.
    return getNodeToWorldTransform().apply(Rect(0, 0, _viewSize.width, _viewSize.height));
}

// Compares bounding rectangles in world space, so a partial overlap counts. The node's own
// visibility flag is not looked at.
bool ScrollView::isNodeVisible(Node* node) const {
    if (!node) return false;
    const Size& size = node->getContentSize();
    Rect box = node->getNodeToWorldTransform().apply(Rect(0, 0, size.width, size.height));
    return box.intersectsRect(getViewRect());
}

void ScrollView::setTouchEnabled(bool enabled) {
    _touchEnabled = enabled;
    if (!enabled) {
        // Ends a drag in progress. New touches are then refused by observeBegan, and without a
        // stored touch activateTracking fails as well.
        releaseTouch();
        relocateContainer(true);
    }
}

void ScrollView::setSwallowTouches(bool swallow) {
    if (_touchListener) _touchListener->setSwallowTouches(swallow);
}

bool ScrollView::observeBegan(Touch* touch) {
    // One touch is followed at a time; a second finger is refused until the first is released.
    if (_touch || !_touchEnabled || !isShowingOnScreen()) return false;
    Vec2 p = convertToNodeSpace(touch->getLocation());
    if (!Rect(0, 0, _viewSize.width, _viewSize.height).containsPoint(p)) return false;
    // Followed, but it scrolls only once the view or a widget inside claims it.
    _touch = touch;
    _touch->retain();
    _touchId = touch->getId();
    _dragging = false;
    _touchMoved = false;
    return true;
}

bool ScrollView::activateTracking(Touch* touch) {
    // Fails for a touch the observer did not store and for one already claimed, so a drag starts
    // once even if both a widget and the view ask for it.
    if (touch != _touch || _dragging) return false;
    _dragging = true;
    _touchMoved = false;
    _touchStart = convertToNodeSpace(touch->getLocation());
    _lastTouchPoint = _touchStart;
    _frameDelta = Vec2::ZERO;
    _dragVelocity = Vec2::ZERO;
    // A finger catches a moving list, also one bouncing back from past an end.
    stopScrolling();
    // The raw offset must match what is shown, or a list caught past its end would jump on the
    // first move. Caught at 50 past the end, raw is 100; moving 10 back gives 90, shown as 45.
    _rawOffset = unRubberBand(getContentOffset());
    return true;
}

void ScrollView::moveTracking(Touch* touch) {
    // Measured in the view's space, which stays still while the container moves under the finger.
    Vec2 p = convertToNodeSpace(touch->getLocation());
    if (!_touchMoved) {
        // _lastTouchPoint still holds the start here, so the first move over the threshold
        // includes the distance held back so far. The distance is taken before the axis filter, so
        // sideways travel on a vertical list counts as well.
        if (p.distance(_touchStart) < kMoveThreshold) return;
        _touchMoved = true;
    }
    Vec2 delta = filterAxis(p - _lastTouchPoint, _direction);
    _lastTouchPoint = p;
    if (delta == Vec2::ZERO) return;
    _frameDelta += delta;
    _rawOffset += delta;
    // Without bouncing, travel past an end is forgotten, so the content follows at once when the
    // finger turns back.
    if (!_bounceable) _rawOffset = clampOffset(_rawOffset);
    applyOffset(rubberBand(_rawOffset));
}

void ScrollView::observeMoved(Touch* touch) {
    if (touch == _touch && _dragging) moveTracking(touch);
}

void ScrollView::observeEnded(Touch* touch) {
    if (touch != _touch) return;
    // Keeps the view alive to the end of the method, as the delegate may remove it while the last
    // move is applied.
    RefPtr<ScrollView> keepAlive(this);
    if (_dragging) {
        moveTracking(touch); // the release point may differ from the last move
        if (_touchMoved) {
            // Moves since the last frame count as one frame of the host's interval.
            Vec2 velocity = _frameDelta != Vec2::ZERO
                                ? _frameDelta / Director::getInstance()->getAnimationInterval()
                                : _dragVelocity;
            velocity = filterAxis(velocity, _direction);
            velocity = Vec2(std::clamp(velocity.x, -kMaxSpeed, kMaxSpeed),
                            std::clamp(velocity.y, -kMaxSpeed, kMaxSpeed));
            // Must be cleared before coasting, because stepFrame handles a drag first and returns.
            // At an interval of 1/60 s, a last move of 10 points gives 600 points per second, well
            // above kMinSpeed.
            _dragging = false;
            bool inRange = clampOffset(getContentOffset()) == getContentOffset();
            // Released past an end it bounces back at once; inside the range it coasts.
            if (inRange && (std::fabs(velocity.x) > kMinSpeed || std::fabs(velocity.y) > kMinSpeed)) {
                _velocity = velocity;
                _decelerating = true;
            } else {
                relocateContainer(true);
            }
        } else {
            _dragging = false;
            relocateContainer(true);
        }
    }
    releaseTouch();
}

void ScrollView::observeCancelled(Touch* touch) {
    if (touch != _touch) return;
    RefPtr<ScrollView> keepAlive(this);
    // Remembered first, since releaseTouch clears the flag. A cancelled drag gets no fling and
    // only returns into range.
    bool wasDragging = _dragging;
    releaseTouch();
    if (wasDragging) relocateContainer(true);
}

// Leaves _touchId and _touchMoved as they are, so isDraggingTouch can still answer for this touch
// after its release, until observeBegan stores another.
void ScrollView::releaseTouch() {
    _dragging = false;
    _frameDelta = Vec2::ZERO;
    if (_touch) {
        _touch->release();
        _touch = nullptr;
    }
}

bool ScrollView::interceptTouchBegan(Touch* touch) {
    return activateTracking(touch);
}

bool ScrollView::isDraggingTouch(const Touch* touch) const {
    return touch && touch->getId() == _touchId && _touchMoved;
}

bool ScrollView::onTouchBegan(Touch* touch, Event* /*event*/) {
    return activateTracking(touch);
}

// The observer callbacks do the following and releasing, so these three handlers have nothing left
// to do once the touch is claimed.
void ScrollView::onTouchMoved(Touch* /*touch*/, Event* /*event*/) {}

void ScrollView::onTouchEnded(Touch* /*touch*/, Event* /*event*/) {}

void ScrollView::onTouchCancelled(Touch* /*touch*/, Event* /*event*/) {}

void ScrollView::describe(NodeDescription& out) const {
    Node::describe(out);
    // Set after the base call so that this class's name is the one that remains.
    out.className = "ScrollView";
    const Size& content = getContentSize();
    out.addPair("contentSize", content.width, content.height);
    Vec2 offset = getContentOffset();
    out.addPair("offset", offset.x, offset.y);
}

} // namespace ht
