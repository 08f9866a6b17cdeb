#pragma once
// Something drawn over the game that may take touches before the game sees them (the host's overlay).

#include "engine/base/Types.h"

namespace ht::window {

class TouchInterceptor {
  public:
    virtual ~TouchInterceptor() = default;
    /// A touch begins at a design point; true when the interceptor takes it, and then the rest of
    /// that touch comes to it and never to the game.
    virtual bool touchBegan(int id, const Vec2& design) = 0;
    virtual void touchMoved(int id, const Vec2& design) = 0;
    virtual void touchEnded(int id, const Vec2& design) = 0;
    virtual void touchCancelled(int id, const Vec2& design) = 0;
};

} // namespace ht::window
