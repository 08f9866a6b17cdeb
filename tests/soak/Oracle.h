#pragma once
// The play bot's oracle: what the saved progress and the screen must be, computed from the pack's
// lists (StoryModel) and the player's moves alone, never from the game's getters or its store.
// After each step the bot reads the store and asks match(): the store must be the state the model
// is in, or one the model reaches through the changes the game makes by itself a little later (the
// chapter change behind the loading screen, the ending's reset, the story going on after an
// illustration or a scene's entry). Each of those has a window of frames in which it must happen.
//
//   Oracle oracle(model);
//   oracle.newGame(now);                 // the first launch's set-up
//   oracle.itemCollected(slot, now, f);  // the player took an item
//   std::string diff = oracle.match(readProgress(), f, now);  // "" when the store agrees

#include "tests/soak/StoryModel.h"

#include <cstdint>
#include <string>
#include <vector>

namespace soak {

/// A saved time: known to the second, or within a range when the game writes it some frames after
/// the move, at a second the bot does not see.
struct TimeRange {
    int64_t lo = 0, hi = 0;
    static TimeRange at(int64_t t) { return {t, t}; }
    bool holds(int64_t t) const { return t >= lo && t <= hi; }
    bool exact() const { return lo == hi; }
    std::string describe() const;
};

/// The saved progress the oracle follows (as the model has it, or as read from the store).
struct Progress {
    bool exists = false; ///< a saved game exists
    int chapter = 0, index = 0, exp = 0, itemCount = 0, endingFirst = 0, lastMap = 0;
    std::vector<int> furthest;           ///< by chapter
    std::vector<bool> started, cleared;  ///< by chapter
    std::vector<bool> pictures;          ///< 0 … 19 (0 unused)
    TimeRange recovery, tweet, movie;    ///< the three recovery timers
    std::vector<TimeRange> slots;        ///< item slots' ready times
};

/// The first difference between two progress records ("" when none); slots listed in
/// `skipSlots` are not compared. `expected` gives the ranges, `stored` the exact values.
std::string firstDifference(const Progress& expected, const Progress& stored, const std::vector<bool>& skipSlots);

/// What the story has on screen, as the model has it.
struct Showing {
    enum Kind { NOTHING, PAGE, ILLUSTRATION, CHOICE, ENDING, LOADING };
    Kind kind = NOTHING;
    Stop stop;
};

class Oracle {
  public:
    explicit Oracle(const StoryModel& model);

    // ---- the player's moves and the host's answers ----
    /// The first launch set the game up at `now`.
    void newGame(int64_t now);
    /// The process ended: the changes the game would have made later never come.
    void processEnded();
    /// The home scene is coming in (title start, a replay): its entry lets the story run.
    void homeEntered(int64_t frame);
    void startTapped(int64_t frame);
    void replayConfirmed(int chapter, int64_t frame);
    /// An item of `slot` was taken at `now`.
    void itemCollected(int slot, int64_t now, int64_t frame);
    /// The advance button of the page on screen.
    void pageAdvanced(int64_t frame);
    /// Option 1 or 2 of the choice on screen.
    void optionTaken(int option, int64_t frame, int64_t now);
    void endingReturned(int64_t frame);
    /// The item-recovery button announced itself at `now` (it acts only when ready).
    void recoveryUsed(int64_t now);
    void shareStarted() { ++_sharesPending; }
    void shareFinished(int64_t now);
    void videoShown() { _videoAsked = true; }
    void videoEnded(int64_t now, bool oncePerVideo);
    /// A launch of a saved game or a return to the foreground at `now`: a ready time further
    /// ahead than now plus its own wait (the clock went back) is brought back to that.
    void clockChecked(int64_t now);
    /// The clock was set to `to`: what the game writes later is written at that clock's seconds.
    void clockMoved(int64_t to);
    /// A settled title menu: the extra chapter opens once every regular chapter is cleared.
    void titleShown();

    // ---- the check ----
    /// Brings the model up to the store: the store must equal the model's state, or a state the
    /// game reaches by itself by now (the changes it does later, in their windows). Returns the
    /// first difference ("" when the store agrees); on a difference the model takes the store's
    /// values so that one fault is reported once.
    std::string match(const Progress& stored, int64_t frame, int64_t now);

    const Progress& expected() const { return _p; }
    const Showing& showing() const { return _showing; }
    /// Whether the model knows slot i's ready time (its write has had time to happen).
    bool slotSettled(int slot, int64_t frame) const;
    /// A change the game still owes, for the reports ("" when none).
    std::string pendingDescription() const;

  private:
    /// A change the game makes by itself, between two frames.
    struct Pending {
        enum Kind { STORY_RUN, CHAPTER_CHANGE, ENDING_RESET } kind;
        int64_t earliest = 0, latest = 0; ///< frames
        int chapter = 0;
        int64_t createdNow = 0;
        std::string why;
    };
    void runStory(int64_t frameLo, int64_t frameHi, int64_t now);
    void setIndex(int index);
    void apply(const Pending& p, int64_t frame, int64_t now);
    /// Applies the changes owed by the time the player can act on the home scene again.
    void settle(int64_t frame, int64_t now);

    const StoryModel* _model;
    Progress _p;
    Showing _showing;
    std::vector<Pending> _pending;
    std::vector<int64_t> _slotSettle;
    std::vector<int64_t> _slotBefore; ///< a slot's time before its item was taken
    int _sharesPending = 0;
    bool _videoAsked = false;
};

} // namespace soak
