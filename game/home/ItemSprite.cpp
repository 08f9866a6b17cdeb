#include "game/home/ItemSprite.h"

ItemSprite::~ItemSprite() = default;
bool ItemSprite::init(int kind, int slot) {
    _kind = kind == 0 ? 1 : kind;
    _slot = slot;
    return ht::Sprite::init();
}
ht::Vec2 ItemSprite::getMovePotion() { return ht::Vec2(); }
void ItemSprite::reset(int, int) {}
void ItemSprite::reset2(int, int) {}
void ItemSprite::move(ht::Vec2) {}
void ItemSprite::stop() {}
void ItemSprite::tapAction() {}
void ItemSprite::fadeOut() {}
void ItemSprite::update(float) {}
void ItemSprite::fillFrameNames() {}
