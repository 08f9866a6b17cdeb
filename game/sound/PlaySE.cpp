/*
 * Plays the stored effect when updated and discards its audio id.
 */
#include "game/sound/PlaySE.h"

#include "game/sound/SoundManager.h"

void PlaySE::update(float /*t*/) {
    SoundManager::getInstance()->playSE(getName());
}
