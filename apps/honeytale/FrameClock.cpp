#include "FrameClock.h"

#include <algorithm>
#include <chrono>
#include <cmath>

namespace ht::window {

namespace {
// CLOCK_MONOTONIC, the timer the figures' tools read too (SDL's counter may be another one).
double monotonicSeconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}
} // namespace

FrameClock::FrameClock() : FrameClock(monotonicSeconds) {}

FrameClock::FrameClock(Source now) : _now(std::move(now)), _start(_now()), _stepped(_start) {}

int FrameClock::takeSteps(float step) {
    const double now = _now();
    if (!_started) {
        _started = true;
        _stepped = now;
        _firstDue = now;
        return 1;
    }
    if (step <= 0) {
        _firstDue = now;
        return 1;
    }
    _firstDue = _stepped + step;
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

void FrameClock::restartSteps() {
    if (_started) _stepped = _now();
}

double FrameClock::untilNextStep(float step) const {
    if (!_started) return 0;
    return std::max(0.0, _stepped + step - _now());
}

double FrameClock::getSeconds() const {
    return _now() - _start;
}

} // namespace ht::window
