#pragma once
// The game run headless with the desktop host installed, on the demo pack made quiet (no story
// row is ever due, so nothing but the test takes the screen), and the way into the home scene.

#include "engine/director/Director.h"
#include "engine/event/EventDispatcher.h"
#include "engine/scene/Button.h"
#include "engine/scene/Scene.h"
#include "game/app/GameManager.h"
#include "game/data/ResoucesManager.h"
#include "game/home/GameScene.h"
#include "host/DesktopHost.h"
#include "tests/support/ContentOverlay.h"
#include "tests/support/GameHarness.h"

#include <functional>
#include <memory>
#include <string>

/// A launched game with the desktop host. `edit` may change the pack before the game reads it.
class HostedGame {
    // Declared first: the pack outlives the harness that reads it.
    ContentOverlay _pack;

  public:
    explicit HostedGame(const std::function<void(ContentOverlay&)>& edit = nullptr, bool quiet = true) {
        if (quiet) {
            // Every story row waits for more experience than a chapter holds.
            _pack.editList("lists/db_message_parameter.plist", [](ht::ValueMap& root) {
                for (auto& [stage, rows] : root["message"].asValueMap()) {
                    if (rows.getType() != ht::Value::Type::VECTOR) continue;
                    for (ht::Value& row : rows.asValueVector())
                        if (row.getType() == ht::Value::Type::MAP)
                            row.asValueMap()["exp"] = ht::Value(999999);
                }
            });
        }
        if (edit) edit(_pack);
        GameHarnessOptions options;
        options.contentDir = _pack.dir();
        game = std::make_unique<GameHarness>(options);
    }

    /// Installs the host and launches; runs one frame (the title takes the launch interstitial).
    void launch(bool withHost = true) {
        if (withHost) ht::DesktopHost::install();
        game->launch();
        game->runFrames(1);
    }

    /// Leaves whatever runs for the home scene (no transition) and lets it enter.
    GameScene* enterHome(int frames = 2) {
        GameManager* gm = GameManager::getInstance();
        gm->setPrevScene(kSceneStepTitle);
        gm->setNextScene(kSceneStepGame);
        gm->nextScene(kTransitionNone);
        game->runFrames(frames);
        return home();
    }
    /// Leaves for the title (no transition) and runs a frame.
    void enterTitle() {
        GameManager* gm = GameManager::getInstance();
        gm->setPrevScene(kSceneStepTitleSkip);
        gm->setNextScene(kSceneStepTitleSkip);
        gm->nextScene(kTransitionNone);
        game->runFrames(1);
    }
    /// The running home scene's layer, or null.
    GameScene* home() const {
        ht::Scene* scene = game->scene();
        if (scene == nullptr) return nullptr;
        for (ht::Node* child : scene->getChildren())
            if (auto* layer = dynamic_cast<GameScene*>(child)) return layer;
        return nullptr;
    }

    int now() const { return static_cast<int>(game->now()); }
    static ResoucesManager* res() { return ResoucesManager::getInstance(); }
    static void send(const char* event, void* data = nullptr) {
        ht::Director::getInstance()->getEventDispatcher()->dispatchCustomEvent(event, data);
    }
    /// Taps the centre of a node.
    void tap(ht::Node* node) {
        const ht::Vec2 p = GameHarness::worldCentre(node);
        game->tap(p.x, p.y);
    }

    std::unique_ptr<GameHarness> game;
};

/// The first child of a node that is a T, or null.
template <typename T> T* childOfType(ht::Node* node) {
    if (node == nullptr) return nullptr;
    for (ht::Node* c : node->getChildren())
        if (auto* t = dynamic_cast<T*>(c)) return t;
    return nullptr;
}

/// The buttons among a node's children, in order.
inline std::vector<ht::Button*> buttonsOf(ht::Node* node) {
    std::vector<ht::Button*> out;
    if (node == nullptr) return out;
    for (ht::Node* c : node->getChildren())
        if (auto* b = dynamic_cast<ht::Button*>(c)) out.push_back(b);
    return out;
}
