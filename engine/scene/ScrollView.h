#pragma once
// A clipped view onto a larger container that the finger drags, with bounce and deceleration.

#include "engine/scene/Layer.h"
#include "engine/scene/ScrollViewDelegate.h"

namespace ht {

class Event;
class EventListenerTouchOneByOne;
class Touch;

/// The node's own size is the view size; getContentSize() is the container's size (what scrolls).
/// The content offset is the container's position in the view: (0, 0) shows the container's
/// bottom-left corner at the view's bottom-left; for a vertical list the top of the content shows
/// at offset y = viewHeight - contentHeight. Dragging moves the offset (past the ends only when
/// bounceable); on release it decelerates frame by frame (dt from the scheduler) and bounces back
/// into range. A touch is claimed when it begins inside the view (swallowed by default).
class ScrollView : public Layer {
  public:
    enum class Direction { NONE = -1, HORIZONTAL = 0, VERTICAL, BOTH };

    /// Seconds a bounce back (or an animated offset change) takes.
    static constexpr float kBounceDuration = 0.15f;
    /// Points a finger may move before a press becomes a drag.
    static constexpr float kMoveThreshold = 7.0f;

    /// A scroll view of `size` points around `container` (a new empty node when null).
    static ScrollView* create(const Size& size, Node* container = nullptr);
    static ScrollView* create();
    bool init() override;
    virtual bool initWithViewSize(const Size& size, Node* container = nullptr);
    ~ScrollView() override;

    // --- offset ---------------------------------------------------------------------------
    /// Moves the content; out-of-range offsets are clamped unless bounceable. Animated: over
    /// kBounceDuration seconds.
    virtual void setContentOffset(const Vec2& offset, bool animated = false);
    Vec2 getContentOffset() const;
    /// Moves the content over `duration` seconds.
    void setContentOffsetInDuration(const Vec2& offset, float duration);
    /// The smallest and largest offsets in range (min shows the content's top-right end).
    Vec2 minContainerOffset() const;
    Vec2 maxContainerOffset() const;
    /// The zoom scale of the container (scrollViewDidZoom is told).
    void setZoomScale(float scale);
    float getZoomScale() const;

    // --- setup ----------------------------------------------------------------------------
    /// The visible area in points (the node's own size).
    virtual void setViewSize(const Size& size);
    Size getViewSize() const { return _viewSize; }
    /// The node that scrolls; children of the view are added to it.
    Node* getContainer() const { return _container; }
    void setContainer(Node* container);
    /// Size of the container (what scrolls), not of the view.
    const Size& getContentSize() const;
    /// Sets the container's size.
    void setContentSize(const Size& size) override;
    virtual void setDirection(Direction direction);
    Direction getDirection() const { return _direction; }
    void setDelegate(ScrollViewDelegate* delegate) { _delegate = delegate; }
    ScrollViewDelegate* getDelegate() const { return _delegate; }
    /// Dragging past the ends (then bouncing back) is allowed.
    void setBounceable(bool bounceable) { _bounceable = bounceable; }
    bool isBounceable() const { return _bounceable; }
    /// Children are drawn (and touched) only inside the view.
    void setClippingToBounds(bool clipping) { _clippingToBounds = clipping; }
    bool isClippingToBounds() const { return _clippingToBounds; }
    /// The view rectangle in world points (the clip rectangle).
    Rect getViewRect() const;
    /// Whether drags scroll at all.
    virtual void setTouchEnabled(bool enabled);
    bool isTouchEnabled() const { return _touchEnabled; }
    void setSwallowTouches(bool swallow);
    /// True when any part of the node (a descendant of the container) is inside the view.
    bool isNodeVisible(Node* node) const;

    // --- state ----------------------------------------------------------------------------
    /// A finger is on the view.
    bool isDragging() const { return _dragging; }
    /// The finger has moved more than kMoveThreshold since it came down.
    bool isTouchMoved() const { return _touchMoved; }
    /// Deceleration or an animated offset change is running.
    bool isScrolling() const { return _decelerating || _animating; }

