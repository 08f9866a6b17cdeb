#pragma once
// The GL library and Mesa's driver loaded on a helper thread while the process starts.

#include <string>

namespace ht::window {

/// Linking Mesa's driver into the process (its LLVM included) is the largest single piece of the
/// renderer's creation under software GL: some 20 ms of relocations. Started first thing in
/// main, a helper thread does that dlopen() while the main thread connects to the display, so
/// the renderer finds the libraries in place. Only libraries are loaded: no GL or SDL call is
/// made there and nothing waits for the thread; where the driver cannot be known before the
/// display is asked (a GPU's), nothing is loaded ahead.
class GlDriverPreload {
  public:
    /// Starts the helper (once; a no-op off Linux and in the browser).
    static void start();

    /// The driver file worth loading ahead for this environment, "" for none: Mesa's software
    /// driver when software GL is asked for (LIBGL_ALWAYS_SOFTWARE) or the driver Mesa is told
    /// to load (MESA_LOADER_DRIVER_OVERRIDE), in the first folder of LIBGL_DRIVERS_PATH or else
    /// the "dri" folder beside `glxFolder` (where Mesa's GLX library is). Not when SDL is told
    /// to use another video driver than X11 or another renderer than OpenGL. `getenv` is the
    /// environment (a test's own).
    static std::string driverFile(const std::string& glxFolder, const char* (*getenv)(const char*));
};

} // namespace ht::window
