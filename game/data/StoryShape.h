#pragma once
// The shape of the story as the stage list declares it: which chapters end in a two-way choice
// (each "scene_N" record's "choice", 1 or 0) and the rows of the story map (the top-level "map"
// beside "scene": an array of rows, each 1 to 3 entries, an entry being the chapter index plus
// kEntryAltPlate when its cleared plate uses the third plate image). What the list leaves out
// takes the game's own tables: chapters 3, 7, 8, 16 and 21 end in choices, and 19 map rows for
// chapters 0 … 30.

#include "engine/base/Value.h"

#include <string>
#include <vector>

class StoryShape {
  public:
    /// Bit of a map entry marking a chapter whose cleared plate uses the third plate image.
    static constexpr int kEntryAltPlate = 0x100;
    /// The chapter index bits of a map entry (so the map names chapters 0 … 255).
    static constexpr int kChapterMask = 0xFF;
    /// Chapter entries a map row holds at most.
    static constexpr int kMaxEntries = 3;

    /// One fault of the declared shape: the record or key it is in and what is wrong.
    struct Fault {
        std::string where; ///< "map", "map row 3", "scene/scene_7"
        std::string key;   ///< "choice", "map", ""
        std::string message;
    };

    /// The game's own map rows (19 rows, chapters 0 … 30).
    static const std::vector<std::vector<int>>& defaultMapRows();
    /// The game's own choice table: true for chapters 3, 7, 8, 16 and 21.
    static bool defaultChoice(int chapter);

    /// The shape of a stage list's root dictionary (the one holding "scene" and "map"). A value
    /// that cannot be used is left out (a bad row or entry is dropped, a bad "map" or "choice"
    /// falls back to the game's table) and described in `faults` when given.
    static StoryShape read(const ht::ValueMap& stageRoot, std::vector<Fault>* faults = nullptr);

    /// True when the chapter ends in a two-way choice (false for a negative chapter).
    bool endsInChoice(int chapter) const;
    /// True when the chapter's record says "choice" itself (valid 0 or 1).
    bool choiceDeclared(int chapter) const;
    /// The story map's rows, in order; entries as above.
    const std::vector<std::vector<int>>& mapRows() const { return _mapRows; }
    /// True when the list gives its own "map" (a usable array).
    bool mapDeclared() const { return _mapDeclared; }

  private:
    std::vector<std::vector<int>> _mapRows = defaultMapRows();
    bool _mapDeclared = false;
    /// Per chapter: -1 not said, 0 or 1 as said.
    std::vector<int> _choice;
};
