#include "game/device/TweetLayer.h"

#include "engine/action/CallFunc.h"
#include "engine/action/FadeTo.h"
#include "engine/action/ScaleTo.h"
#include "engine/action/Sequence.h"
#include "engine/director/Director.h"
#include "engine/scene/Button.h"
#include "engine/scene/Sprite.h"
#include "game/ads/AdManager.h"
#include "game/app/GameManager.h"
#include "game/app/ModalLayer.h"
#include "game/device/SnsManager.h"
#include "game/sound/SoundManager.h"

namespace {
constexpr float kOpenSeconds = 0.2f;
constexpr float kCloseSeconds = 0.2f;
constexpr float kCloseButtonInset = 16;
constexpr float kTweetButtonY = 90;
constexpr const char* kFrameImage = "tweet_pop.png";
constexpr const char* kCloseImage = "close_button.png";
constexpr const char* kTweetImage = "icon_twitter.png";

ht::Button* makeButton(const char* image, const ht::Vec2& position) {
    auto* button = ht::Button::create(image, "", "", ht::Widget::TextureResType::PLIST);
    button->setPosition(position);
    return button;
}
} // namespace

bool TweetLayer::init() {
    if (!ht::Layer::init()) return false;
    setCascadeOpacityEnabled(true);

    auto* veil = create_func<ModalLayer>::create();
    if (veil == nullptr) return false;
    veil->setOpacity(0);
    addChild(veil, 0, kTagVeil);
    veil->runAction(ht::FadeTo::create(kOpenSeconds, 255));

    auto* frame = ht::Sprite::createWithSpriteFrameName(kFrameImage);
    if (frame == nullptr) return false; // the sprite has logged the missing frame
    const ht::Size visible = ht::Director::getInstance()->getVisibleSize();
    frame->setPosition(ht::Vec2(visible.width / 2, visible.height / 2));
    addChild(frame, 0, kTagFrame);
    const ht::Size frameSize = frame->getContentSize();

    auto* closeButton = makeButton(
        kCloseImage, ht::Vec2(frameSize.width - kCloseButtonInset, frameSize.height - kCloseButtonInset));
    closeButton->addTouchEventListener([this, closeButton](ht::Ref*, ht::Widget::TouchEventType type) {
        if (type != ht::Widget::TouchEventType::ENDED) return;
        // Disabled at once: a second tap during the closing does nothing.
        closeButton->setEnabled(false);
        SoundManager::getInstance()->playOpen();
        close();
    });
    frame->addChild(closeButton);

    auto* tweetButton = makeButton(kTweetImage, ht::Vec2(frameSize.width / 2, kTweetButtonY));
    tweetButton->addTouchEventListener([](ht::Ref*, ht::Widget::TouchEventType type) {
        if (type != ht::Widget::TouchEventType::ENDED) return;
        // Stays enabled: each tap starts another share; only a reported one is rewarded.
        SoundManager::getInstance()->playOpen();
        SnsManager::getInstance()->postTwitter();
    });
    frame->addChild(tweetButton);

    GameManager::getInstance()->setCascadeOpacityEnabled(frame, true);
    frame->setScale(0);
    frame->runAction(ht::ScaleTo::create(kOpenSeconds, 1.0f));
    return true;
}

void TweetLayer::close() {
    if (ht::Node* veil = getChildByTag(kTagVeil)) {
        if (veil->getActionByTag(kActionClose) != nullptr) return; // already closing
        auto* removal = ht::CallFunc::create([this] {
            // The bottom banner is shown again once the pop-up is gone.
            AdManager::getInstance()->adBannerAdHidden(AdManager::kAdNendBottom, true);
            removeFromParentAndCleanup(true);
        });
        auto* closing = ht::Sequence::create(ht::FadeTo::create(kCloseSeconds, 0), removal, nullptr);
        closing->setTag(kActionClose);
        veil->runAction(closing);
    }
    if (ht::Node* frame = getChildByTag(kTagFrame)) frame->runAction(ht::FadeTo::create(kCloseSeconds, 0));
}
