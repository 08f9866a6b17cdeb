/*
 * Returns the engine's shared services to their starting state by calling each one's own reset in
 * turn: sprite frames, textures, fonts, key-value store, audio, then Java calls.
 */
#include "engine/resource/EngineServices.h"

#include "engine/audio/AudioEngine.h"
#include "engine/jni/JniHelper.h"
#include "engine/resource/FontMetrics.h"
#include "engine/resource/SpriteFrameCache.h"
#include "engine/resource/Texture2D.h"
#include "engine/storage/UserDefault.h"

namespace ht {

void EngineServices::resetForFreshProcess() {
    SpriteFrameCache::getInstance()->removeAll();
    TextureCache::getInstance()->removeAll();
    FontMetrics::reset();
    UserDefault::getInstance()->close();
    AudioEngine::reset();
    JniHelper::reset();
}

} // namespace ht
