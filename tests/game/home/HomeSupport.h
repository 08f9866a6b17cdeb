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
#include "tests/support/GameHarness.h"

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>

/// A temporary asset root: the demo pack's folders, with every list that the fixture folder
/// (tests/fixtures/game/home/<name>/lists) holds taken from there instead. Removed when destroyed.
class OverlayPack {
public:
    explicit OverlayPack(const std::string& fixtureName) {
        namespace fs = std::filesystem;
        char pattern[] = "/tmp/honeytale-home-XXXXXX";
        const char* made = ::mkdtemp(pattern);
        if (made == nullptr) return;
        _root = made;
        const fs::path demo = GameHarness::demoContentDir();
        const fs::path fixture = GameHarness::fixtureDir("game/home/" + fixtureName + "/lists");
        std::error_code ec;
        for (const auto& entry : fs::directory_iterator(demo, ec)) {
            if (entry.path().filename() == "lists") continue;
            fs::create_directory_symlink(entry.path(), _root / entry.path().filename(), ec);
        }
        fs::create_directory(_root / "lists", ec);
        for (const auto& entry : fs::directory_iterator(demo / "lists", ec)) {
            const fs::path own = fixture / entry.path().filename();
            fs::create_symlink(fs::exists(own) ? own : entry.path(),
                               _root / "lists" / entry.path().filename(), ec);
        }
    }
    ~OverlayPack() {
        std::error_code ec;
        if (!_root.empty()) std::filesystem::remove_all(_root, ec);
    }
    OverlayPack(const OverlayPack&) = delete;
    OverlayPack& operator=(const OverlayPack&) = delete;

    std::string dir() const { return _root.string(); }

private:
    std::filesystem::path _root;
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
    ht::Scene* scene = game.scene();
    if (scene == nullptr) return nullptr;
    for (ht::Node* child : scene->getChildren()) {
        if (auto* layer = dynamic_cast<GameScene*>(child)) return layer;
    }
    return nullptr;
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
