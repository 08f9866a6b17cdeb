#include "FrameClock.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

namespace ht::window {

namespace {
double sdlSeconds() {
    static const double frequency = static_cast<double>(std::max<uint64_t>(1, SDL_GetPerformanceFrequency()));
    return static_cast<double>(SDL_GetPerformanceCounter()) / frequency;
}
} // namespace

FrameClock::FrameClock() : FrameClock(sdlSeconds) {}

FrameClock::FrameClock(Source now) : _now(std::move(now)), _start(_now()), _stepped(_start) {}

int FrameClock::takeSteps(float step) {
    const double now = _now();
    if (!_started) {
        _started = true;
        _stepped = now;
        return 1;
    }
    if (step <= 0) return 1;
    const double behind = now - _stepped;
    const int most = std::max(1, static_cast<int>(std::lround(kMaxFrame / step)));
    if (behind >= (most + 1) * static_cast<double>(step)) {
        // A stall: a quarter second is caught up, the rest of the pause is dropped.
        _stepped = now;
        return most;
    }
    const int due = static_cast<int>(std::floor(behind / step + 1e-9));
    _stepped += due * static_cast<double>(step);
    return due;
}

double FrameClock::untilNextStep(float step) const {
    if (!_started) return 0;
    return std::max(0.0, _stepped + step - _now());
}

double FrameClock::getSeconds() const {
    return _now() - _start;
}

} // namespace ht::window
