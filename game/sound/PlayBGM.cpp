#include "game/sound/PlayBGM.h"

#include "game/sound/SoundManager.h"

#include <new>
#include <utility>

PlayBGM* PlayBGM::create(std::string name) {
    auto* action = new (std::nothrow) PlayBGM();
    if (action == nullptr) return nullptr;
    if (!action->initWithName(std::move(name))) {
        delete action;
        return nullptr;
    }
    action->autorelease();
    return action;
}

bool PlayBGM::initWithName(std::string name) {
    _name = std::move(name);
    return true;
}

PlayBGM::~PlayBGM() {}

PlayBGM* PlayBGM::clone() const {
    return create(_name);
}

PlayBGM* PlayBGM::reverse() const {
    return create(_name);
}

void PlayBGM::update(float /*t*/) {
    SoundManager::getInstance()->playBGM(_name);
}
