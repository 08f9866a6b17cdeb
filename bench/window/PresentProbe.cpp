// Notes the time of every frame the window shows: preloaded into the window's process, it wraps
// SDL_RenderPresent and writes each call's CLOCK_MONOTONIC time in nanoseconds, one a line, to
// the file named by HONEYTALE_PRESENT_LOG. The window's figures (bench/report/window.py) read it:
// the first presented frame, frames shown while at rest, frame times while animating.

#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>

namespace {
using PresentFn = void (*)(void*);
int logFd = -2;
} // namespace

extern "C" void SDL_RenderPresent(void* renderer) {
    static PresentFn next;
    if (!next) next = reinterpret_cast<PresentFn>(dlsym(RTLD_NEXT, "SDL_RenderPresent"));
    if (logFd == -2) {
        const char* path = std::getenv("HONEYTALE_PRESENT_LOG");
        logFd = path && *path ? open(path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644) : -1;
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
