#pragma once
// A temporary content pack built over another one (the demo pack by default): every file of the
// base is hard-linked in, except what an overlay folder provides or what a test writes. Lets a test
// change one list, or one value of one list, and keep the demo pack's art and sounds.
//
//   ContentOverlay pack;                                     // the demo pack, untouched
//   pack.setGameValue("max_item", ht::Value(0));             // one value of the game table
//   pack.editList("lists/db_stage_parameter.plist", [](ht::ValueMap& root) { ... });
//   GameHarnessOptions options;
//   options.contentDir = pack.dir();
//   GameHarness game(options);                               // the pack must outlive the harness
//
// Write the pack before the game reads it: ResoucesManager reads the lists once.

#include "engine/base/Value.h"
#include "engine/resource/PlistReader.h"
#include "engine/resource/PlistWriter.h"
#include "tests/support/GameHarness.h"
#include "tests/support/PackLink.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <iterator>
#include <string>
#include <system_error>

class ContentOverlay {
  public:
    /// The base pack with the files of `overlayDir` (same relative paths) taken instead.
    explicit ContentOverlay(const std::string& overlayDir = "",
                            const std::string& baseDir = GameHarness::demoContentDir()) {
        namespace fs = std::filesystem;
        char pattern[] = "/tmp/honeytale-pack-XXXXXX";
        const char* made = ::mkdtemp(pattern);
        if (made == nullptr) return;
        _root = made;
        _base = baseDir;
        linkTree(_base, overlayDir.empty() ? fs::path() : fs::path(overlayDir), _root);
    }
    ~ContentOverlay() {
        std::error_code ec;
        if (!_root.empty()) std::filesystem::remove_all(_root, ec);
    }
    ContentOverlay(const ContentOverlay&) = delete;
    ContentOverlay& operator=(const ContentOverlay&) = delete;

    /// The pack's folder (the asset root to give the harness).
    std::string dir() const { return _root.string(); }
    /// A list of the pack as it stands now (empty when missing).
    ht::ValueMap list(const std::string& assetPath) const {
        return ht::PlistReader::readMapFromPath((_root / assetPath).string());
    }
    /// Writes a property list into the pack, replacing the linked one.
    bool writeList(const std::string& assetPath, const ht::ValueMap& root) {
        if (!materialise(assetPath)) return false;
        return ht::PlistWriter::writeToPath(root, (_root / assetPath).string());
    }
    /// Reads a list, lets `edit` change it, writes it back.
    bool editList(const std::string& assetPath, const std::function<void(ht::ValueMap&)>& edit) {
        ht::ValueMap root = list(assetPath);
        edit(root);
        return writeList(assetPath, root);
    }
    /// Sets (or, with a null value, removes) one key of the "game" table.
    bool setGameValue(const std::string& key, const ht::Value& value) {
        return editTable("lists/db_game_parameter.plist", "game", "", key, value);
    }
    /// Sets (or, with a null value, removes) one key of a chapter's "scene_%d" record.
    bool setStageValue(int chapter, const std::string& key, const ht::Value& value) {
        return editTable("lists/db_stage_parameter.plist", "scene", "scene_" + std::to_string(chapter), key,
                         value);
    }
    /// Writes a file of any kind into the pack (a picture, a sheet...), replacing the linked one.
    bool writeFile(const std::string& assetPath, const std::string& bytes) {
        if (!materialise(assetPath)) return false;
        std::FILE* f = std::fopen((_root / assetPath).c_str(), "wb");
        if (f == nullptr) return false;
        const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
        return std::fclose(f) == 0 && ok;
    }
    /// Takes a file out of the pack.
    bool removeFile(const std::string& assetPath) {
        if (!materialise(assetPath)) return false; // a linked file is unlinked here
        std::error_code ec;
        std::filesystem::remove(_root / assetPath, ec);
        return !std::filesystem::exists(std::filesystem::symlink_status(_root / assetPath));
    }

  private:
    bool editTable(const std::string& assetPath, const std::string& table, const std::string& record,
                   const std::string& key, const ht::Value& value) {
        return editList(assetPath, [&](ht::ValueMap& root) {
            ht::ValueMap* target = &mapAt(root, table);
            if (!record.empty()) target = &mapAt(*target, record);
            if (value.isNull()) {
                target->erase(key);
            } else {
                (*target)[key] = value;
            }
        });
    }

    /// The dictionary under `key`, made one when it is missing or of another type.
    static ht::ValueMap& mapAt(ht::ValueMap& parent, const std::string& key) {
        ht::Value& slot = parent[key];
        if (slot.getType() != ht::Value::Type::MAP) slot = ht::Value(ht::ValueMap());
        return slot.asValueMap();
    }

    /// Links `base`'s entries into `out`; where `overlay` has the same name, its entry wins
    /// (folders present in both are merged); entries only in `overlay` are linked too.
    static void linkTree(const std::filesystem::path& base, const std::filesystem::path& overlay,
                         const std::filesystem::path& out) {
        namespace fs = std::filesystem;
        std::error_code ec;
        auto place = [&out](const fs::path& from) {
            if (fs::is_directory(from))
                packlink::linkTree(from, out / from.filename());
            else
                packlink::linkFile(from, out / from.filename());
        };
        for (const auto& entry : fs::directory_iterator(base, ec)) {
            const fs::path name = entry.path().filename();
            const fs::path own = overlay.empty() ? fs::path() : overlay / name;
            if (!own.empty() && fs::exists(own)) {
                if (fs::is_directory(own) && entry.is_directory()) {
                    fs::create_directory(out / name, ec);
                    linkTree(entry.path(), own, out / name);
                } else {
                    place(own);
                }
            } else {
                place(entry.path());
            }
        }
        if (overlay.empty()) return;
        for (const auto& entry : fs::directory_iterator(overlay, ec)) {
            if (!fs::exists(fs::symlink_status(out / entry.path().filename()))) place(entry.path());
        }
    }

    /// Makes every folder on the way to `assetPath` and removes the linked file there, so that
    /// writing cannot reach the base pack through the link.
    bool materialise(const std::string& assetPath) {
        namespace fs = std::filesystem;
        if (_root.empty()) return false;
        std::error_code ec;
        fs::create_directories((_root / assetPath).parent_path(), ec);
        fs::remove(_root / assetPath, ec);
        return true;
    }

    std::filesystem::path _root;
    std::filesystem::path _base;
};
