#include "game/menu/ScrollBarView.h"

#include "engine/action/Actions.h"
#include "engine/base/Macros.h"
#include "engine/scene/Scale9Sprite.h"
#include "engine/scene/ScrollView.h"

namespace {
constexpr const char* kVerticalImage = "scrollbar_vertical.png";
constexpr const char* kHorizontalImage = "scrollbar_horizontal.png";
/// The part of either image the bar is cut from, pixels.
const ht::Rect kImageRect(0, 0, 10, 20);
const ht::Rect kVerticalInsets(1, 4, 8, 12);
const ht::Rect kHorizontalInsets(4, 1, 12, 8);
/// A vertical bar sits this far left of the middle of its own width, points.
constexpr float kVerticalBarShift = 4;
/// Key of the scheduled fade.
constexpr const char* kFadeKey = "ScrollBarView.fadeOut";
} // namespace

ScrollBarView::~ScrollBarView() {}

bool ScrollBarView::init() {
    // A bar needs the scroll view it follows.
    return false;
}

bool ScrollBarView::isVertical() const {
    return _barType == kBarTypeVerticalInside || _barType == kBarTypeVerticalOutside;
}

bool ScrollBarView::init(ht::ScrollView* scrollView, BarType barType) {
    if (!ht::LayerColor::initWithColor(ht::Color4B(0, 0, 0, 0))) return false;
    HT_CHECK_RETURN(scrollView != nullptr, "ScrollBarView: no scroll view to follow", false);
    HT_CHECK_RETURN(scrollView->getParent() != nullptr,
                    "ScrollBarView: the scroll view must be in its parent before the bar is made", false);
    HT_CHECK_RETURN(barType >= kBarTypeVerticalInside && barType <= kBarTypeHorizontalBelow,
                    "ScrollBarView: unknown bar type", false);
    setAnchorPoint(ht::Vec2::ZERO);

    _barType = barType;
    _scrollView = scrollView;
    _fadeEnabled = true;
    _fadeDelay = kFadeDelay;
    _barLength = 0;

    const ht::Vec2& at = scrollView->getPosition();
    const ht::Size view = scrollView->getViewSize();
    const ht::Size content = scrollView->getContentSize();
    float startOffset = 0;
    if (isVertical()) {
        _bar = ht::Scale9Sprite::create(kVerticalImage, kImageRect, kVerticalInsets);
        _bar->setAnchorPoint(ht::Vec2(0.5f, 0));
        _bar->setPosition(_bar->getContentSize().width / 2 - kVerticalBarShift, 0);
        _viewLength = view.height;
        _contentLength = _scaledContentLength = content.height;
        const float x =
            _barType == kBarTypeVerticalInside ? at.x + view.width - kBarThickness : at.x + view.width;
        setPosition(x, at.y);
        startOffset = scrollView->getContentOffset().y;
    } else {
        _bar = ht::Scale9Sprite::create(kHorizontalImage, kImageRect, kHorizontalInsets);
        _bar->setAnchorPoint(ht::Vec2(0, 0.5f));
        _bar->setPosition(0, 0);
        _viewLength = view.width;
        _contentLength = _scaledContentLength = content.width;
        const float lift = _bar->getContentSize().height / 2 + 1;
        setPosition(at.x, _barType == kBarTypeHorizontalAbove ? at.y + lift : at.y - lift);
        startOffset = scrollView->getContentOffset().x;
    }
    setVisible(_contentLength > _viewLength);

    addChild(_bar, 0, kTagBar);
    setBarScale();
    setBarPosition(startOffset);

    scrollView->getParent()->addChild(this, kZOrder, kTag);
    scheduleOnce([this](float dt) { fadeOut(dt); }, _fadeDelay, kFadeKey);
    return true;
}

void ScrollBarView::setBarScale() {
    _scaledContentLength = _contentLength;
    _barLength = _viewLength / _contentLength * _viewLength;
    // An empty content (length 0) gives no finite length: the bar keeps its size, as it does for
    // a bar too short to see or one that would fill the whole track.
    if (_bar == nullptr || !(_contentLength > 0)) return;
    if (_barLength < kMinBarLength || _viewLength <= _barLength) return;
    if (isVertical())
        _bar->setContentSize(ht::Size(kBarThickness, _barLength));
    else
        _bar->setContentSize(ht::Size(_barLength, kBarThickness));
}

void ScrollBarView::setBarPosition(float offset) {
    if (_bar == nullptr || !(_contentLength > 0)) return;
    // With a bar length of view²/content this puts the bar's start at -offset × view / content:
    // the top of the track while the first rows show, the bottom at the last rows.
    const float p = (-offset - _viewLength) / _contentLength * _viewLength + _barLength;
    const float last = _viewLength - _barLength + 1;
    if (isVertical()) {
        if (p < 0 || p > last) return;
        _bar->setPositionY(p);
    } else {
        if (p <= 0 || p > last) return;
        _bar->setPositionX(p);
    }
}

void ScrollBarView::refresh() {
    if (_bar == nullptr || _scrollView == nullptr) return;
    _bar->stopAllActions();
    _bar->setOpacity(255);
    unscheduleAllCallbacks();
    scheduleOnce([this](float dt) { fadeOut(dt); }, _fadeDelay, kFadeKey);

    float offset = 0;
    if (isVertical()) {
        const float contentHeight = _scrollView->getContentSize().height;
        offset = _scrollView->getContentOffset().y;
        // Bounces and pulls past the ends keep the bar at its end of the track.
        if (offset > 0) offset = 0;
        const float lowest = -(contentHeight - _viewLength);
        if (offset < lowest) offset = lowest;
        _contentLength = contentHeight;
    } else {
        offset = _scrollView->getContentOffset().x;
        _contentLength = _scrollView->getContentSize().width;
    }
    setVisible(_contentLength > _viewLength);
    if (_scaledContentLength != _contentLength) setBarScale();
    setBarPosition(offset);
}

void ScrollBarView::fadeOut(float) {
    if (!_fadeEnabled || _bar == nullptr) return;
    _bar->runAction(ht::FadeTo::create(kFadeSeconds, 0));
}
