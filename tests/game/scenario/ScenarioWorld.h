#pragma once
// A headless game on a ScenarioPack, with the scenario player either under a plain host layer
// (next to a home background with tag 2000) or inside the real home scene.

#include "engine/director/Director.h"
#include "engine/jni/CallLog.h"
#include "engine/scene/Button.h"
#include "engine/scene/Label.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"
#include "game/app/GameManager.h"
#include "game/data/ResoucesManager.h"
#include "game/home/GameScene.h"
#include "game/scenario/BackgroundLayer.h"
#include "game/scenario/SinarioLayer.h"
#include "tests/game/scenario/ScenarioPack.h"
#include "tests/support/GameHarness.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

/// Tag paths below the player.
namespace path {
constexpr const char* kPopup = "1001";
constexpr const char* kPopupButton = "1001/1010";
constexpr const char* kPopupLabel = "1001/1007";
constexpr const char* kBlack = "1016";
constexpr const char* kBlackButton = "1016/1009";
constexpr const char* kBlackLabel = "1016/1006";
constexpr const char* kBoxBg = "1004";
constexpr const char* kBox = "1004/1002";
constexpr const char* kBoxButton = "1004/1002/1011";
constexpr const char* kBoxLabel = "1004/1002/1008";
constexpr const char* kChara = "1004/1005";
constexpr const char* kModal = "1000";
constexpr const char* kSelect = "1003";
constexpr const char* kOption1 = "1003/1012";
constexpr const char* kOption2 = "1003/1013";
constexpr const char* kIllust = "1014";
} // namespace path

class ScenarioWorld {
  public:
    static GameHarnessOptions optionsFor(const ScenarioPack& pack) {
        GameHarnessOptions options;
        options.contentDir = pack.dir();
        return options;
    }

    explicit ScenarioWorld(const ScenarioPack::Scripts& scripts, std::map<int, Chapter> chapters = {})
        : pack(scripts, std::move(chapters)), game(optionsFor(pack)) {}

    bool ready() const { return pack.ready(); }

    /// The first-launch set-up, then the saved chapter, row index and experience.
    void progress(int stage, int index, int exp) {
        GameManager::getInstance()->initGame();
        auto* res = ResoucesManager::getInstance();
        res->setSceneNumber(stage);
        res->setSceneIndex(index);
        res->setExp(exp);
    }

    /// A scene with a host layer (tag 1) holding a home background (2000) and a new player
    /// (1002, z 10); runs one frame.
    SinarioLayer* buildHost() {
        auto* scene = ht::Scene::create();
        auto* host = ht::Layer::create();
        host->setTag(1);
        scene->addChild(host);
        auto* background = create_func<BackgroundLayer>::create("meadow");
        host->addChild(background, 0, 2000);
        _player = create_func<SinarioLayer>::create();
        host->addChild(_player, 10, 1002);
        _root = _player;
        game.runScene(scene);
        return _player;
    }

    /// The real home scene (its init builds the player and calls initRun); runs one frame, in
    /// which the scene enters and calls runSinario.
    GameScene* buildGame() {
        ht::Scene* scene = GameScene::createScene();
        _home = scene != nullptr && !scene->getChildren().empty()
                    ? dynamic_cast<GameScene*>(scene->getChildren()[0])
                    : nullptr;
        _player = _home != nullptr ? dynamic_cast<SinarioLayer*>(_home->getChildByTag(1002)) : nullptr;
        _root = _player;
        game.runScene(scene);
        return _home;
    }

    SinarioLayer* player() const { return _player; }
    GameScene* home() const { return _home; }
    /// The node at a tag path below the player, or null.
    ht::Node* node(const std::string& tagPath) const { return GameHarness::findNode(_root, tagPath); }
    template <typename T> T* nodeAs(const std::string& tagPath) const {
        return dynamic_cast<T*>(node(tagPath));
    }
    /// True when the node exists, is visible and so are all its ancestors.
    bool shown(const std::string& tagPath) const {
        for (const ht::Node* n = node(tagPath); n != nullptr; n = n->getParent()) {
            if (!n->isVisible()) return false;
            if (n->getParent() == nullptr) return true;
        }
        return false;
    }
    /// Taps the centre of the node at a tag path below the player; false when it is missing.
    bool tap(const std::string& tagPath) {
        ht::Node* target = node(tagPath);
        if (target == nullptr) return false;
        const ht::Vec2 p = GameHarness::worldCentre(target);
        game.tap(p.x, p.y);
        return true;
    }
    /// Text of a label at a tag path ("" when missing).
    std::string text(const std::string& tagPath) const {
        auto* label = nodeAs<ht::Label>(tagPath);
        return label != nullptr ? label->getString() : std::string();
    }
    /// Normal picture of a button at a tag path.
    std::string picture(const std::string& tagPath) const {
        auto* button = nodeAs<ht::Button>(tagPath);
        return button != nullptr ? button->getNormalFile() : std::string();
    }

    int savedIndex() const { return ResoucesManager::getInstance()->getSceneIndex(); }
    int clearIndex(int stage) const { return ResoucesManager::getInstance()->getSceneClearIndex(stage); }

    /// Recorded audio calls that start the sound effect `name` (under "sounds/se/").
    static int sePlays(const std::string& name) {
        const std::string needle = "play2d sounds/se/" + name;
        const auto& lines = ht::CallLog::peek();
        return static_cast<int>(std::count_if(lines.begin(), lines.end(), [&](const std::string& line) {
            return line.find(needle) != std::string::npos;
        }));
    }

    ScenarioPack pack;
    GameHarness game;

  private:
    SinarioLayer* _player = nullptr;
    GameScene* _home = nullptr;
    ht::Node* _root = nullptr;
};

#define SKIP_WITHOUT_DEMO(world)                                                                             \
    do {                                                                                                     \
        if (!(world).ready()) GTEST_SKIP() << "the demo content pack is not built";                          \
    } while (0)
