#include "game/ads/AdfPluginLumox.h"

#include "engine/base/Log.h"
#include "engine/base/ProcessReset.h"
#include "game/ads/AdfModulePlugin.h"
#include "game/sound/SoundManager.h"

namespace {
AdfPluginLumox* s_instance = nullptr;
constexpr float kSilent = 0.0f;
constexpr float kFull = 1.0f;
} // namespace

AdfPluginLumox* AdfPluginLumox::getInstance() {
    if (s_instance == nullptr) {
        s_instance = new AdfPluginLumox();
        ht::ProcessReset::add([] {
            s_instance->release();
            s_instance = nullptr;
        });
    }
    return s_instance;
}

void AdfPluginLumox::showMovie(const char* appId, Callback callback) {
    _callback = std::move(callback);
    AdfModulePlugin::showMovie(appId);
}

void AdfPluginLumox::startMovie(const char*) {
    SoundManager::getInstance()->setBgmVolume(kSilent);
}

void AdfPluginLumox::endMovie(const char* appId, int result) {
    // Full volume, not the saved one: the music comes back as the video network leaves it.
    SoundManager::getInstance()->setBgmVolume(kFull);
    // Held for the call: the callback may close the pop-up that asked for the video, and a
    // fresh process may be started from inside it.
    // One reward per video shown: the callback is taken by the first end report, so a repeated
    // or unasked-for one finds none.
    Callback callback = std::move(_callback);
    _callback = nullptr;
    if (!callback) {
        ht::log("video end reported (%s, result %d), but no video was asked for: no reward",
                appId ? appId : "", result);
        return;
    }
    retain();
    callback(this, result);
    release();
}
