#pragma once
// Base of touchable UI widgets: enabled and bright states, the press state, and touch phases
// reported to callbacks with the inside/outside rule.

#include "engine/scene/Node.h"

#include <functional>

namespace ht {

class Event;
class EventListenerTouchOneByOne;
class ScrollView;
class Touch;

/// A widget registers one touch listener (scene-graph priority on itself, swallowing by default).
/// A touch that begins inside it while it and all its ancestors are visible, it is enabled and
/// touch-enabled, and the point is inside every clipping scroll view above it, is claimed: BEGAN,
/// then MOVED for every move, then ENDED when released inside or CANCELED when released outside
/// (or cancelled). Inside a scroll view, a press that turns into a drag of the list is CANCELED
/// and the list scrolls.
class Widget : public Node {
  public:
    enum class TouchEventType { BEGAN, MOVED, ENDED, CANCELED };
    /// Where pictures come from: LOCAL asset files, or PLIST frame names in the SpriteFrameCache.
    enum class TextureResType { LOCAL = 0, PLIST = 1 };
    /// The look: NORMAL, HIGHLIGHT (pressed), or NONE while not bright (disabled look).
    enum class BrightStyle { NONE = -1, NORMAL, HIGHLIGHT };

    using ccWidgetTouchCallback = std::function<void(Ref* sender, TouchEventType type)>;
    using ccWidgetClickCallback = std::function<void(Ref* sender)>;

    static Widget* create();
    bool init() override;
    ~Widget() override;

    /// A disabled widget takes no touches and shows its disabled look (also sets bright).
    virtual void setEnabled(bool enabled);
    bool isEnabled() const { return _enabled; }
    /// False shows the disabled look without changing whether touches are taken.
    virtual void setBright(bool bright);
    bool isBright() const { return _bright; }
    BrightStyle getBrightStyle() const;
    /// Whether the widget takes touches at all.
    virtual void setTouchEnabled(bool enabled);
    bool isTouchEnabled() const { return _touchEnabled; }
    /// Whether a claimed touch is kept from the nodes behind (true by default).
    void setSwallowTouches(bool swallow);
    bool isSwallowTouches() const;
    /// The pressed look (set while a finger is on the widget).
    virtual void setHighlighted(bool highlighted);
    bool isHighlighted() const { return _highlighted; }

    /// Replaces the touch callback (one per widget).
    void addTouchEventListener(const ccWidgetTouchCallback& callback) { _touchEventCallback = callback; }
    /// Replaces the click callback, called after ENDED.
    void addClickEventListener(const ccWidgetClickCallback& callback) { _clickEventCallback = callback; }

    /// True when the world point lies inside the widget's content rectangle (its own space).
    virtual bool hitTest(const Vec2& worldPoint) const;
    /// Whether the widget has no size on screen (a scale of 0 on it or above it): it covers no point.
    bool isShrunkToNothing() const;
    /// True when every clipping scroll view above the widget shows the world point.
    bool isClippingParentContainsPoint(const Vec2& worldPoint) const;
    /// True when the widget and all its ancestors are visible.
    bool isAncestorsVisible() const;

    /// World points of the current or last touch's phases.
    const Vec2& getTouchBeganPosition() const { return _touchBeganPosition; }
    const Vec2& getTouchMovePosition() const { return _touchMovePosition; }
    const Vec2& getTouchEndPosition() const { return _touchEndPosition; }
    /// The listener (for tests and tools).
    EventListenerTouchOneByOne* getTouchListener() const { return _touchListener; }

    /// A press under way ends (CANCELED) when the widget leaves the scene.
    void onExit() override;
    void describe(NodeDescription& out) const override;

  protected:
    Widget();

    virtual bool onTouchBegan(Touch* touch, Event* event);
    virtual void onTouchMoved(Touch* touch, Event* event);
    virtual void onTouchEnded(Touch* touch, Event* event);
    virtual void onTouchCancelled(Touch* touch, Event* event);

    /// Called when the look changes; subclasses switch their pictures.
    virtual void onPressStateChangedToNormal() {}
    virtual void onPressStateChangedToPressed() {}
    virtual void onPressStateChangedToDisabled() {}
    /// Applies the look of the current enabled/bright/highlighted state.
    void updateLook();

    /// Calls the touch callback (and the click callback after ENDED), keeping the widget alive.
    void dispatchTouchEvent(TouchEventType type);
    /// Forgets the touch being followed.
    void dropTrackedTouch();

    bool _enabled = true;
    bool _bright = true;
    bool _touchEnabled = false;
    bool _highlighted = false;
    bool _swallowTouches = true;
    EventListenerTouchOneByOne* _touchListener = nullptr; // retained

    // The touch being followed: claimed in began, dropped at its end.
    Touch* _trackedTouch = nullptr;
    // The scroll view above that follows the touch too, and whether the touch became its drag.
    RefPtr<ScrollView> _scrollParent;
    bool _givenToScrollParent = false;

    Vec2 _touchBeganPosition;
    Vec2 _touchMovePosition;
    Vec2 _touchEndPosition;

    ccWidgetTouchCallback _touchEventCallback;
    ccWidgetClickCallback _clickEventCallback;
};

} // namespace ht
