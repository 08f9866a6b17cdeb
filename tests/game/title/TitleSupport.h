#pragma once
// Helpers for the title tests: a pack with a chosen number of chapters, the running TopScene, and
// taps on its nodes.

#include "engine/base/Value.h"
#include "engine/resource/PlistReader.h"
#include "engine/resource/PlistWriter.h"
#include "engine/scene/Label.h"
#include "engine/scene/Scene.h"
#include "game/menu/TopScene.h"
#include "tests/support/GameHarness.h"

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

/// A temporary asset root: the demo pack with its stage list cut down to the first `chapters`
/// chapters ("scene_0" …). Removed when destroyed.
class ChapterPack {
  public:
    explicit ChapterPack(int chapters) {
        namespace fs = std::filesystem;
        char pattern[] = "/tmp/honeytale-title-XXXXXX";
        const char* made = ::mkdtemp(pattern);
        if (made == nullptr) return;
        _root = made;
        const fs::path demo = GameHarness::demoContentDir();
        std::error_code ec;
        for (const auto& entry : fs::directory_iterator(demo, ec)) {
            if (entry.path().filename() == "lists") continue;
            fs::create_directory_symlink(entry.path(), _root / entry.path().filename(), ec);
        }
        fs::create_directory(_root / "lists", ec);
        for (const auto& entry : fs::directory_iterator(demo / "lists", ec)) {
            if (entry.path().filename() == "db_stage_parameter.plist") continue;
            fs::create_symlink(entry.path(), _root / "lists" / entry.path().filename(), ec);
        }
        ht::ValueMap stages =
            ht::PlistReader::readMapFromPath((demo / "lists/db_stage_parameter.plist").string());
        const ht::ValueMap all = stages["scene"].asValueMap();
        ht::ValueMap kept;
        for (int i = 0; i < chapters; ++i) {
            const std::string key = "scene_" + std::to_string(i);
            auto it = all.find(key);
            if (it != all.end()) kept[key] = it->second;
        }
        stages["scene"] = ht::Value(kept);
        ht::PlistWriter::writeToPath(stages, (_root / "lists/db_stage_parameter.plist").string());
    }
    ~ChapterPack() {
        std::error_code ec;
        if (!_root.empty()) std::filesystem::remove_all(_root, ec);
    }
    ChapterPack(const ChapterPack&) = delete;
    ChapterPack& operator=(const ChapterPack&) = delete;

    std::string dir() const { return _root.string(); }

  private:
    std::filesystem::path _root;
};

/// The TopScene layer of the running scene, or null.
inline TopScene* runningTopScene(const GameHarness& game) {
    ht::Scene* scene = game.scene();
    if (scene == nullptr) return nullptr;
    for (ht::Node* child : scene->getChildren()) {
        if (auto* layer = dynamic_cast<TopScene*>(child)) return layer;
    }
    return nullptr;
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
