/*
 * Records the first stop signal in a flag that the program polls through requested(), so the
 * handler itself does no closing work.
 */
#include "StopSignals.h"

#include <csignal>
#include <initializer_list>

namespace ht::window {
namespace {

volatile std::sig_atomic_t s_requested = 0;

extern "C" void onStopSignal(int signal) {
    if (s_requested != 0) {
        // Asked twice: the first close is taking too long for whoever sends them.
        std::signal(signal, SIG_DFL);
        // The signal is blocked while its own handler runs, so the default action ends the process
        // as this handler returns.
        std::raise(signal);
        return;
    }
    s_requested = signal;
}

} // namespace

void StopSignals::install() {
    struct sigaction action {};
    action.sa_handler = onStopSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int signal : {SIGTERM, SIGINT})
        sigaction(signal, &action, nullptr);
}

int StopSignals::requested() {
    return static_cast<int>(s_requested);
}

const char* StopSignals::name(int signal) {
    if (signal == SIGTERM) return "SIGTERM";
    if (signal == SIGINT) return "SIGINT";
    return "a signal";
}

} // namespace ht::window
