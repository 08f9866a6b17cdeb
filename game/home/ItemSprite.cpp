#include "game/home/ItemSprite.h"

#include "engine/action/Actions.h"
#include "engine/director/Director.h"
#include "engine/event/EventDispatcher.h"
#include "engine/event/EventListenerTouchOneByOne.h"
#include "engine/event/Touch.h"
#include "game/app/GameEvents.h"
#include "game/app/GameManager.h"
#include "game/app/RetainedListener.h"
#include "game/data/ResoucesManager.h"
#include "game/data/StorageManager.h"
#include "game/sound/SoundManager.h"

#include <cmath>

namespace {

/// Seconds of the fade-in when a slot becomes ready.
constexpr float kFadeInSeconds = 0.2f;
/// Seconds a hop lasts, whatever its length.
constexpr float kHopSeconds = 1.0f;
/// Seconds each of the two frames shows while hopping.
constexpr float kFrameSeconds = 0.5f;
/// Seconds from the tap to the item's disappearance (the character arrives first).
constexpr float kCollectSeconds = 0.3f;
/// Seconds of the fade-out the story asks for.
constexpr float kFadeOutSeconds = 0.3f;

} // namespace

ItemSprite::~ItemSprite() {
    releaseListener(getEventDispatcher(), _touchListener);
}

bool ItemSprite::init(int kind, int slot) {
    _kind = kind == 0 ? 1 : kind;
    _slot = slot;
    fillFrameNames();
    _status = kStatusWait;
    // A missing frame has been reported by the frame cache; the item still takes its slot.
    if (!initWithSpriteFrameName(_frameA) && !ht::Sprite::init()) return false;
    setVisible(false);
    setPosition(getMovePotion());

    _touchListener = ht::EventListenerTouchOneByOne::create();
    _touchListener->retain();
    _touchListener->setSwallowTouches(true);
    _touchListener->onTouchBegan = [this](ht::Touch* touch, ht::Event*) {
        const ht::Vec2 p = convertTouchToNodeSpace(touch);
        const ht::Size& size = getContentSize();
        if (!ht::Rect(0, 0, size.width, size.height).containsPoint(p)) return false;
        if (_status != kStatusRest && _status != kStatusHop) return false;
        // A listener may take the home scene apart (an ending frees its layers): keep this item
        // alive until the touch has been handled.
        retain();
        // The collection is one commit: the slot's ready time, the experience, the count and the
        // story step they lead to. A process killed in the collection's 0.3 s must not find the
        // item ready again, nor keep the experience without the ready time.
        StorageManager::Batch collection;
        ResoucesManager* rm = ResoucesManager::getInstance();
        rm->setItemResultTime(_slot, GameManager::getInstance()->nowTimeSec() + rm->getItemTime());
        getEventDispatcher()->dispatchCustomEvent(kEventItemTap, this);
        // The story may have ended within the event and taken the home scene's layers down: an
        // item no longer in the scene starts nothing (an action would keep it alive for ever).
        if (isRunning()) tapAction();
        autorelease();
        return true;
    };
    getEventDispatcher()->addEventListenerWithSceneGraphPriority(_touchListener, this);
    scheduleUpdate();
    return true;
}

void ItemSprite::fillFrameNames() {
    ResoucesManager* rm = ResoucesManager::getInstance();
    _frameA = rm->getItemAnimeFileName(_kind, 4);
    _frameB = rm->getItemAnimeFileName(_kind, 5);
}

ht::Vec2 ItemSprite::getMovePotion() {
    GameManager* gm = GameManager::getInstance();
    const ht::Size visible = ht::Director::getInstance()->getVisibleSize();
    const int x = gm->getRand(100, static_cast<int>(visible.width - 100));
    const int y = gm->getRand(350, static_cast<int>(visible.height - 400));
    return ht::Vec2(static_cast<float>(x), static_cast<float>(y));
}

void ItemSprite::reset(int kind, int /*slot*/) {
    stopAllActions();
    _status = kStatusWait;
    setVisible(false);
    setOpacity(0);
    if (kind == 0) kind = 1;
    if (kind != _kind) {
        _kind = kind;
        fillFrameNames();
        setSpriteFrame(_frameA);
    }
}

void ItemSprite::reset2(int kind, int slot) {
    if (_status == kStatusWait || _status == kStatusFadeOut) reset(kind, slot);
}

void ItemSprite::move(ht::Vec2 target) {
    _status = kStatusHop;
    setOpacity(255);
    ht::Animation* animation = ht::Animation::create();
    animation->addSpriteFrameWithName(_frameA);
    animation->addSpriteFrameWithName(_frameB);
    animation->setDelayPerUnit(kFrameSeconds);
    runAction(ht::RepeatForever::create(ht::Animate::create(animation)));
    runAction(ht::Sequence::create(ht::MoveTo::create(kHopSeconds, target),
                                   ht::CallFunc::create([this] { stop(); }), nullptr));
}

void ItemSprite::stop() {
    stopAllActions();
    _status = kStatusRest;
}

void ItemSprite::tapAction() {
    stopAllActions();
    _status = kStatusTapped;
    runAction(ht::Sequence::create(ht::DelayTime::create(kCollectSeconds), ht::CallFunc::create([this] {
                                       SoundManager::getInstance()->playItem();
                                       _status = kStatusWait;
                                       setVisible(false);
                                       reset(_kind, _slot);
                                   }),
                                   nullptr));
}

void ItemSprite::fadeOut() {
    stopAllActions();
    _status = kStatusFadeOut;
    runAction(ht::FadeTo::create(kFadeOutSeconds, 0));
}

void ItemSprite::update(float /*dt*/) {
    switch (_status) {
    case kStatusWait: {
        setVisible(false);
        const int64_t now = GameManager::getInstance()->nowTimeSec();
        // Strictly later: an item ready at this very second appears at the next one.
        if (now > ResoucesManager::getInstance()->getItemResultTime(_slot)) {
            _status = kStatusRest;
            setVisible(true);
            setOpacity(0);
            runAction(ht::FadeIn::create(kFadeInSeconds));
        }
        break;
    }
    case kStatusRest: {
        setVisible(true);
        const int64_t now = GameManager::getInstance()->nowTimeSec();
        // Neighbouring slots hop two seconds apart.
        const int hopSecond = (_slot % 2 == 0) ? 2 : 0;
        if (now % 4 != hopSecond) break;
        GameManager* gm = GameManager::getInstance();
        const ht::Vec2 target = getMovePotion();
        const ht::Vec2 position = getPosition();
        const float radians = std::atan2(target.y - position.y, target.x - position.x);
        const double angle = static_cast<double>(radians * 360.0f / (2.0f * static_cast<float>(M_PI)));
        const int distance = gm->getRand(20, 200);
        const ht::Vec2 step = gm->getAngle2Vec2(angle, distance);
        stop();
        move(position + step);
        break;
    }
    case kStatusHop:
    case kStatusTapped:
    case kStatusFadeOut:
        break;
    }
}
