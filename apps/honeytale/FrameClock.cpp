/*
 * Times frames with SDL's performance counter: tick() marks a frame and returns its clamped
 * length, and waitUntilNext() holds until the interval has passed since that mark.
 */
#include "FrameClock.h"

#include <SDL.h>

#include <algorithm>

namespace ht::window {

FrameClock::FrameClock()
    : _start(SDL_GetPerformanceCounter()), _previous(_start),
      _frequency(static_cast<double>(std::max<uint64_t>(1, SDL_GetPerformanceFrequency()))) {}

float FrameClock::tick() {
    const uint64_t now = SDL_GetPerformanceCounter();
    // Keeps the true length: a 2 s stall stays 2 here while 0.25 is returned.
    _last = static_cast<double>(now - _previous) / _frequency;
    _previous = now;
    return static_cast<float>(std::min<double>(_last, kMaxFrame));
}

void FrameClock::waitUntilNext(float interval) const {
    auto elapsed = [this] {
        return static_cast<double>(SDL_GetPerformanceCounter() - _previous) / _frequency;
    };
    // For an interval of 0.0167 with 0.005 gone, 0.0117 is left: a 9 ms sleep, then a spin.
    const double left = static_cast<double>(interval) - elapsed();
    // Sleep whole milliseconds to just short of the mark, then spin the rest: sleeps overshoot.
    if (left > 0.003) SDL_Delay(static_cast<uint32_t>((left - 0.002) * 1000));
    while (elapsed() < static_cast<double>(interval)) {
    }
}

double FrameClock::getSeconds() const {
    return static_cast<double>(SDL_GetPerformanceCounter() - _start) / _frequency;
}

} // namespace ht::window
