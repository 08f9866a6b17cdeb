/*
 * Fades the BGM by writing an interpolated volume through SoundManager on each update. The start
 * volume is sampled in startWithTarget, so that must run before the first update.
 */
#include "game/sound/FadeBGM.h"

#include "engine/audio/AudioEngine.h"
#include "game/sound/SoundManager.h"

#include <new>

FadeBGM* FadeBGM::create(float duration, float volume) {
    auto* action = new (std::nothrow) FadeBGM();
    if (action == nullptr) return nullptr;
    if (!action->initWithDuration(duration, volume)) {
        delete action;
        return nullptr;
    }
    action->autorelease();
    return action;
}

bool FadeBGM::initWithDuration(float duration, float volume) {
    if (!ht::ActionInterval::initWithDuration(duration)) return false;
    _targetVolume = volume;
    return true;
}

FadeBGM::~FadeBGM() {}

// The sampled start volume is not carried over; the copy takes its own when it starts.
FadeBGM* FadeBGM::clone() const {
    return create(getDuration(), _targetVolume);
}

FadeBGM* FadeBGM::reverse() const {
    return create(getDuration(), _targetVolume);
}

void FadeBGM::startWithTarget(ht::Node* target) {
    ht::ActionInterval::startWithTarget(target);
    // Read from the audio engine, so a fade that overtakes another starts where that one got to.
    _startVolume = ht::AudioEngine::getVolume(SoundManager::getInstance()->getBgmId());
}

// From 0.8 towards 0.0, t = 0.25 gives 0.8 - 0.8 * 0.25 = 0.6. Without a target no volume is
// written.
void FadeBGM::update(float t) {
    if (_target == nullptr) return;
    SoundManager::getInstance()->setBgmVolume(_startVolume + (_targetVolume - _startVolume) * t);
}
