/*
 * Keeps a counted reference to each frame by name; lookups return a plain pointer that the cache
 * stops protecting once the name is replaced or removeAll runs.
 */
#include "engine/resource/SpriteFrameCache.h"

namespace ht {

SpriteFrameCache* SpriteFrameCache::getInstance() {
    static SpriteFrameCache cache;
    return &cache;
}

void SpriteFrameCache::addSpriteFrame(SpriteFrame* frame, const std::string& name) {
    if (frame) _frames[name] = RefPtr<SpriteFrame>(frame);
}

SpriteFrame* SpriteFrameCache::getSpriteFrameByName(const std::string& name) const {
    auto it = _frames.find(name);
    return it == _frames.end() ? nullptr : it->second.get();
}

// The marks must go with the frames, or addSpriteFramesWithFile would report success without
// reloading them.
void SpriteFrameCache::removeAll() {
    _frames.clear();
    _loadedPlists.clear();
    _sheets.clear();
}

} // namespace ht
