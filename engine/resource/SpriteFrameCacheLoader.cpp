#include "engine/base/Log.h"
#include "engine/resource/SpriteFrameCache.h"

namespace ht {

// Placeholder until the sheet-list loader lands: reports and loads nothing.
bool SpriteFrameCache::addSpriteFramesWithFile(const std::string& plistPath) {
    log("sprite frames: cannot load %s: sheet loading is not built yet", plistPath.c_str());
    _loadedPlists.insert(plistPath);
    return false;
}

} // namespace ht
