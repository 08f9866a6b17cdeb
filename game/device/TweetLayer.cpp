/*
 * Assembles a pop-up from the veiled_popup helpers: init adds the veil, then the frame with its
 * close and tweet buttons, and starts the opening scale. The tweet button hands over to SnsManager
 * and leaves the pop-up open; close finds veil and frame by their tags, fades them out and then
 * brings back the bottom banner.
 */
#include "game/device/TweetLayer.h"

#include "engine/scene/Button.h"
#include "engine/scene/Sprite.h"
#include "game/ads/AdManager.h"
#include "game/app/GameManager.h"
#include "game/app/VeiledPopup.h"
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
} // namespace

bool TweetLayer::init() {
    if (!ht::Layer::init()) return false;
    setCascadeOpacityEnabled(true);

    if (veiled_popup::addVeil(this, kOpenSeconds, kTagVeil) == nullptr) return false;
    ht::Sprite* frame = veiled_popup::addFrame(this, kFrameImage, kTagFrame);
    if (frame == nullptr) return false; // the sprite has logged the missing frame
    veiled_popup::addCloseButton(frame, kCloseImage, kCloseButtonInset, [this] { close(); });

    // The position is in the frame's own space, so half the frame's width centres the button.
    auto* tweetButton =
        veiled_popup::button(kTweetImage, ht::Vec2(frame->getContentSize().width / 2, kTweetButtonY));
    tweetButton->addTouchEventListener([](ht::Ref*, ht::Widget::TouchEventType type) {
        // The listener is also called for the other touch phases; acting on ENDED alone gives one
        // share per completed tap.
        if (type != ht::Widget::TouchEventType::ENDED) return;
        // Stays enabled: each tap starts another share; only a reported one is rewarded.
        SoundManager::getInstance()->playOpen();
        SnsManager::getInstance()->postTwitter();
    });
    frame->addChild(tweetButton);

    veiled_popup::scaleIn(frame, kOpenSeconds);
    return true;
}

void TweetLayer::close() {
    // The bottom banner is shown again once the pop-up is gone.
    veiled_popup::fadeOutAndRemove(this, kTagVeil, kTagFrame, kActionClose, kCloseSeconds, [] {
        AdManager::getInstance()->adBannerAdHidden(AdManager::kAdNendBottom, true);
    });
}
