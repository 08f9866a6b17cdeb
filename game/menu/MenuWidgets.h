#pragma once
// Small builders shared by the story map, the stage selection and the picture book: buttons from
// sprite-sheet frames that act on touch ended only, pop-up panels that survive a missing frame, and
// the list table and close buttons of the "pop_map_bg" panel that the map and the book share.

#include "engine/base/Types.h"
#include "engine/director/Director.h"
#include "engine/scene/Button.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/TableView.h"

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

// --- the "pop_map_bg" list panel, points ------------------------------------------------------
constexpr float kListTableWidth = 614;
constexpr float kListTableHeightTall = 800;
constexpr float kListTableHeightShort = 700;
constexpr float kListTableY = 120;
constexpr float kListCloseTopInset = 32;
constexpr float kListCloseTopRaise = 400;
constexpr float kListCloseBottomOffsetX = 150;
constexpr float kListCloseBottomY = 60;

/// The vertical list table of a list panel, filled top down, added to `panel` under `tag`.
/// `owner` is its data source and delegate.
template <typename Owner> ht::TableView* listTable(ht::Node* panel, Owner* owner, bool tall, int tag) {
    auto* table = ht::TableView::create(
        owner, ht::Size(kListTableWidth, tall ? kListTableHeightTall : kListTableHeightShort));
    table->setDirection(ht::ScrollView::Direction::VERTICAL);
    table->setVerticalFillOrder(ht::TableView::VerticalFillOrder::TOP_DOWN);
    table->setDelegate(owner);
    table->setPosition(0, kListTableY);
    panel->addChild(table, 0, tag);
    return table;
}

/// The two close buttons of a list panel: "close_button.png" at its top right and "close.png"
/// below it, both running `onClose`, added to `panel` under `tagTop` and `tagBottom`.
inline void listCloseButtons(ht::Node* panel, const std::function<void()>& onClose, int tagTop,
                             int tagBottom) {
    const ht::Size visible = ht::Director::getInstance()->getVisibleSize();
    const ht::Size panelSize = panel->getContentSize();
    auto* closeTop = frameButton("close_button.png", onClose);
    closeTop->setPosition(
        ht::Vec2(panelSize.width - kListCloseTopInset, panelSize.height / 2 + kListCloseTopRaise));
    panel->addChild(closeTop, 0, tagTop);
    auto* closeBottom = frameButton("close.png", onClose);
    closeBottom->setPosition(ht::Vec2(visible.width / 2 + kListCloseBottomOffsetX, kListCloseBottomY));
    panel->addChild(closeBottom, 0, tagBottom);
}

/// Unhooks the list table (child `tableTag` of the child `panelTag` of `layer`) from its owner.
/// For the owner's destructor: the table outlives that part of the object by a moment (the base
/// layer releases it) and must not call back into a half-destroyed delegate.
inline void detachListTable(ht::Node* layer, int panelTag, int tableTag) {
    ht::Node* panel = layer->getChildByTag(panelTag);
    if (panel == nullptr) return;
    if (auto* table = dynamic_cast<ht::TableView*>(panel->getChildByTag(tableTag))) {
        table->setDelegate(nullptr);
        table->setDataSource(nullptr);
    }
}

} // namespace menu_widgets
