/*
 * Builds a pop-up that offers a reward video and wires its watch button to the plug-in that plays
 * it. A finished tap passes the app id and a callback to AdfPluginLumox; when the end is reported,
 * that callback empties the interstitial queue, dispatches kEventMovieFinished and closes the
 * pop-up. The callback can outlive the pop-up, so it holds a weak reference to the _self cell
 * instead of the layer itself.
 */
#include "game/ads/MoviePopLayer.h"

#include "engine/director/Director.h"
#include "engine/event/EventDispatcher.h"
#include "engine/scene/Button.h"
#include "engine/scene/Sprite.h"
#include "game/ads/AdManager.h"
#include "game/ads/AdSettings.h"
#include "game/ads/AdfPluginLumox.h"
#include "game/app/GameEvents.h"
#include "game/app/GameManager.h"
#include "game/app/VeiledPopup.h"
#include "game/sound/SoundManager.h"

namespace {
constexpr float kOpenSeconds = 0.2f;
constexpr float kCloseSeconds = 0.2f;
constexpr float kCloseButtonInset = 16;
constexpr float kWatchButtonY = 90;
constexpr const char* kPopupImage = "movie_pop.png";
constexpr const char* kCloseImage = "close_button.png";
constexpr const char* kWatchImage = "btn_movie.png";
} // namespace

MoviePopLayer::~MoviePopLayer() {
    // _self is still empty when the base init failed, hence the test. Clearing the cell covers a
    // holder that has locked it and would otherwise keep a pointer to a destroyed layer.
    if (_self) *_self = nullptr;
}

bool MoviePopLayer::init() {
    if (!ht::Layer::init()) return false;
    setCascadeOpacityEnabled(true);
    _self = std::make_shared<MoviePopLayer*>(this);

    if (veiled_popup::addVeil(this, kOpenSeconds, kTagVeil) == nullptr) return false;
    ht::Sprite* popup = veiled_popup::addFrame(this, kPopupImage, kTagPopup);
    if (popup == nullptr) return false; // the sprite has logged the missing frame
    veiled_popup::addCloseButton(popup, kCloseImage, kCloseButtonInset, [this] { close(); });

    auto* watchButton =
        veiled_popup::button(kWatchImage, ht::Vec2(popup->getContentSize().width / 2, kWatchButtonY));
    std::weak_ptr<MoviePopLayer*> self = _self;
    watchButton->addTouchEventListener([self](ht::Ref*, ht::Widget::TouchEventType type) {
        if (type != ht::Widget::TouchEventType::ENDED) return;
        SoundManager::getInstance()->playOpen();
        const std::string& appId = AdSettings::getInstance()->get(AdManager::kKeyMovieAppId);
        // The reported end of the video asked for grants the reward, whatever its result code,
        // once; the pop-up closes if it is still there.
        AdfPluginLumox::getInstance()->showMovie(appId.c_str(), [self](AdfPluginLumox*, int) {
            // These two steps do not touch the pop-up, so the reward is still announced after the
            // player has closed it.
            AdManager::getInstance()->clearAdInter();
            ht::Director::getInstance()->getEventDispatcher()->dispatchCustomEvent(kEventMovieFinished,
                                                                                   nullptr);
            if (auto alive = self.lock(); alive && *alive != nullptr) (*alive)->close();
        });
    });
    popup->addChild(watchButton);

    veiled_popup::scaleIn(popup, kOpenSeconds);
    return true;
}

void MoviePopLayer::close() {
    veiled_popup::fadeOutAndRemove(this, kTagVeil, kTagPopup, kActionClose, kCloseSeconds);
}
