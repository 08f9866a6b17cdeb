#pragma once
// Which rows of the story map a player can reach in a pack, and whether they name only chapters
// the pack has. The map lists its rows in order and stops at the first row none of whose
// chapters was started, so a pack without a "map" of its own may have fewer chapters than the
// game's table. Entries are as the stage list holds them (chapter index, plus 256 for the third
// plate image).

#include <optional>
#include <set>
#include <vector>

namespace htcontent {

/// A reachable row that names a chapter the pack lacks.
struct MapRowGap {
    int row = 0;
    /// The row's chapters, in order.
    std::vector<int> chapters;
    /// The first of them the pack lacks.
    int missing = 0;
    /// A chapter of the row a player can start, which makes the row show.
    int shownBy = 0;
};

class StoryMapRows {
  public:
    /// The rows shown when exactly the chapters `started` can be started: the longest run of rows
    /// from row 0 in which every row has a started chapter.
    static int reachableRowCount(const std::vector<std::vector<int>>& rows, const std::set<int>& started);
    /// The first of those rows that names a chapter at or past `chapterCount`, if any.
    static std::optional<MapRowGap> firstGap(const std::vector<std::vector<int>>& rows, int chapterCount,
                                             const std::set<int>& started);
};

} // namespace htcontent
