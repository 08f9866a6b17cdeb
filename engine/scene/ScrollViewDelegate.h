#pragma once
// What a scroll view tells its owner.

namespace ht {

class ScrollView;

/// Receives a scroll view's changes; every method does nothing unless overridden.
class ScrollViewDelegate {
  public:
    virtual ~ScrollViewDelegate() = default;
    /// The content offset changed (drag, deceleration, bounce, or a call of setContentOffset).
    virtual void scrollViewDidScroll(ScrollView* view) { (void)view; }
    /// The zoom scale changed.
    virtual void scrollViewDidZoom(ScrollView* view) { (void)view; }
};

} // namespace ht
