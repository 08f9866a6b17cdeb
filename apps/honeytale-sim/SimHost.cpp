/*
 * Gives the simulator one interface to the desktop host, whether or not the build has it. With the
 * host, each call goes straight to DesktopHost. Without it, install() and reset() do nothing,
 * state() is empty and deliver() returns an error, so callers compile unchanged and ask
 * available() where the difference matters.
 */
#include "SimHost.h"

// The desktop host lives in host/ (library honeytale_host); a build without it still runs every
// other command, and `host …` says what is missing.
#if defined(HONEYTALE_HAS_HOST) && __has_include("host/DesktopHost.h")
#include "host/DesktopHost.h"
#define HONEYTALE_SIM_HOST 1
#endif

namespace ht::sim {

#ifdef HONEYTALE_SIM_HOST

bool SimHost::available() {
    return true;
}
void SimHost::install() {
    DesktopHost::install();
}
void SimHost::reset() {
    DesktopHost::reset();
}
const char* SimHost::usage() {
    return DesktopHost::usage();
}
std::string SimHost::deliver(const std::string& event, const std::vector<std::string>& args) {
    return DesktopHost::deliver(event, args);
}
std::vector<std::string> SimHost::state() {
    return DesktopHost::describe();
}

#else

namespace {
// Lets deliver() tell a real event that this build cannot serve from a misspelt one. Keep it in
// step with the events named in usage().
const char* const kEvents[] = {"social-finished", "review-answer", "home-key",      "app-finished",
                               "movie-start",     "movie-end",     "inter-finished"};
}

bool SimHost::available() {
    return false;
}
void SimHost::install() {}
void SimHost::reset() {}
const char* SimHost::usage() {
    return "social-finished, review-answer N, home-key, app-finished, movie-start ID, movie-end ID RESULT, "
           "inter-finished";
}
std::string SimHost::deliver(const std::string& event, const std::vector<std::string>& /*args*/) {
    for (const char* known : kEvents)
        if (event == known) return event + ": not available: this build has no desktop host (host/)";
    return "unknown host event \"" + event + "\" (one of: " + usage() + ")";
}
std::vector<std::string> SimHost::state() {
    return {};
}

#endif

} // namespace ht::sim
