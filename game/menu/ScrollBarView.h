#pragma once
// A thin scroll indicator beside a scroll view: sized to the visible share of the content, moved
// with the scroll position, faded half a second after the last scroll. The owner forwards every
// scroll to refresh(); the bar adds itself to the scroll view's parent.

#include "engine/scene/LayerColor.h"
#include "game/app/create_func.h"

namespace ht {
class Scale9Sprite;
class ScrollView;
} // namespace ht

class ScrollBarView : public ht::LayerColor, public create_func<ScrollBarView> {
  public:
    using create_func<ScrollBarView>::create;

    /// Where the bar goes and along which axis it moves.
    enum BarType : int {
        kBarTypeVerticalInside = 1,  ///< vertical, inside the view's right edge
        kBarTypeVerticalOutside = 2, ///< vertical, at the view's right edge
        kBarTypeHorizontalAbove = 3, ///< horizontal, just above the view's bottom
        kBarTypeHorizontalBelow = 4, ///< horizontal, just below the view's bottom
    };
    /// Tag and z-order of the scroll bar in the scroll view's parent.
    static constexpr int kTag = 1000;
    static constexpr int kZOrder = 1000;
    /// Tag of the bar sprite inside the scroll bar.
    static constexpr int kTagBar = 1;
    /// Seconds after the last scroll before the bar fades.
    static constexpr float kFadeDelay = 0.5f;
    /// Seconds the fade takes.
    static constexpr float kFadeSeconds = 0.3f;
    /// Thickness of the bar, points.
    static constexpr float kBarThickness = 10;
    /// Shortest bar the sizing keeps, points.
    static constexpr float kMinBarLength = 20;

    ~ScrollBarView() override;
    /// Always false: a bar needs the scroll view it follows (use init(scrollView, barType)).
    bool init() override;
    /// Observes `scrollView` (not retained; the bar lives beside it) and adds itself to its parent.
    /// False when the colour layer fails, the scroll view is null or has no parent, or the type
    /// is not one of BarType.
    bool init(ht::ScrollView* scrollView, BarType barType);
    /// To be called on every scroll: shows the bar at once, moves it and restarts the fade delay.
    void refresh();
    /// Sizes the bar to the visible share of the content.
    void setBarScale();
    /// Moves the bar for a content offset along the bar's axis, points.
    void setBarPosition(float offset);
    /// Fades the bar out in 0.3 s (scheduled after the fade delay).
    void fadeOut(float dt);

    BarType getBarType() const { return _barType; }
    /// True for types 1 and 2.
    bool isVertical() const;
    /// The bar's length as last computed by setBarScale (it may be shorter than drawn), points.
    float getBarLength() const { return _barLength; }
    /// The view's length along the axis, taken at creation, points.
    float getViewLength() const { return _viewLength; }
    /// The content's length along the axis at the last refresh, points.
    float getContentLength() const { return _contentLength; }
    /// The content length the bar was last sized for, points.
    float getScaledContentLength() const { return _scaledContentLength; }
    /// The drawn bar.
    ht::Scale9Sprite* getBar() const { return _bar; }

  private:
    BarType _barType = kBarTypeVerticalInside;
    float _fadeDelay = kFadeDelay;
    bool _fadeEnabled = true;
    float _barLength = 0;
    float _viewLength = 0;
    float _contentLength = 0;
    float _scaledContentLength = 0;
    ht::ScrollView* _scrollView = nullptr; // beside us in the same parent
    ht::Scale9Sprite* _bar = nullptr;      // child
};
