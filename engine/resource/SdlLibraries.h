#pragma once
// Brings up the SDL libraries the resource loaders use, once, without any video subsystem.

namespace ht {

/// Lazy, idempotent start of SDL_image and SDL_ttf (no display needed).
class SdlLibraries {
public:
    /// True when SDL_image is ready (it decodes without SDL_Init).
    static bool image();
    /// True when SDL_ttf is ready; logs once when it is not.
    static bool ttf();
};

} // namespace ht
