#pragma once
// What the play bot knows of a content pack, read straight from its lists (not through the game):
// the chapters, their scripts, experience per item and gauge maxima, where each chapter leads and
// which end in a choice or an ending, and the game table's timers. The bot's oracle is computed
// from this, so a fault in the game's own reading of the lists cannot hide itself.

#include <set>
#include <string>
#include <vector>

namespace soak {

/// One row of a chapter's script, as the pack gives it.
struct ScriptRow {
    int disp = 0;          ///< 1: skipped by the scenario player (book pages only)
    int exp = 0;           ///< experience the row needs
    std::string text;      ///< page text or command ("effect_se…", "effect_…", "bg_ch,…", "book_…")
    std::string next;      ///< "次へ", "選択肢" / "選択" (a choice), anything else
    std::string nextStage; ///< "end1" … "end4" or a chapter number (last row, choice rows)
    int textbox = 0;
    int dispmode = 0;
    bool isChoice() const { return next == "選択肢" || next == "選択"; }
};

struct ChapterFacts {
    int rows = 0;     ///< script rows
    int maxExp = 0;   ///< "maxexp": experience that fills the gauge
    int itemExp = 0;  ///< "exp": experience per collected item
    std::string name; ///< "stage_name"
    std::vector<ScriptRow> script;
    /// Where the chapter leads: one chapter, or two for a choice (option 1, option 2).
    std::vector<int> next;
    /// The titles of the two options of a choice.
    std::vector<std::string> titles;
    /// 1 … 4 when the chapter ends in "end1" … "end4", else 0.
    int ending = 0;
    bool isChoice() const { return next.size() == 2; }
};

/// The game table's numbers the oracle needs (seconds, counts).
struct GameFacts {
    int maxItem = 0;
    int itemRecovery = 0;   ///< "item_recovery_time": a collected slot is ready again after
    int itemStart = 0;      ///< "item_recovery_start_time": spacing of a new game's slots
    int flowerRecovery = 0; ///< "flower_recovery_time": the item recovery is ready again after
    int tweetRecovery = 0;  ///< "tweet_recovery_time"
    int movieRecovery = 0;  ///< "movie_recovery_time"
};

/// What the scenario player reaches from a saved row: the next thing the story does.
struct Stop {
    enum Kind {
        GATE,         ///< the row needs more experience: nothing happens, nothing is saved
        SOUND,        ///< "effect_se…": plays, saved past, the story goes on
        UNLOCK,       ///< "book_…": a picture unlocked, saved past, the story goes on
        BACKGROUND,   ///< "bg_ch,…": the home background changes, saved past, the story goes on
        PAGE,         ///< a popup, black or text-box page waits for its advance button
        ILLUSTRATION, ///< "effect_…": slides by, then the story goes on by itself
        CHOICE,       ///< the two-way choice waits for an option
        ENDING,       ///< the script ends in an ending
        NEXT_CHAPTER  ///< the script ends: the loading screen, then the next chapter
    };
    Kind kind = GATE;
    int row = 0;     ///< the row reached (rows skipped by the player stepped over)
    int after = 0;   ///< the saved row index once it is handled
    int need = 0;    ///< experience the row needs
    int picture = 0; ///< picture unlocked by it (0: none)
    std::string text;
    int target = -1; ///< NEXT_CHAPTER: the chapter; ENDING: the ending 1 … 4
    bool asksAgain = false; ///< CHOICE: a choice already answered whose chapter change was lost
};

class StoryModel {
  public:
    /// Reads the pack's stage, message and game lists; check error() afterwards.
    explicit StoryModel(const std::string& contentDir);

    /// What could not be read ("" when the pack was read whole).
    const std::string& error() const { return _error; }
    int chapterCount() const { return static_cast<int>(_chapters.size()); }
    /// The facts of a chapter (an empty record outside the pack).
    const ChapterFacts& chapter(int c) const;
    const GameFacts& game() const { return _game; }
    /// The chapters ending in ending 1 … 4 (-1 when none does).
    int endingChapter(int ending) const;
    /// Number of different endings the pack has.
    int endingCount() const;
    /// Chapters to play from `from` to the nearest chapter with an ending in `endings` (0 when
    /// `from` has one of them itself), or -1 when the story cannot get there.
    int distanceToEnding(int from, const std::set<int>& endings) const;
    /// What the story does next in `chapter` from the saved row `index` with `exp` experience.
    Stop stopAt(int chapter, int index, int exp) const;

  private:
    std::vector<ChapterFacts> _chapters;
    GameFacts _game;
    std::string _error;
};

} // namespace soak
