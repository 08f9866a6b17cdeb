#pragma once
// Helpers for the home-scene tests: a content pack made of the demo pack with some lists
// replaced by fixture lists, and the way into the home play scene.

#include "engine/director/Director.h"
#include "engine/render/SoftwareRenderer.h"
#include "engine/scene/Scene.h"
#include "game/app/GameManager.h"
#include "game/data/ResoucesManager.h"
#include "game/home/GameScene.h"
#include "host/DesktopHost.h"
#include "tests/support/ContentOverlay.h"
#include "tests/support/GameHarness.h"

#include <cstdlib>
#include <memory>
#include <string>

/// A temporary asset root: the demo pack, with every file that the fixture folder
/// tests/fixtures/game/home/<name> holds (its lists) taken from there instead. Removed when
/// destroyed.
class OverlayPack : public ContentOverlay {
public:
    explicit OverlayPack(const std::string& fixtureName)
        : ContentOverlay(GameHarness::fixtureDir("game/home/" + fixtureName)) {}
};

/// Keeps a picture of the running scene as "<name>.png" in the folder HONEYTALE_SCREENSHOT_DIR
/// names, when it is set (for looking at a test's screen); otherwise does nothing.
inline void keepScreenshot(const std::string& name) {
    const char* dir = std::getenv("HONEYTALE_SCREENSHOT_DIR");
    if (dir == nullptr || *dir == '\0') return;
    ht::SoftwareRenderer renderer;
    renderer.saveScreenshot(std::string(dir) + "/" + name + ".png");
}

/// The GameScene layer of the running scene, or null.
inline GameScene* runningGameScene(const GameHarness& game) {
    return game.sceneLayer<GameScene>();
}

/// Goes from whatever runs to the home play scene (no transition) and runs `frames` frames, so
/// that it has entered. Returns the scene's layer.
inline GameScene* enterHome(GameHarness& game, int frames = 1) {
    GameManager* gm = GameManager::getInstance();
    gm->setPrevScene(kSceneStepTitle);
    gm->setNextScene(kSceneStepGame);
    gm->nextScene(kTransitionNone);
    game.runFrames(frames);
    return runningGameScene(game);
}

/// A harness launched on the quiet pack (the story never takes the screen), ready for the home
/// scene: demo art, fixture chapters. The pack outlives the harness.
struct QuietHome {
    QuietHome() : pack("quiet") {
        GameHarnessOptions options;
        options.contentDir = pack.dir();
        game = std::make_unique<GameHarness>(options);
        ht::DesktopHost::install(); // the Java side: dialogs, notifications, banners
        game->launch();
        game->runFrames(1);
    }
    OverlayPack pack;
    std::unique_ptr<GameHarness> game;
};
