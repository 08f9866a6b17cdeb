#pragma once
// A content pack for scenario tests: the demo pack's pictures, sounds, font and character, item
// and game lists, with a stage list and a message list of the test's own, written into a
// temporary folder (a ContentOverlay). Scripts are small tables of rows:
//
//   ScenarioPack pack({{1, {pop(0, "はじめ"), se(0, "effect_se_bell"), pop(0, "つぎ"), last(pop(0, "おわり"),
//   2)}}});
//
// Every row helper fills all the keys the player reads, so a test states only what matters.

#include "engine/base/Value.h"
#include "tests/support/ContentOverlay.h"
#include "tests/support/GameHarness.h"

#include <algorithm>
#include <map>
#include <string>
#include <utility>
#include <vector>

/// One scenario row under construction.
struct Row {
    ht::ValueMap values;

    Row& set(const char* key, int value) {
        values[key] = ht::Value(value);
        return *this;
    }
    Row& set(const char* key, const std::string& value) {
        values[key] = ht::Value(value);
        return *this;
    }
    Row& set(const char* key, const char* value) { return set(key, std::string(value)); }
    /// Removes a key (for rows that lack one).
    Row& drop(const char* key) {
        values.erase(key);
        return *this;
    }
};

/// A popup page of threshold `exp`.
inline Row pop(int exp, const std::string& text) {
    Row row;
    row.set("disp", 0).set("exp", exp).set("color", "white").set("next", "次へ").set("textbox", 0);
    row.set("dispmode", 0).set("bg", "meadow").set("text", text).set("disp2", "").set("nextstage", "");
    row.set("next2", "");
    return row;
}
/// A text-box page with a portrait (`who`, "" for none) over the background `bg`.
inline Row box(int exp, const std::string& who, const std::string& text, const std::string& bg = "forest") {
    return pop(exp, text).set("textbox", 1).set("disp2", who).set("bg", bg);
}
/// A black page.
inline Row black(int exp, const std::string& text) {
    return pop(exp, text).set("dispmode", 1);
}
/// A command row ("effect_se_…", "effect_…", "bg_ch,…", "book_…").
inline Row command(int exp, const std::string& text) {
    return pop(exp, text).set("next", "");
}
/// A row the player steps over ("disp" 1; the book shows it).
inline Row skipped(const std::string& text) {
    return pop(0, text).set("disp", 1);
}
/// A row left out of the book ("disp" 2; the player shows it).
inline Row hidden(int exp, const std::string& text) {
    return pop(exp, text).set("disp", 2);
}
/// The first and second rows of a choice.
inline Row choice1(int exp, const std::string& title, int target) {
    return pop(exp, title).set("next", "選択肢").set("nextstage", target);
}
inline Row choice2(int exp, const std::string& title, int target) {
    return pop(exp, title).set("next", "選択").set("nextstage", target);
}
/// A script's last row: "nextstage" is a chapter number.
inline Row last(Row row, int nextStage) {
    return row.set("nextstage", nextStage);
}
/// A script's last row: "nextstage" is an ending marker or any text.
inline Row last(Row row, const std::string& nextStage) {
    return row.set("nextstage", nextStage);
}
/// Ends a book page after this row.
inline Row pageBreak(Row row) {
    return row.set("next2", "改");
}

/// One chapter of the stage list.
struct Chapter {
    int maxexp = 100;
    int exp = 10;
    std::string bgm = "bgm_01";
    std::string exBgm = "ex_01";
};

class ScenarioPack : public ContentOverlay {
  public:
    using Scripts = std::map<int, std::vector<Row>>;

    /// Chapters 0 … 5 (more when a script names a higher one), each with the default Chapter.
    explicit ScenarioPack(const Scripts& scripts, std::map<int, Chapter> chapters = {}) {
        if (dir().empty() || !GameHarness::demoContentAvailable()) return;
        // Only the demo pack's art, sounds, font and character, item and game lists: no ad
        // settings and no scroll-bar art.
        for (const char* left :
             {"lists/settings.plist", "scrollbar_horizontal.png", "scrollbar_vertical.png"})
            removeFile(left);

        int count = 6;
        for (const auto& entry : scripts)
            count = std::max(count, entry.first + 1);
        for (const auto& entry : chapters)
            count = std::max(count, entry.first + 1);
        ht::ValueMap scene;
        for (int i = 0; i < count; ++i) {
            Chapter c = chapters.count(i) ? chapters.at(i) : Chapter{};
            ht::ValueMap record;
            record["bg"] = ht::Value("meadow");
            record["bgm"] = ht::Value(c.bgm);
            record["ex_bgm"] = ht::Value(c.exBgm);
            record["exp"] = ht::Value(c.exp);
            record["maxexp"] = ht::Value(c.maxexp);
            record["stage_name"] = ht::Value("第" + std::to_string(i) + "章");
            record["stage_name2"] = ht::Value("テスト");
            scene["scene_" + std::to_string(i)] = ht::Value(record);
        }
        ht::ValueMap stageRoot;
        stageRoot["scene"] = ht::Value(scene);

        ht::ValueMap message;
        for (int i = 0; i < count; ++i) {
            ht::ValueVector rows;
            if (scripts.count(i)) {
                for (const Row& row : scripts.at(i))
                    rows.emplace_back(row.values);
            }
            message["stage_" + std::to_string(i)] = ht::Value(rows);
        }
        ht::ValueMap messageRoot;
        messageRoot["message"] = ht::Value(message);
        _ready = writeList("lists/db_stage_parameter.plist", stageRoot) &&
                 writeList("lists/db_message_parameter.plist", messageRoot);
    }

    /// False when the demo pack has not been built (the tests then skip).
    bool ready() const { return _ready; }

  private:
    bool _ready = false;
};
