/*
 * Builds a black sprite the size of the visible area and ties a one-by-one touch listener to it. A
 * touch is claimed when _swallow is on and the point lies inside the sprite's own rectangle;
 * otherwise it goes on to whatever lies below. The listener's handler uses this object, so it is
 * retained in init() and the destructor unregisters it before releasing it.
 */
#include "game/app/ModalLayer.h"

#include "engine/director/Director.h"
#include "engine/event/EventDispatcher.h"
#include "engine/event/EventListenerTouchOneByOne.h"
#include "engine/event/Touch.h"
#include "engine/scene/Sprite.h"
#include "game/app/RetainedListener.h"

#include <algorithm>

namespace {
constexpr int kDefaultOpacity = 128;
}

ModalLayer::~ModalLayer() {
    releaseListener(getEventDispatcher(), _touchListener);
}

bool ModalLayer::init() {
    return init(ht::Vec2::ZERO, kDefaultOpacity);
}

bool ModalLayer::init(const ht::Vec2& offset, int opacity) {
    if (!ht::Layer::init()) return false;
    // A fade run on the layer itself, like the one addVeil() starts, then reaches the dimmer.
    setCascadeOpacityEnabled(true);

    auto* director = ht::Director::getInstance();
    const ht::Size visible = director->getVisibleSize();
    const ht::Vec2 origin = director->getVisibleOrigin();

    _dimmer = ht::Sprite::create();
    if (_dimmer == nullptr) return false;
    _dimmer->setTextureRect(ht::Rect(0, 0, visible.width, visible.height));
    _dimmer->setPosition(origin + ht::Vec2(visible.width / 2, visible.height / 2) + offset);
    _dimmer->setColor(ht::Color3B::BLACK);
    // Clamped before the cast: 300 would otherwise wrap to 44 in the byte.
    _dimmer->setOpacity(static_cast<ht::GLubyte>(std::clamp(opacity, 0, 255)));

    _swallow = true;
    _touchListener = ht::EventListenerTouchOneByOne::create();
    _touchListener->retain(); // kept until the destructor has unregistered it
    _touchListener->setSwallowTouches(true);
    _touchListener->onTouchBegan = [this](ht::Touch* touch, ht::Event*) {
        // Read at each touch, so buttonTouchEnable() takes effect from the next touch without
        // registering again.
        if (!_swallow) return false;
        const ht::Vec2 point = _dimmer->convertTouchToNodeSpace(touch);
        const ht::Size size = _dimmer->getContentSize();
        return ht::Rect(0, 0, size.width, size.height).containsPoint(point);
    };
    getEventDispatcher()->addEventListenerWithSceneGraphPriority(_touchListener, _dimmer);
    addChild(_dimmer);
    return true;
}

void ModalLayer::buttonTouchEnable(bool enable) {
    _swallow = enable;
}
