#pragma once
// The parts of the small veiled pop-ups (the movie offer, the share offer): a veil that fades in,
// a frame in the middle of the screen that scales in, a close button at its top right, and the
// fade-out that removes the pop-up.

#include "engine/action/CallFunc.h"
#include "engine/action/FadeTo.h"
#include "engine/action/ScaleTo.h"
#include "engine/action/Sequence.h"
#include "engine/director/Director.h"
#include "engine/scene/Button.h"
#include "engine/scene/Sprite.h"
#include "game/app/GameManager.h"
#include "game/app/ModalLayer.h"
#include "game/app/create_func.h"
#include "game/sound/SoundManager.h"

#include <functional>
#include <string>

namespace veiled_popup {

/// A clear ModalLayer that fades in to full over `seconds`, added to `layer` under `tag`; null
/// when it cannot be made.
inline ModalLayer* addVeil(ht::Node* layer, float seconds, int tag) {
    auto* veil = create_func<ModalLayer>::create();
    if (veil == nullptr) return nullptr;
    veil->setOpacity(0);
    layer->addChild(veil, 0, tag);
    veil->runAction(ht::FadeTo::create(seconds, 255));
    return veil;
}

/// The sprite frame `image` in the middle of the screen, added to `layer` under `tag`; null when
/// the sheet lacks it (the sprite has logged which).
inline ht::Sprite* addFrame(ht::Node* layer, const std::string& image, int tag) {
    auto* frame = ht::Sprite::createWithSpriteFrameName(image);
    if (frame == nullptr) return nullptr;
    const ht::Size visible = ht::Director::getInstance()->getVisibleSize();
    frame->setPosition(ht::Vec2(visible.width / 2, visible.height / 2));
    layer->addChild(frame, 0, tag);
    return frame;
}

/// A button with the sprite-sheet frame `image` at `position` (no handler yet).
inline ht::Button* button(const std::string& image, const ht::Vec2& position) {
    auto* made = ht::Button::create(image, "", "", ht::Widget::TextureResType::PLIST);
    made->setPosition(position);
    return made;
}

/// The close button `image`, `inset` points in from the frame's top right corner, added to
/// `frame`. Its first ended touch disables it (a second tap during the closing does nothing),
/// plays the open sound and runs `onClose`.
inline ht::Button* addCloseButton(ht::Node* frame, const std::string& image, float inset,
                                  std::function<void()> onClose) {
    const ht::Size size = frame->getContentSize();
    auto* close = button(image, ht::Vec2(size.width - inset, size.height - inset));
    close->addTouchEventListener(
        [close, onClose = std::move(onClose)](ht::Ref*, ht::Widget::TouchEventType type) {
            if (type != ht::Widget::TouchEventType::ENDED) return;
            close->setEnabled(false);
            SoundManager::getInstance()->playOpen();
            onClose();
        });
    frame->addChild(close);
    return close;
}

/// Scales `frame` in from nothing over `seconds`, its children fading along with it later.
inline void scaleIn(ht::Node* frame, float seconds) {
    GameManager::getInstance()->setCascadeOpacityEnabled(frame, true);
    frame->setScale(0);
    frame->runAction(ht::ScaleTo::create(seconds, 1.0f));
}

/// Fades the veil (child `veilTag`) and the frame (child `frameTag`) of `layer` out over
/// `seconds`, then runs `beforeRemoval` (when set) and removes `layer`. Nothing while it is
/// already closing (the veil runs the action tagged `actionTag`).
inline void fadeOutAndRemove(ht::Node* layer, int veilTag, int frameTag, int actionTag, float seconds,
                             std::function<void()> beforeRemoval = nullptr) {
    if (ht::Node* veil = layer->getChildByTag(veilTag)) {
        if (veil->getActionByTag(actionTag) != nullptr) return; // already closing
        auto* removal = ht::CallFunc::create([layer, beforeRemoval = std::move(beforeRemoval)] {
            if (beforeRemoval) beforeRemoval();
            layer->removeFromParentAndCleanup(true);
        });
        auto* closing = ht::Sequence::create(ht::FadeTo::create(seconds, 0), removal, nullptr);
        closing->setTag(actionTag);
        veil->runAction(closing);
    }
    if (ht::Node* frame = layer->getChildByTag(frameTag)) frame->runAction(ht::FadeTo::create(seconds, 0));
}

} // namespace veiled_popup
