#pragma once
// SIGTERM and SIGINT end the window game as closing its window does.

namespace ht::window {

/// Catches SIGTERM and SIGINT (whatever the shell left them as): the first one only marks the
/// request, and the frame loop then closes the game as the window's close button does, so held
/// writes are written or logged as lost. A second one while that runs ends the process at once.
class StopSignals {
  public:
    /// Installs the handlers; call before SDL starts (SDL then keeps its own away).
    static void install();
    /// The signal that asked the game to end, or 0.
    static int requested();
    /// "SIGTERM", "SIGINT" or "signal N".
    static const char* name(int signal);
};

} // namespace ht::window
