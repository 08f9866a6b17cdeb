#include "game/home/CharacterLayer.h"

#include "game/home/PlayerSprite.h"

CharacterLayer::~CharacterLayer() = default;
bool CharacterLayer::init() { return ht::Layer::init(); }
void CharacterLayer::reset() {}
void CharacterLayer::moveCenter() {}
PlayerSprite* CharacterLayer::getPlayer() const { return dynamic_cast<PlayerSprite*>(getChildByTag(kTagPlayer)); }
