#pragma once
// One finger on the screen, in design points (origin bottom-left).

#include "engine/base/Ref.h"
#include "engine/base/Types.h"

namespace ht {

class Touch : public Ref {
public:
    static Touch* create(int id, const Vec2& location);

    /// Where the finger is now, in design (world) points.
    Vec2 getLocation() const { return _location; }
    /// Where it was at the previous event.
    Vec2 getPreviousLocation() const { return _previous; }
    /// Where it first came down.
    Vec2 getStartLocation() const { return _start; }
    /// Movement since the previous event.
    Vec2 getDelta() const { return _location - _previous; }
    /// The finger's id, as the window or driver numbers them.
    int getId() const { return _id; }

    /// Moves the touch (the previous location becomes the old one).
    void setTouchInfo(int id, const Vec2& location);

private:
    Touch() = default;

    int _id = 0;
    Vec2 _location;
    Vec2 _previous;
    Vec2 _start;
    bool _startSet = false;
};

} // namespace ht
