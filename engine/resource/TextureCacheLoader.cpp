#include "engine/base/Log.h"
#include "engine/resource/Texture2D.h"

namespace ht {

// Placeholder until image decoding lands: every image is missing.
Texture2D* TextureCache::addImage(const std::string& path) {
    if (Texture2D* existing = getTextureForKey(path)) return existing;
    log("texture: cannot load %s: image decoding is not built yet", path.c_str());
    return nullptr;
}

} // namespace ht
