#include "game/ads/MoviePopLayer.h"

#include "engine/action/CallFunc.h"
#include "engine/action/FadeTo.h"
#include "engine/action/ScaleTo.h"
#include "engine/action/Sequence.h"
#include "engine/director/Director.h"
#include "engine/event/EventDispatcher.h"
#include "engine/scene/Button.h"
#include "engine/scene/Sprite.h"
#include "game/ads/AdManager.h"
#include "game/ads/AdSettings.h"
#include "game/ads/AdfPluginLumox.h"
#include "game/app/GameEvents.h"
#include "game/app/GameManager.h"
#include "game/app/ModalLayer.h"
#include "game/sound/SoundManager.h"

namespace {
constexpr float kOpenSeconds = 0.2f;
constexpr float kCloseSeconds = 0.2f;
constexpr float kCloseButtonInset = 16;
constexpr float kWatchButtonY = 90;
constexpr const char* kPopupImage = "movie_pop.png";
constexpr const char* kCloseImage = "close_button.png";
constexpr const char* kWatchImage = "btn_movie.png";

ht::Button* makeButton(const char* image, const ht::Vec2& position) {
    auto* button = ht::Button::create(image, "", "", ht::Widget::TextureResType::PLIST);
    button->setPosition(position);
    return button;
}
} // namespace

MoviePopLayer::~MoviePopLayer() {
    if (_self) *_self = nullptr;
}

bool MoviePopLayer::init() {
    if (!ht::Layer::init()) return false;
    setCascadeOpacityEnabled(true);
    _self = std::make_shared<MoviePopLayer*>(this);

    auto* veil = create_func<ModalLayer>::create();
    if (veil == nullptr) return false;
    veil->setOpacity(0);
    addChild(veil, 0, kTagVeil);
    veil->runAction(ht::FadeTo::create(kOpenSeconds, 255));

    auto* popup = ht::Sprite::createWithSpriteFrameName(kPopupImage);
    if (popup == nullptr) return false; // the sprite has logged the missing frame
    const ht::Size visible = ht::Director::getInstance()->getVisibleSize();
    popup->setPosition(ht::Vec2(visible.width / 2, visible.height / 2));
    addChild(popup, 0, kTagPopup);
    const ht::Size size = popup->getContentSize();

    auto* closeButton =
        makeButton(kCloseImage, ht::Vec2(size.width - kCloseButtonInset, size.height - kCloseButtonInset));
    closeButton->addTouchEventListener([this, closeButton](ht::Ref*, ht::Widget::TouchEventType type) {
        if (type != ht::Widget::TouchEventType::ENDED) return;
        closeButton->setEnabled(false);
        SoundManager::getInstance()->playOpen();
        close();
    });
    popup->addChild(closeButton);

    auto* watchButton = makeButton(kWatchImage, ht::Vec2(size.width / 2, kWatchButtonY));
    std::weak_ptr<MoviePopLayer*> self = _self;
    watchButton->addTouchEventListener([self](ht::Ref*, ht::Widget::TouchEventType type) {
        if (type != ht::Widget::TouchEventType::ENDED) return;
        SoundManager::getInstance()->playOpen();
        const std::string& appId = AdSettings::getInstance()->get(AdManager::kKeyMovieAppId);
        // Every reported end grants the reward, whatever its result code; the pop-up closes if
        // it is still there (a second end report finds it gone).
        AdfPluginLumox::getInstance()->showMovie(appId.c_str(), [self](AdfPluginLumox*, int) {
            AdManager::getInstance()->clearAdInter();
            ht::Director::getInstance()->getEventDispatcher()->dispatchCustomEvent(kEventMovieFinished,
                                                                                   nullptr);
            if (auto alive = self.lock(); alive && *alive != nullptr) (*alive)->close();
        });
    });
    popup->addChild(watchButton);

    GameManager::getInstance()->setCascadeOpacityEnabled(popup, true);
    popup->setScale(0);
    popup->runAction(ht::ScaleTo::create(kOpenSeconds, 1.0f));
    return true;
}

void MoviePopLayer::close() {
    if (ht::Node* veil = getChildByTag(kTagVeil)) {
        if (veil->getActionByTag(kActionClose) != nullptr) return; // already closing
        auto* closing =
            ht::Sequence::create(ht::FadeTo::create(kCloseSeconds, 0),
                                 ht::CallFunc::create([this] { removeFromParentAndCleanup(true); }), nullptr);
        closing->setTag(kActionClose);
        veil->runAction(closing);
    }
    if (ht::Node* popup = getChildByTag(kTagPopup)) popup->runAction(ht::FadeTo::create(kCloseSeconds, 0));
}
