#pragma once
// Helpers for the title tests: a pack with a chosen number of chapters, the running TopScene, and
// taps on its nodes.

#include "engine/base/Value.h"
#include "engine/scene/Label.h"
#include "engine/scene/Scene.h"
#include "game/menu/TopScene.h"
#include "tests/support/ContentOverlay.h"
#include "tests/support/GameHarness.h"

#include <string>

/// A temporary asset root: the demo pack with its stage list cut down to the first `chapters`
/// chapters ("scene_0" …). Removed when destroyed.
class ChapterPack : public ContentOverlay {
  public:
    explicit ChapterPack(int chapters) {
        editList("lists/db_stage_parameter.plist", [chapters](ht::ValueMap& stages) {
            const ht::ValueMap all = stages["scene"].asValueMap();
            ht::ValueMap kept;
            for (int i = 0; i < chapters; ++i) {
                const std::string key = "scene_" + std::to_string(i);
                auto it = all.find(key);
                if (it != all.end()) kept[key] = it->second;
            }
            stages["scene"] = ht::Value(kept);
        });
    }
};

/// The TopScene layer of the running scene, or null.
inline TopScene* runningTopScene(const GameHarness& game) {
    return game.sceneLayer<TopScene>();
}

/// The node at a tag path below the running TopScene, or null.
inline ht::Node* titleNode(const GameHarness& game, const std::string& path) {
    TopScene* top = runningTopScene(game);
    return top == nullptr ? nullptr : GameHarness::findNode(top, path);
}

/// Taps the centre of the node at a tag path below the running TopScene; false when missing.
inline bool tapTitleNode(GameHarness& game, const std::string& path) {
    ht::Node* node = titleNode(game, path);
    if (node == nullptr) return false;
    const ht::Vec2 p = GameHarness::worldCentre(node);
    game.tap(p.x, p.y);
    return true;
}

/// Tag paths below the TopScene.
inline std::string buttonPath(int tag) {
    return std::to_string(TopScene::kTagButtonLayer) + "/" + std::to_string(tag);
}
inline const std::string kPopupTextPath = "1003/1031/1032";
inline const std::string kPopupClosePath = "1003/1031/1033";

/// The text of the open pop-up, or "" when none is open.
inline std::string popupText(const GameHarness& game) {
    auto* label = dynamic_cast<ht::Label*>(titleNode(game, kPopupTextPath));
    return label == nullptr ? std::string() : label->getString();
}
