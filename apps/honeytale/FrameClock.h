#pragma once
// The window's frame timing: how long each frame really took, and the wait that holds the rate.

#include <cstdint>

namespace ht::window {

/// The monotonic timer of the platform (SDL's performance counter), the window loop's only time
/// source; the game's own clock (epoch seconds) stays the engine's Clock.
class FrameClock {
  public:
    /// Longest frame handed to the game, in seconds: after a stall (a dragged window, a debugger)
    /// the game moves on by this much, not by the whole pause.
    static constexpr float kMaxFrame = 0.25f;

    FrameClock();
    /// Seconds since the last tick (the first tick: since construction), at most kMaxFrame.
    float tick();
    /// Seconds the last frame took before clamping.
    double getLastFrameSeconds() const { return _last; }
    /// Sleeps until `interval` seconds have passed since the last tick (no sleep when late).
    void waitUntilNext(float interval) const;
    /// Seconds since construction.
    double getSeconds() const;

  private:
    uint64_t _start;
    uint64_t _previous;
    double _frequency;
    double _last = 0;
};

} // namespace ht::window
