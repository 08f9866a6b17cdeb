#pragma once
// What the play bot knows of a content pack, read straight from its lists (not through the game):
// the chapters, their script lengths and gauge maxima, where each chapter leads and which end in
// a choice or an ending. The bot's invariants are checked against this, so a fault in the game's
// own reading of the lists cannot hide itself.

#include <set>
#include <string>
#include <vector>

namespace soak {

struct ChapterFacts {
    int rows = 0;   ///< script rows
    int maxExp = 0; ///< "maxexp": experience that fills the gauge
    /// Where the chapter leads: one chapter, or two for a choice (option 1, option 2).
    std::vector<int> next;
    /// 1 … 4 when the chapter ends in "end1" … "end4", else 0.
    int ending = 0;
    bool isChoice() const { return next.size() == 2; }
};

class StoryModel {
  public:
    /// Reads the pack's stage and message lists; check error() afterwards.
    explicit StoryModel(const std::string& contentDir);

    /// What could not be read ("" when the pack was read whole).
    const std::string& error() const { return _error; }
    int chapterCount() const { return static_cast<int>(_chapters.size()); }
    /// The facts of a chapter (an empty record outside the pack).
    const ChapterFacts& chapter(int c) const;
    /// The chapters ending in ending 1 … 4 (-1 when none does).
    int endingChapter(int ending) const;
    /// Number of different endings the pack has.
    int endingCount() const;
    /// Chapters to play from `from` to the nearest chapter with an ending in `endings` (0 when
    /// `from` has one of them itself), or -1 when the story cannot get there.
    int distanceToEnding(int from, const std::set<int>& endings) const;

  private:
    std::vector<ChapterFacts> _chapters;
    std::string _error;
};

} // namespace soak
