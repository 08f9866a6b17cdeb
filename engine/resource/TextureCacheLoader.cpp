#include "engine/base/Log.h"
#include "engine/resource/FileUtils.h"
#include "engine/resource/SdlLibraries.h"
#include "engine/resource/Texture2D.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cstring>

namespace ht {

Texture2D* TextureCache::addImage(const std::string& path) {
    if (Texture2D* existing = getTextureForKey(path)) return existing;
    if (std::string why = FileUtils::getInstance()->fileFault(path); !why.empty()) {
        log("texture: cannot load %s: %s", path.c_str(), why.c_str());
        return nullptr;
    }
    auto full = FileUtils::getInstance()->fullPathFor(path);
    SdlLibraries::image();
    SDL_Surface* loaded = IMG_Load(full->c_str());
    if (!loaded) {
        log("texture: cannot decode %s: %s", path.c_str(), IMG_GetError());
        return nullptr;
    }
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    if (!rgba) {
        log("texture: cannot convert %s to RGBA: %s", path.c_str(), SDL_GetError());
        return nullptr;
    }
    const int w = rgba->w, h = rgba->h;
    std::vector<uint8_t> pixels(static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
    if (SDL_LockSurface(rgba) == 0) {
        const size_t rowBytes = static_cast<size_t>(w) * 4;
        for (int y = 0; y < h; ++y)
            std::memcpy(pixels.data() + static_cast<size_t>(y) * rowBytes,
                        static_cast<const uint8_t*>(rgba->pixels) + static_cast<size_t>(y) * rgba->pitch, rowBytes);
        SDL_UnlockSurface(rgba);
    }
    SDL_FreeSurface(rgba);
    Texture2D* texture = Texture2D::create(path, w, h, std::move(pixels));
    _textures.emplace(path, RefPtr<Texture2D>(texture));
    return texture;
}

} // namespace ht
