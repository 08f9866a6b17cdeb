#include "game/home/GameButtonLayer.h"

#include "engine/base/Macros.h"
#include "engine/director/Director.h"
#include "engine/event/EventDispatcher.h"
#include "engine/scene/Button.h"
#include "game/app/GameEvents.h"
#include "game/app/GameManager.h"
#include "game/sound/SoundManager.h"

#include <cstddef>

namespace {

/// What each button looks like, where it sits and what it announces.
struct ButtonEntry {
    int tag;
    const char* image;
    float x;
    float y;
    bool fromTop; // y counts down from the visible top
    bool heart;   // plays the heart sound instead of the common one
    const char* event;
};

constexpr ButtonEntry kButtons[] = {
    {GameButtonLayer::kTagMenu, "zukan.png", 80, 240, false, false, kEventMenuButton},
    {GameButtonLayer::kTagTweet, "tweet_icon.png", 200, 240, false, false, kEventTweetButton},
    {GameButtonLayer::kTagMovie, "movie_icon.png", 320, 240, false, false, kEventMovieButton},
    {GameButtonLayer::kTagRecovery, "star_icon.png", 560, 240, false, true, kEventRecoveryButton},
    {GameButtonLayer::kTagMoreApps, "quibex_apps_icon.png", 80, 130, true, false, kEventMoreAppsButton},
};

} // namespace

bool GameButtonLayer::init() {
    if (!ht::Layer::init()) return false;
    setCascadeOpacityEnabled(true);
    _enabled.fill(true);

    const ht::Size visible = ht::Director::getInstance()->getVisibleSize();
    for (size_t i = 0; i < std::size(kButtons); ++i) {
        const ButtonEntry& entry = kButtons[i];
        ht::Button* button = ht::Button::create(entry.image, "", "", ht::Widget::TextureResType::PLIST);
        if (button == nullptr) continue;
        button->setAnchorPoint(ht::Vec2(0.5f, 1.0f));
        // The top button hangs a whole number of points below the visible top.
        const float y = entry.fromTop ? static_cast<float>(static_cast<int>(visible.height - entry.y)) : entry.y;
        button->setPosition(ht::Vec2(entry.x, y));
        button->setTag(entry.tag);
        button->setTouchEnabled(true);
        const int index = static_cast<int>(i);
        button->addTouchEventListener([this, index](ht::Ref*, ht::Widget::TouchEventType type) {
            if (type == ht::Widget::TouchEventType::ENDED) onButton(index);
        });
        addChild(button);
    }
    return true;
}

void GameButtonLayer::onButton(int index) {
    HT_CHECK_RETURN(index >= 0 && index < static_cast<int>(std::size(kButtons)), "button index out of range");
    const ButtonEntry& entry = kButtons[index];
    if (entry.heart) {
        SoundManager::getInstance()->playHeart();
    } else {
        SoundManager::getInstance()->playOpen();
    }
    // The game scene may replace the running scene from its handler; keep this layer alive
    // until the dispatch is over.
    retain();
    getEventDispatcher()->dispatchCustomEvent(entry.event, nullptr);
    autorelease();
}

void GameButtonLayer::enableButton(int tag, bool enabled) {
    HT_CHECK_RETURN(tag >= 0 && tag < static_cast<int>(_enabled.size()), "button tag out of range");
    bool& flag = _enabled[static_cast<size_t>(tag)];
    if (flag == enabled) return;
    flag = enabled;
    if (auto* widget = dynamic_cast<ht::Widget*>(getChildByTag(tag))) {
        widget->setEnabled(enabled);
        widget->setTouchEnabled(enabled);
    }
}

bool GameButtonLayer::isButtonEnabled(int tag) const {
    if (tag < 0 || tag >= static_cast<int>(_enabled.size())) return true;
    return _enabled[static_cast<size_t>(tag)];
}
