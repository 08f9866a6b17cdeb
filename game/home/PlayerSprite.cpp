#include "game/home/PlayerSprite.h"

PlayerSprite::~PlayerSprite() = default;
bool PlayerSprite::init(int character, bool) {
    _character = character;
    return ht::Sprite::init();
}
void PlayerSprite::makeDefautlAnimeName() {}
void PlayerSprite::makeEventAction() {}
void PlayerSprite::reset(int) {}
void PlayerSprite::stop() {}
void PlayerSprite::autoDirection(ht::Vec2) {}
void PlayerSprite::move(ht::Vec2) {}
void PlayerSprite::moveCenter() {}
void PlayerSprite::tapAction(ht::Vec2) {}
void PlayerSprite::update(float) {}
void PlayerSprite::runFrames(const std::vector<int>&, float) {}
