#include "engine/resource/SdlLibraries.h"

#include "engine/base/Log.h"

#include <SDL_image.h>
#include <SDL_ttf.h>

namespace ht {

bool SdlLibraries::image() {
    static bool ready = [] {
        int wanted = IMG_INIT_PNG | IMG_INIT_JPG;
        int got = IMG_Init(wanted);
        // PNG and JPEG may be built into SDL_image itself; a missing plug-in shows when decoding.
        if ((got & wanted) != wanted) log("texture: SDL_image started without all decoders: %s", IMG_GetError());
        return true;
    }();
    return ready;
}

bool SdlLibraries::ttf() {
    static bool ready = [] {
        if (TTF_WasInit() || TTF_Init() == 0) return true;
        log("font: SDL_ttf cannot start (%s); text is measured by estimate", TTF_GetError());
        return false;
    }();
    return ready;
}

} // namespace ht
