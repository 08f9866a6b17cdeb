#include "game/scenario/BackgroundLayer.h"

#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/scene/Sprite.h"
#include "game/app/GameManager.h"

#include <utility>

namespace {
constexpr const char* kFolder = "images/background/";
} // namespace

BackgroundLayer::~BackgroundLayer() {}

bool BackgroundLayer::init() {
    return init("", false);
}

bool BackgroundLayer::init(std::string name, bool png) {
    if (!ht::Layer::init()) return false;
    _currentName.clear();
    // Fading the layer fades the picture.
    setCascadeOpacityEnabled(true);
    changeBg(std::move(name), png);
    return true;
}

std::string BackgroundLayer::fileNameFor(const std::string& name, bool png) {
    const bool tall = GameManager::getInstance()->is4inch();
    std::string suffix = tall ? "_1136" : "_960";
    suffix += png ? ".png" : ".jpg";
    return kFolder + name + suffix;
}

void BackgroundLayer::changeBg(std::string name, bool png) {
    if (name == _currentName) return;
    _currentName = std::move(name);
    if (getChildByTag(kTagPicture) != nullptr) removeChildByTag(kTagPicture, true);

    const std::string file = fileNameFor(_currentName, png);
    auto* picture = ht::Sprite::create(file);
    if (picture == nullptr) {
        // The old picture is gone and the name is taken, so asking again for the same missing
        // picture stays quiet; the layer shows nothing until another name is asked for.
        ht::log("content error: background picture \"%s\" missing; nothing shown", file.c_str());
        return;
    }
    const ht::Size visible = ht::Director::getInstance()->getVisibleSize();
    picture->setPosition(visible.width / 2, visible.height / 2);
    addChild(picture, 0, kTagPicture);
}

void BackgroundLayer::setBgColor(const ht::Color3B& color) {
    if (auto* picture = getChildByTag(kTagPicture)) picture->setColor(color);
}
