/*
 * Stops whichever BGM is current when the action runs, so in a sequence it must come before a
 * PlayBGM, which replaces that id.
 */
#include "game/sound/StopBGM.h"

#include "game/sound/SoundManager.h"

#include <new>

StopBGM* StopBGM::create() {
    auto* action = new (std::nothrow) StopBGM();
    if (action == nullptr) return nullptr;
    action->autorelease();
    return action;
}

StopBGM::~StopBGM() {}

StopBGM* StopBGM::clone() const {
    return create();
}

StopBGM* StopBGM::reverse() const {
    return create();
}

void StopBGM::update(float /*t*/) {
    SoundManager::getInstance()->stopBGM();
}
