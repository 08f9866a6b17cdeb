#pragma once
// The one place where SDL's mouse and touch events become the engine's touches.

#include "engine/base/Types.h"

#include <SDL.h>

#include <cstdint>
#include <functional>
#include <map>

namespace ht::window {

class TouchInterceptor;

/// The left mouse button is touch 0 (moves count while it is held); each finger on a touch
/// screen gets its own id from 1 up. Mouse events SDL makes up from touches are ignored, so a
/// finger never counts twice. Positions go through the GLView's show-all mapping, so a touch in
/// the letterbox margins lies outside the design (the engine finds nothing there). The
/// interceptor (the host's overlay) is asked first when a touch begins.
class SdlInput {
  public:
    enum class TouchPhase { BEGAN, MOVED, ENDED, CANCELLED };
    /// Hears each touch the game is given (not the interceptor's), in design points, just before
    /// the game does (a recorded session keeps them). Null: nothing listens.
    using TouchObserver = std::function<void(TouchPhase phase, int id, const Vec2& design)>;
    void setTouchObserver(TouchObserver observer) { _observer = std::move(observer); }

    /// The window's size in screen coordinates (mouse positions) and in pixels (what is drawn);
    /// they differ on high-density screens.
    void setWindowSize(int width, int height, int pixelWidth, int pixelHeight);
    /// What is asked first (null: nothing).
    void setInterceptor(TouchInterceptor* interceptor) { _interceptor = interceptor; }
    /// Handles a mouse or touch event; true when it was one.
    bool handleEvent(const SDL_Event& event);
    /// Cancels every touch that is down (the window lost focus).
    void cancelAll();
    /// Touches down now.
    size_t getActiveTouchCount() const { return _active.size(); }
    /// A window position (screen coordinates) in design points; (−1, −1)-ish outside.
    Vec2 windowToDesign(float x, float y) const;

  private:
    struct Active {
        Vec2 framePixel;
        bool intercepted = false;
    };

    Vec2 designOf(const Vec2& framePixel) const;
    void began(int id, const Vec2& framePixel);
    void moved(int id, const Vec2& framePixel);
    void ended(int id, const Vec2& framePixel, bool cancelled);
    int fingerId(SDL_FingerID finger, bool create);

    int _width = 1, _height = 1;
    int _pixelWidth = 1, _pixelHeight = 1;
    TouchInterceptor* _interceptor = nullptr;
    TouchObserver _observer;
    std::map<SDL_FingerID, int> _fingers;
    std::map<int, Active> _active;
};

} // namespace ht::window
