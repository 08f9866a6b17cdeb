#include "game/sound/PlaySE.h"

#include "game/sound/SoundManager.h"

#include <new>
#include <utility>

PlaySE* PlaySE::create(std::string name) {
    auto* action = new (std::nothrow) PlaySE();
    if (action == nullptr) return nullptr;
    if (!action->initWithName(std::move(name))) {
        delete action;
        return nullptr;
    }
    action->autorelease();
    return action;
}

bool PlaySE::initWithName(std::string name) {
    _name = std::move(name);
    return true;
}

PlaySE::~PlaySE() {}

PlaySE* PlaySE::clone() const {
    return create(_name);
}

PlaySE* PlaySE::reverse() const {
    return create(_name);
}

void PlaySE::update(float /*t*/) {
    SoundManager::getInstance()->playSE(_name);
}
