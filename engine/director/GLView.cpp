/*
 * Maps between frame pixels and the design points the game lays out in. Changing the frame or the
 * design size recomputes the two scales and the viewport rectangle, and the visible-area getters
 * and both conversions work from those stored results. Touches come in as frame pixels, are
 * converted with the current mapping and go on to the Director's EventDispatcher. The surface
 * attributes are shared by all views.
 */
#include "engine/director/GLView.h"

#include "engine/director/Director.h"
#include "engine/event/EventDispatcher.h"

#include <algorithm>

namespace ht {

namespace {
GLContextAttrs g_contextAttrs;
}

// The view is autoreleased, so a caller that wants it past the next pool drain must retain it, as
// Director::setOpenGLView does.
GLView* GLView::create(const std::string& viewName) {
    auto* view = new GLView();
    view->_viewName = viewName;
    view->autorelease();
    return view;
}

GLView* GLView::createWithRect(const std::string& viewName, const Rect& rect) {
    GLView* view = create(viewName);
    // Just the size of the rect is used; its origin is ignored.
    view->setFrameSize(rect.size.width, rect.size.height);
    return view;
}

void GLView::setGLContextAttrs(const GLContextAttrs& attrs) { g_contextAttrs = attrs; }

GLContextAttrs GLView::getGLContextAttrs() { return g_contextAttrs; }

void GLView::setFrameSize(float width, float height) {
    _frameSize = Size(width, height);
    updateScale();
}

void GLView::setDesignResolutionSize(float width, float height, ResolutionPolicy policy) {
    // A zero or negative side leaves the earlier size and policy in force.
    if (width <= 0 || height <= 0) return;
    _designSize = Size(width, height);
    _policy = policy;
    updateScale();
}

void GLView::updateScale() {
    // Without a frame the view is exactly the design size.
    const Size frame = (_frameSize.width > 0 && _frameSize.height > 0) ? _frameSize : _designSize;
    if (_designSize.width <= 0 || _designSize.height <= 0 || frame.width <= 0 || frame.height <= 0) {
        // With either size still unset, a scale of 1 keeps the conversions from dividing by zero.
        _scaleX = _scaleY = 1;
        _viewPort = Rect(Vec2::ZERO, frame);
        return;
    }
    float sx = frame.width / _designSize.width;
    float sy = frame.height / _designSize.height;
    // With a 640 × 1136 design in a 1280 × 1136 frame, sx is 2 and sy is 1: NO_BORDER uses 2 for
    // both, SHOW_ALL uses 1.
    switch (_policy) {
    case ResolutionPolicy::NO_BORDER: sx = sy = std::max(sx, sy); break;
    case ResolutionPolicy::SHOW_ALL: sx = sy = std::min(sx, sy); break;
    case ResolutionPolicy::FIXED_HEIGHT: sx = sy; break;
    case ResolutionPolicy::FIXED_WIDTH: sy = sx; break;
    case ResolutionPolicy::EXACT_FIT:
    case ResolutionPolicy::UNKNOWN: break;
    }
    _scaleX = sx;
    _scaleY = sy;
    // Fixed-width/height policies stretch the design to the frame in the free direction.
    Size design = _designSize;
    if (_policy == ResolutionPolicy::FIXED_HEIGHT) design.width = frame.width / sx;
    if (_policy == ResolutionPolicy::FIXED_WIDTH) design.height = frame.height / sy;
    const float w = design.width * sx;
    const float h = design.height * sy;
    // Centres the design. In the example above SHOW_ALL leaves 320 pixels free on each side, while
    // NO_BORDER is 2272 high and starts at y = -568, below the frame.
    _viewPort = Rect((frame.width - w) / 2, (frame.height - h) / 2, w, h);
}

Size GLView::getVisibleSize() const {
    if (_policy == ResolutionPolicy::NO_BORDER) {
        const Size frame = (_frameSize.width > 0 && _frameSize.height > 0) ? _frameSize : _designSize;
        return Size(frame.width / _scaleX, frame.height / _scaleY);
    }
    if (_policy == ResolutionPolicy::FIXED_HEIGHT || _policy == ResolutionPolicy::FIXED_WIDTH)
        return Size(_viewPort.size.width / _scaleX, _viewPort.size.height / _scaleY);
    return _designSize;
}

Vec2 GLView::getVisibleOrigin() const {
    if (_policy == ResolutionPolicy::NO_BORDER) {
        const Size visible = getVisibleSize();
        // In the same example 640 × 568 points are visible, so the origin is (0, 284).
        return Vec2((_designSize.width - visible.width) / 2, (_designSize.height - visible.height) / 2);
    }
    return Vec2::ZERO;
}

Rect GLView::getViewPortRect() const { return _viewPort; }

Vec2 GLView::convertFrameToDesign(const Vec2& framePixel) const {
    const Size frame = (_frameSize.width > 0 && _frameSize.height > 0) ? _frameSize : _designSize;
    // Frame y counts down from the top but the viewport counts up from the bottom, so y is flipped
    // before the viewport offset comes off. A point in a letterbox bar lands outside the design's
    // bounds.
    const float yUp = frame.height - framePixel.y;
    return Vec2((framePixel.x - _viewPort.origin.x) / _scaleX, (yUp - _viewPort.origin.y) / _scaleY);
}

Vec2 GLView::convertDesignToFrame(const Vec2& designPoint) const {
    const Size frame = (_frameSize.width > 0 && _frameSize.height > 0) ? _frameSize : _designSize;
    const float x = designPoint.x * _scaleX + _viewPort.origin.x;
    const float yUp = designPoint.y * _scaleY + _viewPort.origin.y;
    return Vec2(x, frame.height - yUp);
}

void GLView::handleTouchBegan(int id, float frameX, float frameY) {
    Director::getInstance()->getEventDispatcher()->handleTouchBegan(id, convertFrameToDesign(Vec2(frameX, frameY)));
}

void GLView::handleTouchMoved(int id, float frameX, float frameY) {
    Director::getInstance()->getEventDispatcher()->handleTouchMoved(id, convertFrameToDesign(Vec2(frameX, frameY)));
}

void GLView::handleTouchEnded(int id, float frameX, float frameY) {
    Director::getInstance()->getEventDispatcher()->handleTouchEnded(id, convertFrameToDesign(Vec2(frameX, frameY)));
}

void GLView::handleTouchCancelled(int id, float frameX, float frameY) {
    Director::getInstance()->getEventDispatcher()->handleTouchCancelled(id,
                                                                        convertFrameToDesign(Vec2(frameX, frameY)));
}

} // namespace ht
