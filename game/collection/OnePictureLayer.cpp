/*
 * Shows one picture on a panel above a dimming ModalLayer. init() builds the veil, the panel, the
 * picture and the close button, then lets the panel spring up from a tiny scale. A tap on the
 * button sets _busy and calls close(), which shrinks the panel and, once that has ended,
 * dispatches kEventPictureClosed and removes the viewer. ResultLayer waits for that event before
 * it takes taps again.
 */
#include "game/collection/OnePictureLayer.h"

#include "engine/action/Actions.h"
#include "engine/director/Director.h"
#include "engine/event/EventDispatcher.h"
#include "engine/scene/Sprite.h"
#include "game/app/GameEvents.h"
#include "game/app/GameManager.h"
#include "game/app/ModalLayer.h"
#include "game/menu/MenuWidgets.h"
#include "game/sound/SoundManager.h"

#include <cstdio>

namespace {
constexpr float kPopInSeconds = 0.3f;
constexpr float kSmallScale = 0.01f;
constexpr float kCloseSeconds = 0.3f;

constexpr const char* kPanelStem = "pop_map_bg";
constexpr const char* kPictureDir = "images/effect/";
constexpr const char* kCloseImage = "close.png";

constexpr float kPictureYTall = 560;
constexpr float kPictureYShort = 500;
constexpr float kCloseOffsetX = 150;
constexpr float kCloseY = 60;

/// Pictures from this number on (the ending pictures) are drawn larger and show smaller.
constexpr int kFirstLargePicture = 17;
constexpr float kScaleRegular = 0.8f;
constexpr float kScaleLargeTall = 0.7f;
constexpr float kScaleLargeShort = 0.5f;
} // namespace

// Picture 17 gives "images/effect/effect_illust_17.png", which fits well inside the 64 bytes.
std::string OnePictureLayer::pictureFile(int picture) {
    char name[64];
    std::snprintf(name, sizeof name, "%seffect_illust_%d.png", kPictureDir, picture);
    return name;
}

// Picture 16 shows at 0.8 on either screen, picture 17 at 0.7 on a tall one and 0.5 on a shorter
// one.
float OnePictureLayer::pictureScale(int picture, bool tall) {
    if (picture < kFirstLargePicture) return kScaleRegular;
    return tall ? kScaleLargeTall : kScaleLargeShort;
}

OnePictureLayer::~OnePictureLayer() {}

bool OnePictureLayer::init() {
    return init(1);
}

bool OnePictureLayer::init(int picture) {
    if (!ht::Layer::init()) return false;
    _busy = false;

    const bool tall = GameManager::getInstance()->is4inch();
    const ht::Size visible = ht::Director::getInstance()->getVisibleSize();

    // Added before the panel at the same order 0, so it lies under the panel and the close button
    // gets its touches first.
    if (auto* modal = create_func<ModalLayer>::create()) addChild(modal, 0, kTagModal);

    ht::Node* panel = menu_widgets::panelSprite(kPanelStem, tall);
    panel->setPosition(visible.width / 2, visible.height / 2);
    addChild(panel, 0, kTagPanel);
    const ht::Size panelSize = panel->getContentSize();

    // When no sprite can be made the panel stays without a picture, but it can still be closed.
    if (auto* image = ht::Sprite::create(pictureFile(picture))) {
        image->setAnchorPoint(ht::Vec2(0.5f, 0.5f));
        image->setPosition(panelSize.width / 2, tall ? kPictureYTall : kPictureYShort);
        image->setScale(pictureScale(picture, tall));
        panel->addChild(image, 0, kTagPicture);
    }

    auto* close = menu_widgets::frameButton(kCloseImage, [this] {
        // Locks on the first tap: a second one during the shrinking would start another closing
        // sequence and dispatch the event twice.
        if (_busy) return;
        _busy = true;
        SoundManager::getInstance()->playOpen();
        // The local button `close` hides the method of that name, hence the explicit this.
        this->close();
    });
    close->setPosition(ht::Vec2(visible.width / 2 + kCloseOffsetX, kCloseY));
    panel->addChild(close, 0, kTagClose);

    // Starts almost invisible; the back easing carries the panel a little past full size before it
    // settles at 1.0.
    panel->setScale(kSmallScale);
    panel->runAction(
        ht::Sequence::create(ht::EaseBackOut::create(ht::ScaleTo::create(kPopInSeconds, 1.0f)), nullptr));
    return true;
}

void OnePictureLayer::close() {
    ht::Node* panel = getChildByTag(kTagPanel);
    if (panel == nullptr) return;
    panel->runAction(ht::Sequence::create(ht::ScaleTo::create(kCloseSeconds, kSmallScale),
                                          ht::CallFunc::create([this] {
                                              // The viewer may be its own last owner once it leaves.
                                              retain();
                                              // Sent while the viewer is still attached, so the
                                              // listeners have run before it leaves the tree.
                                              getEventDispatcher()->dispatchCustomEvent(kEventPictureClosed);
                                              removeFromParentAndCleanup(true);
                                              // Balances the retain() above but puts the release
                                              // off to the autorelease pool, so the object
                                              // outlives this callback.
                                              autorelease();
                                          }),
                                          nullptr));
}
