/*
 * Counts the story map rows that show, from the top, and searches just those for a chapter number
 * the pack lacks, so a bad row below the cut goes unreported.
 */
#include "StoryMapRows.h"

#include "game/data/StoryShape.h"

namespace htcontent {

namespace {
int chapterOf(int entry) {
    return entry & StoryShape::kChapterMask;
}
} // namespace

int StoryMapRows::reachableRowCount(const std::vector<std::vector<int>>& rows, const std::set<int>& started) {
    int count = 0;
    for (const std::vector<int>& row : rows) {
        bool any = false;
        for (int e : row)
            any = any || started.count(chapterOf(e)) > 0;
        // The first row without a started chapter ends the count even if later rows have one: with
        // started {0, 3} and rows {0}, {1, 2}, {3} the result is 1. An empty row ends it too.
        if (!any) break;
        ++count;
    }
    return count;
}

std::optional<MapRowGap> StoryMapRows::firstGap(const std::vector<std::vector<int>>& rows, int chapterCount,
                                                const std::set<int>& started) {
    const int shown = reachableRowCount(rows, started);
    for (int r = 0; r < shown; ++r) {
        const std::vector<int>& row = rows[static_cast<size_t>(r)];
        for (int e : row) {
            if (chapterOf(e) < chapterCount) continue;
            MapRowGap gap;
            gap.row = r;
            for (int s : row)
                gap.chapters.push_back(chapterOf(s));
            gap.missing = chapterOf(e);
            for (int s : row) {
                if (started.count(chapterOf(s)) > 0) {
                    gap.shownBy = chapterOf(s);
                    break;
                }
            }
            return gap;
        }
    }
    return std::nullopt;
}

} // namespace htcontent
