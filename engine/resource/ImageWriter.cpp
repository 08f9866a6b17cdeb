/*
 * Wraps the caller's pixels in an SDL surface without copying them and has SDL_image encode that
 * surface to a file. Both writers share one helper that checks the size and logs its own refusals,
 * so on null they only return false. Once they hold a surface they free it whether or not the
 * write succeeds.
 */
#include "engine/resource/ImageWriter.h"

#include "engine/base/Log.h"
#include "engine/resource/SdlLibraries.h"

#include <SDL.h>
#include <SDL_image.h>

namespace ht {

namespace {
SDL_Surface* surfaceOf(const std::string& path, int width, int height, const std::vector<uint8_t>& rgba) {
    // The sign is tested first, because a negative size cast to size_t would become huge. An image
    // of 2 x 3 pixels must bring exactly 24 bytes, which keeps the encoder inside the vector.
    if (width <= 0 || height <= 0 || rgba.size() != static_cast<size_t>(width) * static_cast<size_t>(height) * 4) {
        log("image: cannot write %s: %d x %d pixels need %lld bytes, got %zu", path.c_str(), width, height,
            static_cast<long long>(width) * height * 4, rgba.size());
        return nullptr;
    }
    SdlLibraries::image();
    // The surface only borrows the pixels; it is freed before they go away.
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint8_t*>(rgba.data()), width, height, 32,
                                                              width * 4, SDL_PIXELFORMAT_RGBA32);
    if (!surface) log("image: cannot write %s: %s", path.c_str(), SDL_GetError());
    return surface;
}
} // namespace

bool ImageWriter::savePng(const std::string& path, int width, int height, const std::vector<uint8_t>& rgba) {
    SDL_Surface* surface = surfaceOf(path, width, height, rgba);
    if (!surface) return false;
    bool ok = IMG_SavePNG(surface, path.c_str()) == 0;
    if (!ok) log("image: cannot write %s: %s", path.c_str(), IMG_GetError());
    SDL_FreeSurface(surface);
    return ok;
}

bool ImageWriter::saveJpeg(const std::string& path, int width, int height, const std::vector<uint8_t>& rgba,
                           int quality) {
    SDL_Surface* surface = surfaceOf(path, width, height, rgba);
    if (!surface) return false;
    // Out-of-range quality is clamped, not refused: 0 becomes 1 and 250 becomes 100.
    bool ok = IMG_SaveJPG(surface, path.c_str(), quality < 1 ? 1 : quality > 100 ? 100 : quality) == 0;
    if (!ok) log("image: cannot write %s: %s", path.c_str(), IMG_GetError());
    SDL_FreeSurface(surface);
    return ok;
}

} // namespace ht
