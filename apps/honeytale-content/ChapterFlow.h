#pragma once
// The chapter flow of a pack: where each chapter's script leads (next chapter, two-way choice,
// ending), read the way the scenario player reads it, and its Graphviz form.

#include "engine/base/Value.h"

#include <set>
#include <string>
#include <vector>

namespace htcontent {

/// One option of a chapter's closing choice.
struct ChapterChoice {
    std::string title;
    int target = -1;
};

/// One chapter and where its script leads.
struct ChapterNode {
    int number = 0;
    std::string name;
    std::string name2;
    bool hasScript = false;
    /// "end1" … "end4" when the script ends in an ending.
    std::string ending;
    /// The chapter the end of the script changes to, or -1.
    int next = -1;
    /// The first choice of the script (the story leaves the chapter there), if any.
    std::vector<ChapterChoice> choices;
};

class ChapterFlow {
  public:
    /// From the "scene" and "message" tables as read; entries that cannot be read are left out.
    static ChapterFlow fromTables(const ht::ValueMap& scene, const ht::ValueMap& message);

    /// Chapters 0 … n − 1 in order (n is the number of "scene_N" records found).
    const std::vector<ChapterNode>& chapters() const { return _chapters; }
    /// The chapters reachable from `start` through script ends and choices (start included).
    std::set<int> reachableFrom(int start) const;
    /// The flow as a Graphviz digraph; the chapters of each story-map row (entries as the stage
    /// list holds them) are drawn side by side.
    std::string toDot(const std::vector<std::vector<int>>& mapRows = {}) const;

    /// True for a row the scenario player takes as a choice ("next" is "選択肢" or "選択" and the
    /// text is no command).
    static bool isChoiceRow(const ht::ValueMap& row);
    /// The scenario player's row kind by its text: "effect_se", "effect_", "bg_ch", "book_" or "".
    static std::string commandOf(const std::string& text);

  private:
    std::vector<ChapterNode> _chapters;
};

} // namespace htcontent
