#pragma once
// The window's frame: the logic steps real time has made due, then at most one picture.

#include "FrameClock.h"

#include <functional>

namespace ht {
class Director;
class Scene;
} // namespace ht

namespace ht::window {

/// Each step is Director::mainLoop(the animation interval) and then the shell's own per-step
/// work; the director's draw hook only notes that a picture is wanted, and the picture is drawn
/// once after the steps (the renderer shows it only if it differs from the one on screen). A
/// director that is not animating (the app in the background) still gets its picture drawn, for
/// what the host shows over it.
class FrameLoop {
  public:
    using Step = std::function<void(float step)>;
    using Draw = std::function<void(Scene* scene)>;

    explicit FrameLoop(FrameClock& clock) : _clock(clock) {}

    /// Sets the director's draw hook to this loop's (replacing any other).
    void attach(Director* director);
    /// Runs the steps due now, `afterStep` after each director step, then `draw` once if a
    /// picture is wanted; the number of steps run.
    int run(const Step& afterStep, const Draw& draw);
    /// Seconds until the next step is due.
    double untilNextStep() const;

  private:
    FrameClock& _clock;
    Director* _director = nullptr;
    bool _drawDue = false;
};

} // namespace ht::window
