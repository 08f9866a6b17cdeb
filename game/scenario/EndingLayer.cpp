/*
 * Runs the ending screen on one timed sequence: the picture fades in, stays for a while, and then
 * reveal resets the progress and adds the return button. Until then no button exists, and the
 * invisible modal layer takes the touches. The button's handler fades the music, records that an
 * ending was seen and hands over to the title through GameManager.
 */
#include "game/scenario/EndingLayer.h"

#include "engine/action/Actions.h"
#include "engine/base/Log.h"
#include "engine/scene/Button.h"
#include "game/ads/AdManager.h"
#include "game/app/GameManager.h"
#include "game/app/ModalLayer.h"
#include "game/data/ResoucesManager.h"
#include "game/data/StorageManager.h"
#include "game/scenario/BackgroundLayer.h"
#include "game/sound/SoundManager.h"

namespace {
// The fade and the hold add up to 1 + 5 = 6 s, the value kRevealDelay announces; change them
// together.
constexpr float kFadeInSeconds = 1.0f;
constexpr float kHoldSeconds = 5.0f;
constexpr float kButtonOffsetX = 180;
constexpr float kButtonY = 60;
constexpr float kMusicFadeSeconds = 0.3f;
} // namespace

EndingLayer::~EndingLayer() {}

bool EndingLayer::init() {
    return init("end1");
}

bool EndingLayer::init(std::string name) {
    if (!ht::Layer::init()) return false;
    setCascadeOpacityEnabled(true);

    auto* ads = AdManager::getInstance();
    // The second argument means "visible" in SinarioLayer's showBanners, so false takes the banner
    // away.
    ads->adBannerAdHidden(AdManager::kAdNendBottom, false);
    ads->adBannerAdHidden(AdManager::kAdNendNativeC, false);
    ads->adBannerAdHidden(AdManager::kAdImobileNative, false);

    // Invisible, but it keeps every touch from the freed home scene below.
    auto* modal = create_func<ModalLayer>::create(ht::Vec2::ZERO, 255);
    if (modal != nullptr) {
        modal->setOpacity(0);
        addChild(modal, 0, kTagModal);
    }
    auto* picture = create_func<BackgroundLayer>::create(name);
    if (picture == nullptr) return true; // cannot happen short of memory; the screen stays dark
    if (picture->getChildByTag(BackgroundLayer::kTagPicture) == nullptr) {
        ht::log("content error: ending picture \"%s\" missing; the ending goes on without it",
                BackgroundLayer::fileNameFor(name, false).c_str());
    }
    picture->setOpacity(0);
    addChild(picture, 0, kTagPicture);

    // The layer runs the sequence, and TargetedAction applies just the fade to the picture; reveal
    // is therefore called on the layer's own timeline.
    runAction(ht::Sequence::create(ht::TargetedAction::create(picture, ht::FadeIn::create(kFadeInSeconds)),
                                   ht::DelayTime::create(kHoldSeconds),
                                   ht::CallFunc::create([this] { reveal(); }), nullptr));
    return true;
}

void EndingLayer::reveal() {
    // The story starts over as soon as the button is offered: closing the app from here on
    // already lands in the first chapter.
    GameManager::getInstance()->resetGame(1);

    auto* picture = getChildByTag(kTagPicture);
    if (picture == nullptr) return;
    auto* button = ht::Button::create("next.png", "", "", ht::Widget::TextureResType::PLIST);
    button->setTouchEnabled(true);
    button->setPosition(ht::Vec2(picture->getContentSize().width / 2 + kButtonOffsetX, kButtonY));
    button->addTouchEventListener(
        [this](ht::Ref* sender, ht::Widget::TouchEventType type) { onReturnButton(sender, type); });
    // As a child of the picture the button is placed in the picture's coordinates; it arrives
    // after the fade, at full opacity.
    picture->addChild(button, 0, kTagButton);
}

void EndingLayer::onReturnButton(ht::Ref* /*sender*/, ht::Widget::TouchEventType type) {
    if (type != ht::Widget::TouchEventType::ENDED) return;
    auto* sound = SoundManager::getInstance();
    sound->playOpen();
    sound->stopBGM(kMusicFadeSeconds);
    // The batch stays open to the end of the handler, so the flag and the scene change fall within
    // one storage step.
    StorageManager::Batch step;
    ResoucesManager::getInstance()->setFlagEndingFirst(1);
    auto* manager = GameManager::getInstance();
    manager->setPrevScene(kSceneStepGame);
    manager->setNextScene(kSceneStepTitleSkip);
    manager->nextScene(kTransitionCrossFade);
}
