#pragma once
// The drawing surface stand-in: window name, frame size in pixels, and the design resolution
// mapping between frame pixels and design points.

#include "engine/base/Ref.h"
#include "engine/base/Types.h"

#include <string>

namespace ht {

/// How the design resolution is fitted into the frame.
enum class ResolutionPolicy {
    /// Stretch to fill, aspect ignored.
    EXACT_FIT,
    /// Fill the frame keeping the aspect; parts of the design may be cut off.
    NO_BORDER,
    /// Keep the whole design visible at its aspect, letterboxing the rest.
    SHOW_ALL,
    /// Keep the design height; the width follows the frame.
    FIXED_HEIGHT,
    /// Keep the design width; the height follows the frame.
    FIXED_WIDTH,
    UNKNOWN,
};

/// Bits of the drawing surface's channels.
struct GLContextAttrs {
    int redBits = 8;
    int greenBits = 8;
    int blueBits = 8;
    int alphaBits = 8;
    int depthBits = 24;
    int stencilBits = 8;
    int multisamplingCount = 0;
};

class GLView : public Ref {
public:
    /// A view with a window name and a frame of the design size (until setFrameSize).
    static GLView* create(const std::string& viewName);
    /// A view with a window name and a frame of `frameSize` pixels.
    static GLView* createWithRect(const std::string& viewName, const Rect& rect);

    /// Surface attributes asked for by the application before the view is made.
    static void setGLContextAttrs(const GLContextAttrs& attrs);
    static GLContextAttrs getGLContextAttrs();

    const std::string& getViewName() const { return _viewName; }
    /// Size of the window or screen in pixels.
    void setFrameSize(float width, float height);
    const Size& getFrameSize() const { return _frameSize; }
    /// The logical screen the game lays out on, in points, and how it fits the frame.
    void setDesignResolutionSize(float width, float height, ResolutionPolicy policy);
    const Size& getDesignResolutionSize() const { return _designSize; }
    ResolutionPolicy getResolutionPolicy() const { return _policy; }

    /// The visible part of the design, in points (the design size under SHOW_ALL).
    Size getVisibleSize() const;
    /// Bottom-left corner of the visible part, in design points.
    Vec2 getVisibleOrigin() const;
    /// Where the design sits in the frame, in pixels (origin at the frame's bottom-left).
    Rect getViewPortRect() const;
    /// Frame pixels per design point.
    float getScaleX() const { return _scaleX; }
    float getScaleY() const { return _scaleY; }
    /// A frame pixel position (origin top-left, y down, as windows report) in design points
    /// (origin bottom-left, y up).
    Vec2 convertFrameToDesign(const Vec2& framePixel) const;
    /// The inverse of convertFrameToDesign.
    Vec2 convertDesignToFrame(const Vec2& designPoint) const;

    /// Touch entry points for the window: frame pixels, converted and passed to the dispatcher.
    void handleTouchBegan(int id, float frameX, float frameY);
    void handleTouchMoved(int id, float frameX, float frameY);
    void handleTouchEnded(int id, float frameX, float frameY);
    void handleTouchCancelled(int id, float frameX, float frameY);

    /// Closing was asked for (the window's close button).
    bool windowShouldClose() const { return _shouldClose; }
    void setWindowShouldClose(bool close) { _shouldClose = close; }
    void end() { _shouldClose = true; }

private:
    GLView() = default;
    void updateScale();

    std::string _viewName;
    Size _frameSize;
    Size _designSize;
    ResolutionPolicy _policy = ResolutionPolicy::UNKNOWN;
    float _scaleX = 1;
    float _scaleY = 1;
    Rect _viewPort;
    bool _shouldClose = false;
};

} // namespace ht
