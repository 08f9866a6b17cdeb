/*
 * Counts the map rows that show, then searches just those for a chapter number outside the pack,
 * so rows past the stopping point never count as gaps.
 */
#include "StoryMapRows.h"

#include "GameFacts.h"

namespace htcontent {

int StoryMapRows::reachableRowCount(const std::set<int>& started) {
    const std::vector<std::vector<int>>& rows = GameFacts::mapRows();
    int count = 0;
    for (const std::vector<int>& row : rows) {
        bool any = false;
        for (int c : row)
            any = any || started.count(c) > 0;
        // An empty row has no started chapter either and ends the run.
        if (!any) break;
        ++count;
    }
    return count;
}

std::optional<MapRowGap> StoryMapRows::firstGap(int chapterCount, const std::set<int>& started) {
    const std::vector<std::vector<int>>& rows = GameFacts::mapRows();
    const int shown = reachableRowCount(started);
    for (int r = 0; r < shown; ++r) {
        const std::vector<int>& row = rows[static_cast<size_t>(r)];
        for (int c : row) {
            // Chapters count from 0: with chapterCount 5, chapter 5 is already missing.
            if (c < chapterCount) continue;
            MapRowGap gap;
            gap.row = r;
            gap.chapters = row;
            gap.missing = c;
            for (int s : row) {
                // A shown row holds a started chapter, so this search finds one.
                if (started.count(s) > 0) {
                    gap.shownBy = s;
                    break;
                }
            }
            return gap;
        }
    }
    return std::nullopt;
}

} // namespace htcontent
