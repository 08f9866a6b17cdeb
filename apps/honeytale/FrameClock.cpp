#include "FrameClock.h"

#include <SDL.h>

#include <algorithm>

namespace ht::window {

FrameClock::FrameClock()
    : _start(SDL_GetPerformanceCounter()), _previous(_start),
      _frequency(static_cast<double>(std::max<uint64_t>(1, SDL_GetPerformanceFrequency()))) {}

float FrameClock::tick() {
    const uint64_t now = SDL_GetPerformanceCounter();
    _last = static_cast<double>(now - _previous) / _frequency;
    _previous = now;
    return static_cast<float>(std::min<double>(_last, kMaxFrame));
}

void FrameClock::waitUntilNext(float interval) const {
    const double elapsed = static_cast<double>(SDL_GetPerformanceCounter() - _previous) / _frequency;
    const double left = static_cast<double>(interval) - elapsed;
    // Sleep whole milliseconds, a little short, so vsync or the next frame is not missed.
    if (left > 0.002) SDL_Delay(static_cast<uint32_t>((left - 0.001) * 1000));
}

double FrameClock::getSeconds() const {
    return static_cast<double>(SDL_GetPerformanceCounter() - _start) / _frequency;
}

} // namespace ht::window
