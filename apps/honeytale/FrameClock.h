#pragma once
// The window's frame timing: the game's fixed logic steps against the real time, and how long to
// sleep until the next one is due.

#include <cstdint>
#include <functional>

namespace ht::window {

/// Real time comes from the platform's monotonic timer (CLOCK_MONOTONIC) or, in tests,
/// from a given source; the game's own clock (epoch seconds) stays the engine's Clock.
class FrameClock {
  public:
    /// Most game time caught up at once, in seconds: after a stall (a dragged window, a debugger)
    /// the game moves on by this much, not by the whole pause.
    static constexpr float kMaxFrame = 0.25f;

    /// Seconds on a monotonic timer.
    using Source = std::function<double()>;

    FrameClock();
    explicit FrameClock(Source now);

    /// The logic steps of `step` seconds due now: whole steps of the real time since the last
    /// call (what is left over counts towards the next), at most kMaxFrame's worth. The first
    /// call returns one step at once, so the first picture does not wait for a step's length.
    int takeSteps(float step);
    /// The next step is due one step from now, whatever was due before: the time until now is
    /// not caught up (the first picture took long to draw, and nothing was on screen to move on).
    void restartSteps();
    /// Seconds until the next step is due (0 when one is due already).
    double untilNextStep(float step) const;
    /// Seconds since construction.
    double getSeconds() const;
    /// The time on the timer now.
    double now() const { return _now(); }
    /// When the first of the steps the last takeSteps() returned was due, on the timer (a stall's
    /// dropped time included: the step was due before it).
    double getFirstDue() const { return _firstDue; }

  private:
    Source _now;
    double _start;
    double _stepped = 0; // real time the steps taken so far account for
    double _firstDue = 0;
    bool _started = false;
};

} // namespace ht::window
