#pragma once
// Small builders shared by the story map, the stage selection and the picture book: buttons from
// sprite-sheet frames that act on touch ended only, and pop-up panels that survive a missing frame.

#include "engine/base/Types.h"
#include "engine/director/Director.h"
#include "engine/scene/Button.h"
#include "engine/scene/Sprite.h"

#include <functional>
#include <string>
#include <utility>

namespace menu_widgets {

/// A button with a sprite-sheet frame (empty pressed and disabled pictures) whose handler runs on
/// touch ended only.
inline ht::Button* frameButton(const std::string& image, std::function<void()> handler) {
    auto* button = ht::Button::create(image, "", "", ht::Widget::TextureResType::PLIST);
    button->setTouchEnabled(true);
    button->addTouchEventListener([handler = std::move(handler)](ht::Ref*, ht::Widget::TouchEventType type) {
        if (type == ht::Widget::TouchEventType::ENDED) handler();
    });
    return button;
}

/// A text-only button (no pictures) whose handler runs on touch ended only.
inline ht::Button* textButton(std::function<void()> handler) {
    auto* button = ht::Button::create();
    button->setTouchEnabled(true);
    button->addTouchEventListener([handler = std::move(handler)](ht::Ref*, ht::Widget::TouchEventType type) {
        if (type == ht::Widget::TouchEventType::ENDED) handler();
    });
    return button;
}

/// The panel frame "<stem>_1136.png" or "<stem>_960.png". When the sheet lacks it (the engine has
/// logged which), a bare node of the visible size takes its place, so that the lists and close
/// buttons on it still work and the player is never shut in.
inline ht::Node* panelSprite(const std::string& stem, bool tall) {
    const std::string frame = stem + (tall ? "_1136.png" : "_960.png");
    if (ht::Sprite* panel = ht::Sprite::createWithSpriteFrameName(frame)) return panel;
    ht::Node* standIn = ht::Node::create();
    standIn->setAnchorPoint(ht::Vec2(0.5f, 0.5f));
    standIn->setContentSize(ht::Director::getInstance()->getVisibleSize());
    return standIn;
}

} // namespace menu_widgets
