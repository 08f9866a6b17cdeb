/*
 * Starts the named BGM when updated; an empty name starts nothing.
 */
#include "game/sound/PlayBGM.h"

#include "game/sound/SoundManager.h"

void PlayBGM::update(float /*t*/) {
    SoundManager::getInstance()->playBGM(getName());
}
