/*
 * Fills the engine's shared services, resets them, and checks that what lived in memory is gone
 * while the saved file is kept. Frames, textures, a registered static method, a looping sound and
 * the open store have to go, and a stored integer has to come back from disk. The read comes last
 * because it needs the store that an earlier check expects to be closed.
 */
#include "engine/audio/AudioEngine.h"
#include "engine/base/Log.h"
#include "engine/base/Ref.h"
#include "engine/jni/JniHelper.h"
#include "engine/resource/EngineServices.h"
#include "engine/resource/FileUtils.h"
#include "engine/resource/SpriteFrameCache.h"
#include "engine/resource/Texture2D.h"
#include "engine/storage/UserDefault.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

TEST(EngineServices, ResetLooksLikeAFreshProcessWithTheSameStoreFile) {
    TempDir dir;
    ht::LogCapture log;
    ht::FileUtils::getInstance()->setAssetRoot(HONEYTALE_FIXTURES "/engine");
    ht::UserDefault::setStorePath(dir.file("save.db"));
    ht::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("sheets/format2.plist");
    ht::UserDefault::getInstance()->setIntegerForKey("A65SX001", 77);
    ht::AudioEngine::play2d("audio/tone.wav", true);
    ht::JniHelper::getRegistry()->registerStaticMethod("t/C", "m", "()V",
                                                       [](const std::vector<ht::JavaValue>&) { return ht::JavaValue(); });

    ht::EngineServices::resetForFreshProcess();

    EXPECT_EQ(ht::SpriteFrameCache::getInstance()->size(), 0u);
    EXPECT_FALSE(ht::SpriteFrameCache::getInstance()->isPlistLoaded("sheets/format2.plist"));
    EXPECT_EQ(ht::TextureCache::getInstance()->size(), 0u);
    EXPECT_FALSE(ht::UserDefault::getInstance()->isOpen());
    EXPECT_FALSE(ht::JniHelper::hasStaticMethod("t/C", "m", "()V"));
    EXPECT_EQ(ht::AudioEngine::getPlayingAudioCount(), 0);
    // An id of 1 shows that the numbering restarts, not merely that the sound stopped.
    EXPECT_EQ(ht::AudioEngine::play2d("audio/tone.wav", true), 1);
    EXPECT_EQ(ht::UserDefault::getInstance()->getIntegerForKey("A65SX001"), 77);

    // The sound and the read above used the services again, so they are reset for later tests.
    ht::EngineServices::resetForFreshProcess();
    ht::AutoreleasePool::getInstance()->clear();
    ht::UserDefault::setStorePath(ht::UserDefault::kInMemory);
}
