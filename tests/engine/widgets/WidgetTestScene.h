#pragma once
// A running scene driven frame by frame, with touches sent through the dispatcher's entry points.

#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/event/EventDispatcher.h"
#include "engine/event/EventListenerTouchOneByOne.h"
#include "engine/event/Touch.h"
#include "engine/resource/SpriteFrame.h"
#include "engine/resource/SpriteFrameCache.h"
#include "engine/scene/Scene.h"

#include <gtest/gtest.h>

#include <string>

namespace ht::test {

class WidgetTestScene : public ::testing::Test {
  protected:
    static constexpr float kFrame = 1.0f / 60;

    void SetUp() override {
        Log::setEchoToStderr(false);
        Director::getInstance()->reset();
        _scene = Scene::create();
        Director::getInstance()->runWithScene(_scene);
        frames(1); // the scene enters
    }

    void TearDown() override { Director::getInstance()->reset(); }

    Scene* scene() const { return _scene; }
    EventDispatcher* dispatcher() const { return Director::getInstance()->getEventDispatcher(); }

    static void frames(int count) {
        for (int i = 0; i < count; ++i)
            Director::getInstance()->mainLoop(kFrame);
    }

    void press(float x, float y, int id = 0) { dispatcher()->handleTouchBegan(id, Vec2(x, y)); }
    void move(float x, float y, int id = 0) { dispatcher()->handleTouchMoved(id, Vec2(x, y)); }
    void release(float x, float y, int id = 0) { dispatcher()->handleTouchEnded(id, Vec2(x, y)); }
    void tap(float x, float y, int id = 0) {
        press(x, y, id);
        release(x, y, id);
    }

    /// A frame of `size` in the sprite-frame cache (no image behind it; sizes are all that count).
    static void addFrame(const std::string& name, const Size& size) {
        SpriteFrameCache::getInstance()->addSpriteFrame(
            SpriteFrame::create("sheet.png", Rect(0, 0, size.width, size.height), false, Vec2::ZERO, size),
            name);
    }

    /// A listener on `node` that claims (and swallows, when asked) every touch inside its content.
    static EventListenerTouchOneByOne* blockTouches(Node* node, bool swallow, int* began = nullptr) {
        auto* listener = EventListenerTouchOneByOne::create();
        listener->setSwallowTouches(swallow);
        listener->onTouchBegan = [node, began](Touch* t, Event*) {
            Vec2 p = node->convertToNodeSpace(t->getLocation());
            const Size& s = node->getContentSize();
            bool inside = Rect(0, 0, s.width, s.height).containsPoint(p);
            if (inside && began) ++*began;
            return inside;
        };
        Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, node);
        return listener;
    }

  private:
    Scene* _scene = nullptr;
};

} // namespace ht::test
