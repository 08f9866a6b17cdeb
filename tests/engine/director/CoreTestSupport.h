#pragma once
// Shared helpers for the engine core tests: a clean director per test and frame stepping.

#include "engine/base/Log.h"
#include "engine/base/Ref.h"
#include "engine/director/Director.h"
#include "engine/scene/Scene.h"

#include <gtest/gtest.h>

namespace httest {

/// The frame length the game runs at: the float 1/60.
constexpr float kFrame = 1.0f / 60;

/// Starts every test from a fresh director (no scene, listeners, schedules or actions) and
/// leaves it clean again.
class CoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        ht::Log::setEchoToStderr(false);
        ht::Director::getInstance()->reset();
    }
    void TearDown() override {
        ht::Director::getInstance()->reset();
        ht::Log::setEchoToStderr(true);
    }

    ht::Director* director() { return ht::Director::getInstance(); }

    /// Runs `count` frames of `dt` seconds.
    void frames(int count, float dt = kFrame) {
        for (int i = 0; i < count; ++i) director()->mainLoop(dt);
    }

    /// Makes a scene the running one (one frame switches it in) and returns it.
    ht::Scene* runScene(ht::Scene* scene = nullptr) {
        if (!scene) scene = ht::Scene::create();
        if (director()->getRunningScene())
            director()->replaceScene(scene);
        else
            director()->runWithScene(scene);
        frames(1);
        return scene;
    }
};

} // namespace httest
