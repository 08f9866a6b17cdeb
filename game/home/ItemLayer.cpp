/*
 * Creates one tagged sprite per slot and resets or fades them as a group, while each sprite times
 * itself by its slot's stored ready time.
 */
#include "game/home/ItemLayer.h"

#include "game/app/GameManager.h"
#include "game/data/ResoucesManager.h"
#include "game/home/ItemSprite.h"

bool ItemLayer::init() {
    if (!ht::Layer::init()) return false;
    setCascadeOpacityEnabled(true);
    ResoucesManager* rm = ResoucesManager::getInstance();
    const int count = rm->getItemMax();
    const int scene = rm->getSceneNumber();
    for (int i = 0; i < count; ++i) {
        ItemSprite* item = ItemSprite::create(scene, i);
        // A failed slot leaves a gap; later items keep their own slot's tag.
        if (item == nullptr) continue;
        item->setTag(kTagFirstItem + i);
        addChild(item);
    }
    return true;
}

void ItemLayer::resetAll() {
    ResoucesManager* rm = ResoucesManager::getInstance();
    const int64_t now = GameManager::getInstance()->nowTimeSec();
    const int count = rm->getItemMax();
    const int scene = rm->getSceneNumber();
    for (int i = 0; i < count; ++i) {
        if (auto* item = dynamic_cast<ItemSprite*>(getChildByTag(kTagFirstItem + i))) {
            item->reset2(scene, item->getCharaIndex());
        }
        // With now at 500, a waiting item appears at 501, since ItemSprite::update() needs a later
        // second.
        rm->setItemResultTime(i, now);
    }
}

void ItemLayer::fadeOut() {
    for (ht::Node* child : getChildren()) {
        // This also ends the wait of hidden items, so a ready time passing no longer shows them.
        if (auto* item = dynamic_cast<ItemSprite*>(child)) item->fadeOut();
    }
}
