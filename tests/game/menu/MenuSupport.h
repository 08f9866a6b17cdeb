#pragma once
// Helpers for the story-map, stage-selection and picture-book tests: a launched game with chosen
// chapters reached and cleared, the running scene's layers, nodes found by tag anywhere below a
// node, taps on them, and the sounds and banner calls made since the last look.

#include "engine/director/Director.h"
#include "engine/director/GLView.h"
#include "engine/scene/Button.h"
#include "engine/scene/Label.h"
#include "engine/scene/Scene.h"
#include "game/ads/AdManager.h"
#include "game/ads/AdSettings.h"
#include "game/app/GameManager.h"
#include "game/data/ResoucesManager.h"
#include "tests/support/GameHarness.h"

#include <initializer_list>
#include <memory>
#include <string>

/// The first node with `tag` below `from` (depth first, `from` itself excluded), or null.
inline ht::Node* findByTag(ht::Node* from, int tag) {
    if (from == nullptr) return nullptr;
    for (ht::Node* child : from->getChildren()) {
        if (child->getTag() == tag) return child;
        if (ht::Node* found = findByTag(child, tag)) return found;
    }
    return nullptr;
}

/// The first node of class T below `from` (depth first), or null.
template <typename T> T* findByClass(ht::Node* from) {
    if (from == nullptr) return nullptr;
    for (ht::Node* child : from->getChildren()) {
        if (auto* found = dynamic_cast<T*>(child)) return found;
        if (T* found = findByClass<T>(child)) return found;
    }
    return nullptr;
}

/// Nodes of class T below `from`.
template <typename T> int countByClass(ht::Node* from) {
    if (from == nullptr) return 0;
    int n = 0;
    for (ht::Node* child : from->getChildren()) {
        n += dynamic_cast<T*>(child) != nullptr ? 1 : 0;
        n += countByClass<T>(child);
    }
    return n;
}

/// The text of a label, or "?" when the node is not one.
inline std::string textOf(ht::Node* node) {
    auto* label = dynamic_cast<ht::Label*>(node);
    return label == nullptr ? "?" : label->getString();
}

/// A launched demo game. Chapters are marked reached or cleared in the store after the launch
/// (the first launch writes every default), then a scene is opened directly.
class MenuWorld {
  public:
    MenuWorld() : MenuWorld(GameHarnessOptions{}) {}
    explicit MenuWorld(GameHarnessOptions options) : game(std::move(options)) {
        game.launch();
        game.runFrames(1);
    }

    /// Marks chapters as reached.
    void reach(std::initializer_list<int> chapters) {
        for (int c : chapters)
            ResoucesManager::getInstance()->onSceneStart(c);
    }
    void reachRange(int first, int last) {
        for (int c = first; c <= last; ++c)
            ResoucesManager::getInstance()->onSceneStart(c);
    }
    /// Marks chapters as reached and cleared.
    void clear(std::initializer_list<int> chapters) {
        for (int c : chapters) {
            ResoucesManager::getInstance()->onSceneStart(c);
            ResoucesManager::getInstance()->onSceneClear(c);
        }
    }
    void clearRange(int first, int last) {
        for (int c = first; c <= last; ++c) {
            ResoucesManager::getInstance()->onSceneStart(c);
            ResoucesManager::getInstance()->onSceneClear(c);
        }
    }

    /// Replaces the running scene by a scene step at once and runs one frame.
    void open(eSceneStep step) {
        auto* gm = GameManager::getInstance();
        gm->setPrevScene(kSceneStepTitle);
        gm->setNextScene(step);
        gm->nextScene(kTransitionNone);
        game.runFrames(1);
    }

    /// The first node of class T in the running scene.
    template <typename T> T* find() const { return findByClass<T>(game.scene()); }
    /// The first node with the tag in the running scene.
    ht::Node* node(int tag) const { return findByTag(game.scene(), tag); }

    /// Taps the world centre of a node; false when it is null.
    bool tap(ht::Node* node) {
        if (node == nullptr) return false;
        const ht::Vec2 p = GameHarness::worldCentre(node);
        game.tap(p.x, p.y);
        return true;
    }
    bool tap(int tag) { return tap(node(tag)); }

    /// Plays of the open sound since the last look at the calls.
    static int openSounds() {
        int n = 0;
        for (const std::string& line : GameHarness::calls())
            n += line == "audio play2d sounds/se/se1.mp3 loop=0 volume=1";
        return n;
    }
    /// Shows and hides of a native nend banner since the last look, in order ("show hide …").
    static std::string bannerCalls(int placement) {
        const char* key = placement == AdManager::kAdNendNativeA ? AdManager::kKeyNendNativeASpot
                                                                 : AdManager::kKeyNendNativeBSpot;
        const std::string spot = "\"" + AdSettings::getInstance()->get(key) + "\"";
        std::string seen;
        for (const std::string& line : GameHarness::calls()) {
            if (line.find("NendLumoxNativeModule bannerHidden") == std::string::npos) continue;
            const size_t at = line.find(spot + " ");
            if (at == std::string::npos) continue;
            const bool hidden = line.compare(at + spot.size() + 1, 4, "true") == 0;
            seen += std::string(seen.empty() ? "" : " ") + (hidden ? "hide" : "show");
        }
        return seen;
    }

    GameHarness game;
};

/// Makes the visible area 640 × 960 (a screen that is not 4-inch), for the layouts that differ.
inline void useShortScreen() {
    ht::Director::getInstance()->getOpenGLView()->setDesignResolutionSize(640, 960,
                                                                          ht::ResolutionPolicy::SHOW_ALL);
}