    // --- widgets inside -------------------------------------------------------------------
    /// The nearest scroll view above a node, or null.
    static ScrollView* findEnclosing(const Node* node);
    /// A widget inside claimed a touch that began in the view: the view follows it too and
    /// scrolls when it becomes a drag. False when the view does not follow it (not visible, not
    /// touch-enabled, the touch began outside the view, or another finger is on it).
    bool interceptTouchBegan(Touch* touch);
    /// True once the touch followed (or last followed) has moved more than kMoveThreshold: the
    /// widget then gives up its press.
    bool isDraggingTouch(const Touch* touch) const;

    /// Children of the view go into the container (so they scroll).
    void addChild(Node* child) override;
    void addChild(Node* child, int localZOrder) override;
    void addChild(Node* child, int localZOrder, int tag) override;
    void addChild(Node* child, int localZOrder, const std::string& name) override;
    void onEnter() override;
    void onExit() override;
    void describe(NodeDescription& out) const override;

    /// Fixed priority of the observer listener (before every scene-graph listener).
    static constexpr int kObserverPriority = -1000;

  protected:
    ScrollView() = default;

    // The view's own scene-graph listener: a touch that nothing in front claimed. Movement is
    // handled by the observer below; subclasses use these for taps on their content.
    virtual bool onTouchBegan(Touch* touch, Event* event);
    virtual void onTouchMoved(Touch* touch, Event* event);
    virtual void onTouchEnded(Touch* touch, Event* event);
    virtual void onTouchCancelled(Touch* touch, Event* event);

    /// The offset changed: subclasses update what is shown, then the delegate is told.
    virtual void onContentOffsetChanged() {}
    /// The content's size or the view's size changed (offset range).
    virtual void onContentSizeChanged() {}

    // The observer: a fixed-priority listener that sees every touch beginning in the view before
    // the scene graph does, and follows it whoever claims it, so a drag keeps going even when the
    // widget it started on scrolls away.
    bool observeBegan(Touch* touch);
    void observeMoved(Touch* touch);
    void observeEnded(Touch* touch);
    void observeCancelled(Touch* touch);
    /// The followed touch is claimed by the view or a widget inside: it now scrolls.
    bool activateTracking(Touch* touch);
    void moveTracking(Touch* touch);
    void releaseTouch();
    bool isShowingOnScreen() const;

    /// Places the container and tells the delegate when it moved.
    void applyOffset(const Vec2& offset);
    /// The offset clamped into range.
    Vec2 clampOffset(const Vec2& offset) const;
    /// The offset shown for a finger position past an end: half the overshoot, at most half the view.
    Vec2 rubberBand(const Vec2& raw) const;
    /// The finger position that rubberBand maps to `offset`.
    Vec2 unRubberBand(const Vec2& offset) const;
    /// Brings the offset back into range (animated: a bounce).
    void relocateContainer(bool animated);
    void stepFrame(float dt);
    void stopScrolling();

    Node* _container = nullptr; // child
    Size _viewSize;
    Direction _direction = Direction::BOTH;
    ScrollViewDelegate* _delegate = nullptr;
    bool _bounceable = true;
    bool _clippingToBounds = true;
    bool _touchEnabled = true;
    EventListenerTouchOneByOne* _touchListener = nullptr; // retained, scene-graph priority
    EventListenerTouchOneByOne* _observer = nullptr;      // retained, fixed priority

    // The followed touch.
    Touch* _touch = nullptr; // retained while down
    int _touchId = -1;       // kept after the end, for isDraggingTouch
    bool _dragging = false;  // followed and claimed
    bool _touchMoved = false;
    Vec2 _touchStart;
    Vec2 _lastTouchPoint;
    Vec2 _rawOffset;    // where the finger alone would put the content (no resistance past the ends)
    Vec2 _frameDelta;   // movement since the last frame
    Vec2 _dragVelocity; // points per second, measured per frame

    // Deceleration after release.
    bool _decelerating = false;
    Vec2 _velocity;

    // Animated offset change.
    bool _animating = false;
    Vec2 _animFrom;
    Vec2 _animTo;
    float _animDuration = 0;
    float _animElapsed = 0;
};

} // namespace ht
