/*
 * Runs the launch and the switches between background and foreground. Launch prepares the view,
 * then the game data, then the title scene, and only then sound and ads; the data comes before the
 * scene so that the title is built with the sheets and saved defaults in place. Entering the
 * background halts frames, sound and ads, and returning starts them again once the ready times are
 * corrected.
 */
#include "game/app/GameApplication.h"

#include "engine/director/Director.h"
#include "engine/director/GLView.h"
#include "engine/scene/Scene.h"
#include "game/ads/AdManager.h"
#include "game/app/GameManager.h"
#include "game/app/ReadyTimes.h"
#include "game/device/LocalNotificationManager.h"
#include "game/menu/TopScene.h"
#include "game/sound/SoundManager.h"

namespace {
constexpr float kDesignWidth = 640;
constexpr float kDesignHeight = 1136;
constexpr float kFrameInterval = 1.0f / 60; // 0.016666668
} // namespace

GameApplication::~GameApplication() = default;

void GameApplication::initGLContextAttrs() {
    ht::GLContextAttrs attrs;
    attrs.redBits = 8;
    attrs.greenBits = 8;
    attrs.blueBits = 8;
    attrs.alphaBits = 8;
    attrs.depthBits = 24;
    attrs.stencilBits = 8;
    ht::GLView::setGLContextAttrs(attrs);
}

bool GameApplication::applicationDidFinishLaunching() {
    auto* director = ht::Director::getInstance();
    ht::GLView* view = director->getOpenGLView();
    if (view == nullptr) {
        // On the phone the view exists already; other hosts get one here.
        view = ht::GLView::create("My Game");
        director->setOpenGLView(view);
    }
    view->setDesignResolutionSize(kDesignWidth, kDesignHeight, ht::ResolutionPolicy::SHOW_ALL);
    director->setDisplayStats(false);
    director->setAnimationInterval(kFrameInterval);

    GameManager::getInstance()->initGame();

    // The title waits for a tap after its splash.
    ht::Scene* title = TopScene::createScene(true, false);
    // A title that could not be built is replaced by an empty scene, so the director still gets a
    // scene to run.
    director->runWithScene(title != nullptr ? title : ht::Scene::create());

    SoundManager::getInstance()->preload();
    AdManager::getInstance()->initAd();
    // Kind 1 is kInterLaunch. The call only queues the request; nothing is shown until a scene
    // takes it from the queue.
    AdManager::getInstance()->reqAdInter(1);
    return true;
}

void GameApplication::applicationDidEnterBackground() {
    ht::Director::getInstance()->stopAnimation();
    SoundManager::getInstance()->sndPause();
    AdManager::getInstance()->stop();
    LocalNotificationManager::getInstance()->showLogin();
}

void GameApplication::applicationWillEnterForeground() {
    // Time spent away counts in full; a clock set back meanwhile must not freeze the timers.
    ReadyTimes::bringWithinReach(GameManager::getInstance()->nowTimeSec());
    // Frames start again only after the ready times are corrected, so no frame works with the old
    // ones.
    ht::Director::getInstance()->startAnimation();
    LocalNotificationManager::getInstance()->cancelLogin();
    SoundManager::getInstance()->sndResume();
    AdManager::getInstance()->restart();
}
