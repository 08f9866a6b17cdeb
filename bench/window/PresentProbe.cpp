// Notes the time of every frame the window shows: preloaded into the window's process, it wraps
// SDL_RenderPresent and writes each call's CLOCK_MONOTONIC time in nanoseconds, one a line, to
// the file named by HONEYTALE_PRESENT_LOG. The window's figures (bench/report/window.py) read it:
// the first presented frame, frames shown while at rest, frame times while animating.
// HONEYTALE_PRESENT_STALL="SECONDS:MS" plants a stall to see the pacing figures catch it: the
// first present at least SECONDS after the first one sleeps MS milliseconds before it shows.

#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>

namespace {
using PresentFn = void (*)(void*);
int logFd = -2;

double seconds() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}
} // namespace

extern "C" void SDL_RenderPresent(void* renderer) {
    static PresentFn next;
    if (!next) next = reinterpret_cast<PresentFn>(dlsym(RTLD_NEXT, "SDL_RenderPresent"));
    if (logFd == -2) {
        const char* path = std::getenv("HONEYTALE_PRESENT_LOG");
        logFd = path && *path ? open(path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644) : -1;
    }
    static double stallAfter = -1, stallMs = 0, firstAt = -1;
    if (firstAt < 0) {
        firstAt = seconds();
        if (const char* stall = std::getenv("HONEYTALE_PRESENT_STALL"))
            if (std::sscanf(stall, "%lf:%lf", &stallAfter, &stallMs) != 2) stallAfter = -1;
    }
    if (stallAfter >= 0 && seconds() - firstAt >= stallAfter) {
        stallAfter = -1;
        const timespec pause{static_cast<time_t>(stallMs / 1000),
                             static_cast<long>(std::fmod(stallMs, 1000.0) * 1e6)};
        nanosleep(&pause, nullptr);
    }
    if (next) next(renderer);
    if (logFd >= 0) {
        timespec now{};
        clock_gettime(CLOCK_MONOTONIC, &now);
        char line[32];
        const int n = std::snprintf(line, sizeof line, "%lld\n",
                                    static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec);
        if (n > 0 && write(logFd, line, static_cast<size_t>(n)) < 0) {
            close(logFd);
            logFd = -1;
        }
    }
}
