// The story map's rows a player can reach, and packs with fewer chapters than the map's table.

#include "PackCopy.h"

#include "StoryMapRows.h"

#include "game/data/StoryShape.h"

#include <gtest/gtest.h>

#include <set>

using htcontent::MapRowGap;
using htcontent::StoryMapRows;

namespace {

// Both ends count, so a pack of n chapters with all of them started is upTo(n - 1).
std::set<int> upTo(int last) {
    std::set<int> s;
    for (int c = 0; c <= last; ++c)
        s.insert(c);
    return s;
}

} // namespace

TEST(StoryMapRows, FirstReachableRowNamingAMissingChapter) {
    struct Case {
        const char* name;
        int chapters;
        std::set<int> started;
        int row; // -1: no gap
        // Like shownBy, read only when row is not negative; the zeros in the cases without a gap
        // are fillers.
        int missing;
        int shownBy;
    };
    // A gap needs a row that is shown and also names a chapter the pack lacks. With 5 chapters (0
    // to 4), started chapter 4 shows row 4, which names 5 as well, so 5 is missing. With 4
    // chapters nothing shows row 4, so its absent chapters do no harm.
    const Case cases[] = {
        {"full table", 31, upTo(30), -1, 0, 0},
        {"row of two shown by its first chapter", 5, upTo(4), 4, 5, 4},
        {"row after the last chapter is never shown", 4, upTo(3), -1, 0, 0},
        {"row of three cut after its first", 12, upTo(11), 7, 12, 11},
        {"unreached row hides the rows after it", 9, {0, 1, 2, 3, 8}, -1, 0, 0},
        {"row shown by its second chapter", 13, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 12}, 7, 13, 12},
        {"last rows missing but unreached", 29, upTo(28), -1, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::optional<MapRowGap> gap =
            StoryMapRows::firstGap(StoryShape::defaultMapRows(), c.chapters, c.started);
        if (c.row < 0) {
            EXPECT_FALSE(gap.has_value());
            continue;
        }
        // Stops the whole test, later cases included, because reading an empty optional below
        // would be undefined.
        ASSERT_TRUE(gap.has_value());
        EXPECT_EQ(gap->row, c.row);
        EXPECT_EQ(gap->shownBy, c.shownBy);
        if (c.missing >= 0) {
            EXPECT_EQ(gap->missing, c.missing);
        }
    }
}

TEST(StoryMapRows, RowsShownStopAtTheFirstUnstartedRow) {
    EXPECT_EQ(StoryMapRows::reachableRowCount(StoryShape::defaultMapRows(), {}), 0);
    EXPECT_EQ(StoryMapRows::reachableRowCount(StoryShape::defaultMapRows(), {0}), 1);
    EXPECT_EQ(StoryMapRows::reachableRowCount(StoryShape::defaultMapRows(), {0, 1, 2, 3, 5}), 5);
    EXPECT_EQ(StoryMapRows::reachableRowCount(StoryShape::defaultMapRows(), {0, 1, 2, 3, 8}), 4);
    EXPECT_EQ(StoryMapRows::reachableRowCount(StoryShape::defaultMapRows(), upTo(30)), 19);
}

TEST(StoryMapRows, PackWithoutTheLastMapRowsChapterIsAccepted) {
    // Without chapter 30 the extra chapter is 29; row 18 (chapter 30) of the game's own rows is
    // never shown.
    PackCopy pack("fewer-chapters");
    pack.edit("lists/db_stage_parameter.plist", [](ht::ValueMap& root) {
        root["scene"].asValueMap().erase("scene_30");
        // With no map of its own in the list, the pack is checked against the game's rows, which
        // still name chapter 30.
        root.erase("map");
    });
    // Only lines about the story map fail the test; the copy may report other problems.
    for (const std::string& line : pack.problems())
        EXPECT_EQ(line.find("story map"), std::string::npos) << line;
}
