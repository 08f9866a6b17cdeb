/*
 * Starts the stored voice when updated and discards its audio id.
 */
#include "game/sound/PlayVoice.h"

#include "game/sound/SoundManager.h"

void PlayVoice::update(float /*t*/) {
    SoundManager::getInstance()->playVoice(getName());
}
