/*
 * Drives a built GameScene by taps alone. start() seeds the saved progress and builds the scene on
 * it; each step() then makes at most one move and lets half a second of game time pass. act()
 * tries its targets in a fixed order, a choice first, then a page's button, then an item, and
 * answers with a word for what it did. Call start() before step() or ending(), since both go
 * through _home, which is null until then.
 */
#pragma once
// Plays the real home scene as a player would: collects items, releases every advance button
// that comes up, chooses a way, one move at a time.

#include "game/app/ModalLayer.h"
#include "game/home/ItemSprite.h"
#include "game/scenario/EndingLayer.h"
#include "tests/game/scenario/ScenarioWorld.h"

class Autoplayer {
  public:
    explicit Autoplayer(GameHarness& game) : _game(game) {}

    /// Builds the home scene on the saved progress.
    void start(int chapter, int index, int exp) {
        GameManager::getInstance()->initGame();
        auto* res = ResoucesManager::getInstance();
        res->setSceneNumber(chapter);
        res->setSceneIndex(index);
        res->setExp(exp);
        // The progress has to be in place before createScene(), so that the scene is built on this
        // chapter, row and exp.
        res->onSceneStart(chapter);
        ht::Scene* scene = GameScene::createScene();
        _home = dynamic_cast<GameScene*>(scene->getChildren()[0]);
        _game.runScene(scene);
    }

    /// One move, then half a second. Returns what was done (for the trace).
    std::string step(int option) {
        std::string done = act(option);
        _game.runSeconds(0.5);
        return done;
    }

    EndingLayer* ending() const {
        return GameHarness::childOfClass<EndingLayer>(_home->getChildByTag(GameScene::kTagSinario));
    }

    int pages = 0;
    int items = 0;

  private:
    // The node and all its ancestors must be visible with an x scale of at least 0.99 each, so a
    // button still growing in at 0.5, or one inside a hidden parent, is left for a later step.
    static bool usable(ht::Node* node) {
        if (node == nullptr) return false;
        if (auto* button = dynamic_cast<ht::Button*>(node)) {
            if (!button->isEnabled()) return false;
        }
        for (ht::Node* n = node; n != nullptr; n = n->getParent()) {
            if (!n->isVisible() || n->getScaleX() < 0.99f) return false;
        }
        return true;
    }

    bool tapIfUsable(ht::Node* node) {
        if (!usable(node)) return false;
        const ht::Vec2 p = GameHarness::worldCentre(node);
        _game.tap(p.x, p.y);
        return true;
    }

    std::string act(int option) {
        ht::Node* player = _home->getChildByTag(GameScene::kTagSinario);
        if (ending() != nullptr) return "ending";
        if (player != nullptr) {
            // Any option other than 1 picks the second way.
            if (tapIfUsable(GameHarness::findNode(player, option == 1 ? path::kOption1 : path::kOption2))) {
                return "choice";
            }
            for (const char* button : {path::kBlackButton, path::kBoxButton, path::kPopupButton}) {
                if (tapIfUsable(GameHarness::findNode(player, button))) {
                    ++pages;
                    return button;
                }
            }
            auto* modal = dynamic_cast<ModalLayer*>(GameHarness::findNode(player, path::kModal));
            // Stops here so that items behind the open page are not tapped while its button is
            // still coming up.
            if (modal != nullptr && modal->isButtonTouchEnable()) return "wait";
        }
        if (ht::Node* layer = _home->getChildByTag(GameScene::kTagItems)) {
            for (ht::Node* child : layer->getChildren()) {
                auto* item = dynamic_cast<ItemSprite*>(child);
                if (item == nullptr || !item->isVisible()) continue;
                // An item in another state is passed over, so one tapped earlier is not counted
                // again once it has left these two.
                if (item->getStatus() != ItemSprite::kStatusRest &&
                    item->getStatus() != ItemSprite::kStatusHop)
                    continue;
                const ht::Vec2 p = GameHarness::worldCentre(item);
                _game.tap(p.x, p.y);
                ++items;
                return "item";
            }
        }
        return "idle";
    }

    GameHarness& _game;
    GameScene* _home = nullptr;
};
