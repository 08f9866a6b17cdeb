/*
 * Turns one chapter's script back into pages of plain text that the player leafs through with a
 * single button. init builds the page picture, its label and the button, then calls pageSetup for
 * the first page; each later tap calls pageSetup again. The two share _nextRow, where the next
 * page starts, and _finished, which decides whether a tap turns the page or closes the book.
 * Closing sends kEventBookClosed and then takes the layer off its parent.
 */
#include "game/scenario/BookLayer.h"

#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/event/EventDispatcher.h"
#include "engine/scene/Button.h"
#include "engine/scene/Label.h"
#include "engine/scene/Sprite.h"
#include "game/app/GameEvents.h"
#include "game/app/GameManager.h"
#include "game/app/ModalLayer.h"
#include "game/data/ResoucesManager.h"
#include "game/scenario/SinarioRow.h"
#include "game/sound/SoundManager.h"

namespace {
constexpr int kModalOpacity = 128;
constexpr float kFontSize = 32;
constexpr int kWrapWidth = 14;
constexpr float kLabelX = 90;
constexpr float kLabelTopMargin = 260;
constexpr float kButtonOffsetX = 150;
constexpr float kButtonY = 60;
} // namespace

BookLayer::~BookLayer() {}

bool BookLayer::init() {
    return init(0);
}

// The nodes must exist before the first pageSetup, which finds the label and the button by tag.
// Without the page picture the layer still comes up, with neither text nor button.
bool BookLayer::init(int stage) {
    if (!ht::Layer::init()) return false;
    setCascadeOpacityEnabled(true);

    auto* manager = GameManager::getInstance();
    const ht::Size visible = ht::Director::getInstance()->getVisibleSize();

    if (auto* modal = ModalLayer::create(ht::Vec2::ZERO, kModalOpacity)) addChild(modal, 0, kTagModal);

    const std::string frame = std::string("bg_pop") + (manager->is4inch() ? "_1136.png" : "_960.png");
    if (auto* page = ht::Sprite::createWithSpriteFrameName(frame)) {
        page->setPosition(visible.width / 2, visible.height / 2);
        addChild(page, 0, kTagPage);
        const ht::Size size = page->getContentSize();

        auto* label =
            ht::Label::createWithSystemFont("", manager->fontName(), kFontSize, ht::Size(size.width, 0),
                                            ht::TextHAlignment::LEFT, ht::TextVAlignment::TOP);
        // Anchored at its top left corner, so text of any length starts at the same spot and grows
        // downwards.
        label->setAnchorPoint(ht::Vec2(0, 1));
        label->setPosition(kLabelX, size.height - kLabelTopMargin);
        label->setTextColor(ht::Color4B::BLACK);
        page->addChild(label, 0, kTagLabel);

        auto* button = ht::Button::create("next.png", "", "", ht::Widget::TextureResType::PLIST);
        button->setTouchEnabled(true);
        button->setPosition(ht::Vec2(size.width / 2 + kButtonOffsetX, kButtonY));
        button->addTouchEventListener(
            [this](ht::Ref* sender, ht::Widget::TouchEventType type) { onPageButton(sender, type); });
        page->addChild(button, 0, kTagButton);
    }

    _stage = stage;
    _nextRow = 0;
    _finished = pageSetup();
    return true;
}

// Joins rows from _nextRow on until one has a "next2" text, the script ends or the furthest row is
// reached. With max 10 and "next2" set on rows 3 and 7, the pages are rows 0-3, 4-7 and 8-9; the
// third call returns true. With max 0 the only page is empty and is the last.
bool BookLayer::pageSetup() {
    std::string page;
    const int max = ResoucesManager::getInstance()->getSceneClearIndex(_stage);
    ht::log("start = %d maxindex = %d", _nextRow, max);

    bool scriptEnded = false;
    for (int i = _nextRow; i < max; ++i) {
        SinarioRow row = SinarioRow::read(_stage, i);
        const int disp = row.getInt("disp");
        if (disp == -1) {
            _nextRow = i;
            scriptEnded = true;
            break;
        }
        const std::string text = row.getText("text");
        const bool shown =
            disp != 2 && !SinarioRow::startsWith(text, "effect_") && !SinarioRow::startsWith(text, "bg_ch");
        const std::string next2 = row.getText("next2");
        // A row that is not shown still moves _nextRow on, and its "next2" still ends the page.
        if (shown) page += GameManager::getInstance()->textLineBrake(text, kWrapWidth) + "\n\n";
        _nextRow = i + 1;
        if (!next2.empty()) break;
    }

    auto* pageSprite = getChildByTag(kTagPage);
    if (pageSprite != nullptr) {
        if (auto* label = dynamic_cast<ht::Label*>(pageSprite->getChildByTag(kTagLabel)))
            label->setString(page);
    }
    // A furthest row beyond the script's end (a script shortened since it was reached) would
    // otherwise leave a book that never closes: its end is the last page too.
    if (_nextRow < max && !scriptEnded) return false;

    if (pageSprite != nullptr) {
        if (auto* button = dynamic_cast<ht::Button*>(pageSprite->getChildByTag(kTagButton))) {
            // Only the picture changes here; what a tap does is decided by _finished in
            // onPageButton.
            button->loadTextures("close.png", "", "", ht::Widget::TextureResType::PLIST);
        }
    }
    return true;
}

void BookLayer::close() {
    removeFromParentAndCleanup(true);
}

void BookLayer::onPageButton(ht::Ref* sender, ht::Widget::TouchEventType type) {
    if (type != ht::Widget::TouchEventType::ENDED) return;
    SoundManager::getInstance()->playOpen();
    if (_finished) {
        if (auto* button = dynamic_cast<ht::Button*>(sender)) button->setEnabled(false);
        // The layer may be the last owner of itself once it leaves its parent.
        retain();
        // Sent while the book is still attached to its parent, so listeners run before the layer
        // goes.
        getEventDispatcher()->dispatchCustomEvent(kEventBookClosed);
        close();
        release();
        return;
    }
    _finished = pageSetup();
}
