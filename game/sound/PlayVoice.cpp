#include "game/sound/PlayVoice.h"

#include "game/sound/SoundManager.h"

#include <new>
#include <utility>

PlayVoice* PlayVoice::create(std::string name) {
    auto* action = new (std::nothrow) PlayVoice();
    if (action == nullptr) return nullptr;
    if (!action->initWithName(std::move(name))) {
        delete action;
        return nullptr;
    }
    action->autorelease();
    return action;
}

bool PlayVoice::initWithName(std::string name) {
    _name = std::move(name);
    return true;
}

PlayVoice::~PlayVoice() {}

PlayVoice* PlayVoice::clone() const {
    return create(_name);
}

PlayVoice* PlayVoice::reverse() const {
    return create(_name);
}

void PlayVoice::update(float /*t*/) {
    SoundManager::getInstance()->playVoice(_name);
}
