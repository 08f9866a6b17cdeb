#include "game/sound/SoundManager.h"

#include "engine/action/ActionManager.h"
#include "engine/action/Sequence.h"
#include "engine/audio/AudioEngine.h"
#include "engine/base/Log.h"
#include "engine/base/ProcessReset.h"
#include "engine/director/Director.h"
#include "game/data/ResoucesManager.h"
#include "game/sound/FadeBGM.h"
#include "game/sound/PlayBGM.h"
#include "game/sound/StopBGM.h"

#include <algorithm>

namespace {
SoundManager* s_instance = nullptr;

constexpr const char* kBgmFolder = "sounds/bgm/";
constexpr const char* kSeFolder = "sounds/se/";
constexpr const char* kOpenSe = "se1.mp3";
constexpr const char* kHeartSe = "se2.mp3";
constexpr const char* kItemSe = "se3.mp3";
/// Clearing the BGM always fades over this long, whatever the caller asked for, s.
constexpr float kClearFadeSeconds = 0.5f;

/// Removes the first occurrence of id; true when there was one.
bool eraseFirst(std::vector<int>& ids, int id) {
    auto it = std::find(ids.begin(), ids.end(), id);
    if (it == ids.end()) return false;
    ids.erase(it);
    return true;
}
} // namespace

SoundManager* SoundManager::getInstance() {
    if (s_instance == nullptr) {
        s_instance = new SoundManager();
        s_instance->init();
        ht::ProcessReset::add([] {
            // Fades still running hold the manager as their target; drop them with it.
            s_instance->stopAllActions();
            s_instance->release();
            s_instance = nullptr;
        });
    }
    return s_instance;
}

void SoundManager::watchFinish(int id) {
    ht::AudioEngine::setFinishCallback(id, [](int finished, const std::string& path) {
        if (s_instance != nullptr) s_instance->finishCallBack(finished, path);
    });
}

void SoundManager::playBGM(std::string name) {
    if (name.empty()) return;
    _currentBgmName = name;
    ht::log("PLAYBGM=%s", name.c_str());
    _bgmId = ht::AudioEngine::play2d(kBgmFolder + name, true, ResoucesManager::getInstance()->getBgmVolume());
    watchFinish(_bgmId);
}

void SoundManager::stopBGM() {
    ht::AudioEngine::stop(_bgmId);
}

void SoundManager::stopBGM(float duration) {
    // Added unpaused: the manager is never part of a running scene.
    getActionManager()->addAction(
        ht::Sequence::create(FadeBGM::create(duration, 0.0f), StopBGM::create(), nullptr), this, false);
}

void SoundManager::changeBGM(std::string name, float duration) {
    if (name.empty()) {
        stopBGM(kClearFadeSeconds);
        _currentBgmName.clear();
        return;
    }
    if (name == _currentBgmName) return;
    // Set before the fade, so a second request for the same track during it is ignored.
    _currentBgmName = name;
    if (ht::AudioEngine::getState(_bgmId) == ht::AudioState::PLAYING) {
        getActionManager()->addAction(ht::Sequence::create(FadeBGM::create(duration, 0.0f), StopBGM::create(),
                                                           PlayBGM::create(name), nullptr),
                                      this, false);
        return;
    }
    playBGM(name);
}

void SoundManager::setBgmVolume(float volume) {
    ht::AudioEngine::setVolume(_bgmId, volume);
}

int SoundManager::playSE(std::string name) {
    int id = ht::AudioEngine::play2d(kSeFolder + name, false, ResoucesManager::getInstance()->getSeVolume());
    // A sound that never started never reports its end: listing it would keep it for ever.
    if (id == ht::AudioEngine::INVALID_AUDIO_ID) return id;
    _playingSeIds.push_back(id);
    watchFinish(id);
    return id;
}

void SoundManager::stopSE(int id) {
    ht::AudioEngine::stop(id);
    // A stopped sound reports no end, so it is forgotten here.
    eraseFirst(_playingSeIds, id);
}

void SoundManager::setSeVolume(int id, float volume) {
    ht::AudioEngine::setVolume(id, volume);
}

int SoundManager::playVoice(std::string name) {
    int id =
        ht::AudioEngine::play2d(kSeFolder + name, false, ResoucesManager::getInstance()->getVoiceVolume());
    if (id == ht::AudioEngine::INVALID_AUDIO_ID) return id;
    _playingVoiceIds.push_back(id);
    watchFinish(id);
    return id;
}

void SoundManager::stopVoice(int id) {
    ht::AudioEngine::stop(id);
    eraseFirst(_playingVoiceIds, id);
}

void SoundManager::setVoiceVolume(int id, float volume) {
    ht::AudioEngine::setVolume(id, volume);
}

void SoundManager::finishCallBack(int id, std::string /*path*/) {
    if (id == _bgmId) return;
    eraseFirst(_playingSeIds, id);
    eraseFirst(_playingVoiceIds, id);
}

void SoundManager::sndPause() {
    ht::AudioEngine::pauseAll();
}

void SoundManager::sndResume() {
    ht::AudioEngine::resumeAll();
}

void SoundManager::playOpen() {
    playSE(kOpenSe);
}

void SoundManager::playHeart() {
    playSE(kHeartSe);
}

void SoundManager::playItem() {
    playSE(kItemSe);
}

void SoundManager::preload() {}

void SoundManager::endSound() {
    ht::Director::getInstance()->getActionManager()->removeAllActions();
    ht::AudioEngine::end();
}

int SoundManager::getBgmId() {
    return _bgmId;
}
