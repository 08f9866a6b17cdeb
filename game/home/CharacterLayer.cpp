/*
 * Holds one character sprite, looked up by tag, and forwards requests to it. init creates the
 * sprite and a kEventItemTap listener that turns the tapped node's position into a target; reset
 * and moveCenter do nothing when the sprite is missing. The listener is retained in init and given
 * back in the destructor.
 */
#include "game/home/CharacterLayer.h"

#include "engine/event/EventCustom.h"
#include "engine/event/EventDispatcher.h"
#include "engine/event/EventListenerCustom.h"
#include "game/app/GameEvents.h"
#include "game/app/RetainedListener.h"
#include "game/data/ResoucesManager.h"
#include "game/home/PlayerSprite.h"

namespace {

/// The current chapter's character; the opening chapter 0 shows chapter 1's.
int currentCharacter() {
    const int scene = ResoucesManager::getInstance()->getSceneNumber();
    return scene == 0 ? 1 : scene;
}

} // namespace

CharacterLayer::~CharacterLayer() {
    releaseListener(getEventDispatcher(), _listener);
}

bool CharacterLayer::init() {
    if (!ht::Layer::init()) return false;
    setCascadeOpacityEnabled(true);
    if (PlayerSprite* player = PlayerSprite::create(currentCharacter(), false)) {
        player->setTag(kTagPlayer);
        addChild(player);
    }
    _listener = getEventDispatcher()->addCustomEventListener(kEventItemTap, [this](ht::EventCustom* event) {
        PlayerSprite* player = getPlayer();
        // The cast is unchecked, so senders of kEventItemTap must pass an ht::Node pointer or
        // null.
        auto* item = static_cast<ht::Node*>(event->getUserData());
        if (player == nullptr || item == nullptr) return;
        const ht::Vec2& at = item->getPosition();
        // An item at (200, 300) gives the target (200, 250).
        player->tapAction(ht::Vec2(at.x, at.y - kTapOffsetY));
    });
    if (_listener != nullptr) _listener->retain();
    return true;
}

void CharacterLayer::reset() {
    if (PlayerSprite* player = getPlayer()) player->reset(currentCharacter());
}

void CharacterLayer::moveCenter() {
    if (PlayerSprite* player = getPlayer()) player->moveCenter();
}

PlayerSprite* CharacterLayer::getPlayer() const {
    return dynamic_cast<PlayerSprite*>(getChildByTag(kTagPlayer));
}
