/*
 * Predicts what the saved game should hold while the game is played and reports where the store
 * disagrees. A player's action changes the expected progress at once and runs the story through
 * the model until something stops it. What the game does later by itself is queued as an owed
 * change with the earliest and latest frame it may come. match() compares the store with the
 * present state and with the states after each change that may have come, then goes on from the
 * one that fits. newGame() sizes the vectors that the actions index, so a game has to exist before
 * they are reported.
 */
#include "tests/soak/Oracle.h"

#include <algorithm>

namespace soak {

namespace {
// Pictures count from 1, so newGame() makes 20 entries and entry 0 is left out of the comparison.
constexpr int kPictureCount = 19;
constexpr int64_t kFps = 60;
/// Frames of the changes the game makes later: the entry transitions into the home scene (2 s),
/// an illustration's slide (0.1 or 1.5 s, 0.3 s in, 3 s still, 0.5 s out), the loading screen
/// (10 s) and the ending's wait before its reset (1 s fade, 5 s). A few frames of slack each.
constexpr int64_t kEntryFrames = 2 * kFps;
// In tenths of a second: 39 * 60 / 10 = 234 frames.
constexpr int64_t kIllustEarliest = (1 + 3 + 30 + 5) * kFps / 10;
// The slow slide gives 318 frames. runStory() uses both values as the ends of one window instead
// of choosing a slide.
constexpr int64_t kIllustLatest = (15 + 3 + 30 + 5) * kFps / 10;
constexpr int64_t kLoadingFrames = 10 * kFps;
constexpr int64_t kEndingFrames = 6 * kFps;
constexpr int64_t kSlack = 30;
/// Frames from an item's tap to its slot's new ready time (0.3 s), with slack.
constexpr int64_t kItemVanishFrames = 18 + 6;

std::string flag(bool b) {
    return b ? "true" : "false";
}
} // namespace

std::string TimeRange::describe() const {
    if (lo == hi) return std::to_string(lo);
    return std::to_string(lo) + " … " + std::to_string(hi);
}

// Returns the first mismatch as text, or an empty string when both agree. The chapter and row come
// before the timers, so a wrong chapter is named rather than a slot time that went wrong with it.
std::string firstDifference(const Progress& e, const Progress& s, const std::vector<bool>& skipSlots) {
    auto num = [](const char* what, int a, int b) -> std::string {
        if (a == b) return "";
        return std::string(what) + ": the model has " + std::to_string(a) + ", the store " + std::to_string(b);
    };
    if (e.exists != s.exists) return "the saved game: the model has " + flag(e.exists) + ", the store " + flag(s.exists);
    if (!e.exists) return "";
    for (const std::string& d :
         {num("the chapter (A65SX002)", e.chapter, s.chapter), num("the row index (A65SX004)", e.index, s.index),
          num("the experience (A65SX005)", e.exp, s.exp), num("the items collected (A65SX016)", e.itemCount, s.itemCount),
          num("the ending notice (A65SX022)", e.endingFirst, s.endingFirst),
          num("the extra chapter flag (A65SX021)", e.lastMap, s.lastMap)})
        if (!d.empty()) return d;
    // Chapters that only one side has are not compared, so a difference in length alone is not
    // reported.
    for (size_t c = 0; c < e.furthest.size() && c < s.furthest.size(); ++c) {
        const std::string i = std::to_string(c);
        if (e.furthest[c] != s.furthest[c])
            return num(("the furthest row of chapter " + i + " (A65SX012_" + i + ")").c_str(), e.furthest[c],
                       s.furthest[c]);
        if (e.started[c] != s.started[c])
            return "chapter " + i + " reached (A65SX013_" + i + "): the model has " + flag(e.started[c]) +
                   ", the store " + flag(s.started[c]);
        if (e.cleared[c] != s.cleared[c])
            return "chapter " + i + " cleared (A65SX011_" + i + "): the model has " + flag(e.cleared[c]) +
                   ", the store " + flag(s.cleared[c]);
    }
    for (size_t p = 1; p < e.pictures.size() && p < s.pictures.size(); ++p)
        if (e.pictures[p] != s.pictures[p])
            return "picture " + std::to_string(p) + " unlocked (A65SX014_" + std::to_string(p) +
                   "): the model has " + flag(e.pictures[p]) + ", the store " + flag(s.pictures[p]);
    auto time = [](const char* what, const TimeRange& a, const TimeRange& b) -> std::string {
        // The model's time may be a range, but the stored one is taken as a single point, its lo.
        if (a.holds(b.lo)) return "";
        return std::string(what) + ": the model has " + a.describe() + ", the store " + b.describe();
    };
    for (const std::string& d : {time("the item recovery time (A65SX008)", e.recovery, s.recovery),
                                 time("the tweet recovery time (A65SX009)", e.tweet, s.tweet),
                                 time("the video recovery time (A65SX010)", e.movie, s.movie)})
        if (!d.empty()) return d;
    for (size_t i = 0; i < e.slots.size() && i < s.slots.size(); ++i) {
        if (i < skipSlots.size() && skipSlots[i]) continue;
        const std::string what = "the ready time of item slot " + std::to_string(i) + " (A65SX007_" + std::to_string(i) + ")";
        std::string d = time(what.c_str(), e.slots[i], s.slots[i]);
        if (!d.empty()) return d;
    }
    return "";
}

Oracle::Oracle(const StoryModel& model) : _model(&model) {}

void Oracle::newGame(int64_t now) {
    const int n = _model->chapterCount();
    const GameFacts& g = _model->game();
    _p = Progress();
    _p.exists = true;
    _p.furthest.assign(static_cast<size_t>(n), 0);
    _p.started.assign(static_cast<size_t>(n), false);
    _p.cleared.assign(static_cast<size_t>(n), false);
    _p.pictures.assign(kPictureCount + 1, false);
    _p.recovery = _p.tweet = _p.movie = TimeRange::at(now);
    // Items appear one after another: with an itemStart of 60 the slots are ready at now + 5, now
    // + 65 and now + 125.
    for (int i = 0; i < g.maxItem; ++i)
        _p.slots.push_back(TimeRange::at(now + 5 + static_cast<int64_t>(i) * g.itemStart));
    _slotSettle.assign(_p.slots.size(), 0);
    _slotBefore.assign(_p.slots.size(), 0);
    _pending.clear();
    _showing = Showing();
}

// The owed changes end with the process, while the progress already made stays.
void Oracle::processEnded() {
    _pending.clear();
    _showing = Showing();
    _sharesPending = 0;
    _videoAsked = false;
    // An item taken just before: its slot's new time may or may not have been written.
    for (size_t i = 0; i < _slotSettle.size(); ++i) {
        if (_slotSettle[i] == 0) continue;
        // Only the low end moves: an old time of 100 and a new range of 400 to 401 give 100 to
        // 401, which fits either outcome.
        _p.slots[i].lo = std::min(_p.slots[i].lo, _slotBefore[i]);
        _slotSettle[i] = 0;
    }
}

void Oracle::homeEntered(int64_t frame) {
    _showing = Showing();
    // The entry takes 120 frames, so the step may come 90 to 150 frames after it began.
    _pending.push_back({Pending::STORY_RUN, frame + kEntryFrames - kSlack, frame + kEntryFrames + kSlack, 0, 0,
                        "the story's step at the home scene's entry"});
}

void Oracle::startTapped(int64_t frame) {
    if (_p.endingFirst != 0) return; // the title says an ending was reached instead
    _p.started[0] = true;
    homeEntered(frame);
}

void Oracle::replayConfirmed(int chapter, int64_t frame) {
    _p.chapter = chapter;
    _p.index = 0;
    _p.exp = 0;
    _p.endingFirst = 0; // the home scene is built again
    homeEntered(frame);
}

// The furthest row only rises, even when a replay starts the chapter over. It belongs to the
// current chapter, so this must run before _p.chapter changes.
void Oracle::setIndex(int index) {
    _p.index = index;
    int& furthest = _p.furthest[static_cast<size_t>(_p.chapter)];
    furthest = std::max(furthest, index);
}

// Passes the rows that need no player and returns at the first stop that waits for experience, a
// tap or time. frameLo and frameHi bound the frame of this step; a queued window opens from the
// first and closes from the second, so the uncertainty adds up along a chain.
void Oracle::runStory(int64_t frameLo, int64_t frameHi, int64_t now) {
    for (;;) {
        const Stop stop = _model->stopAt(_p.chapter, _p.index, _p.exp);
        _showing = Showing();
        switch (stop.kind) {
        case Stop::GATE:
            return;
        case Stop::SOUND:
        case Stop::BACKGROUND:
            // The loop relies on the model's after lying past the row just handled; the same row
            // again would keep it here forever.
            setIndex(stop.after);
            continue;
        case Stop::UNLOCK:
            _p.pictures[static_cast<size_t>(stop.picture)] = true;
            setIndex(stop.after);
            continue;
        case Stop::PAGE:
            // The row is saved as passed when the page opens, not when it is advanced.
            setIndex(stop.after);
            _showing = {Showing::PAGE, stop};
            return;
        case Stop::ILLUSTRATION:
            if (stop.picture > 0 && stop.picture <= kPictureCount) _p.pictures[static_cast<size_t>(stop.picture)] = true;
            setIndex(stop.after);
            _showing = {Showing::ILLUSTRATION, stop};
            // A step made exactly at frame 1000 goes on between frames 1204 and 1348.
            _pending.push_back({Pending::STORY_RUN, frameLo + kIllustEarliest - kSlack, frameHi + kIllustLatest + kSlack, 0, 0,
                                "the story going on after illustration \"" + stop.text + "\""});
            return;
        case Stop::CHOICE:
            // Set directly, not through setIndex(), so the furthest row stays as it was.
            if (stop.asksAgain) _p.index = stop.after;
            _showing = {Showing::CHOICE, stop};
            return;
        case Stop::ENDING:
            if (stop.picture > 0) _p.pictures[static_cast<size_t>(stop.picture)] = true;
            {
                // The ending raises the furthest row to its own row but leaves _p.index alone
                // until the queued reset.
                int& furthest = _p.furthest[static_cast<size_t>(_p.chapter)];
                furthest = std::max(furthest, stop.row);
            }
            _p.cleared[static_cast<size_t>(_p.chapter)] = true;
            _showing = {Showing::ENDING, stop};
            _pending.push_back({Pending::ENDING_RESET, frameLo + kEndingFrames - kSlack,
                                frameHi + kEndingFrames + kSlack, 1, 0, "the ending's start-over at chapter 1"});
            return;
        case Stop::NEXT_CHAPTER:
            _showing = {Showing::LOADING, stop};
            _pending.push_back({Pending::CHAPTER_CHANGE, frameLo + kLoadingFrames - kSlack,
                                frameHi + kLoadingFrames + kSlack, stop.target, now,
                                "the change to chapter " + std::to_string(stop.target)});
            return;
        }
    }
}

// Makes one change already taken off the queue; a story run may put new ones on it.
void Oracle::apply(const Pending& p, int64_t frame, int64_t now) {
    switch (p.kind) {
    case Pending::STORY_RUN:
        // Made at a frame between its window's start and this one: the clock then was this one's
        // less the frames since (no sleep comes between, the changes owed are made in play).
        runStory(p.earliest, std::min(frame, p.latest), now - (frame - p.earliest) / kFps - 1);
        break;
    case Pending::CHAPTER_CHANGE: {
        // Must come before _p.chapter moves on, because the chapter being left is the one cleared.
        _p.cleared[static_cast<size_t>(_p.chapter)] = true;
        _p.chapter = p.chapter;
        _p.index = 0;
        _p.exp = 0;
        _p.started[static_cast<size_t>(p.chapter)] = true;
        // Every slot is ready from the change on.
        for (size_t i = 0; i < _p.slots.size(); ++i) {
            // A change created at clock 100 and made at 112 gives 109 to 112: the 10 seconds of
            // loading, less one for the clock's whole seconds.
            _p.slots[i] = {std::min(p.createdNow + 9, now), now};
            _slotSettle[i] = 0;
        }
        _showing = Showing();
        break;
    }
    case Pending::ENDING_RESET:
        _p.chapter = p.chapter;
        _p.index = 0;
        _p.exp = 0;
        break;
    }
}

// Only the front of the queue is looked at, so a change not yet due holds back those behind it.
void Oracle::settle(int64_t frame, int64_t now) {
    while (!_pending.empty() && _pending.front().earliest <= frame) {
        // Copied and erased first, because apply() may add to the queue; an added change that is
        // already due is made by this same loop.
        const Pending p = _pending.front();
        _pending.erase(_pending.begin());
        apply(p, frame, now);
    }
}

void Oracle::itemCollected(int slot, int64_t now, int64_t frame) {
    // An owed chapter change must be made first: it sets the experience to 0 and decides whose
    // itemExp and maxExp apply.
    settle(frame, now);
    const ChapterFacts& facts = _model->chapter(_p.chapter);
    _p.exp = std::min(_p.exp + facts.itemExp, facts.maxExp);
    _p.itemCount += 1;
    if (slot >= 0 && static_cast<size_t>(slot) < _p.slots.size()) {
        const int64_t ready = now + _model->game().itemRecovery;
        _slotBefore[static_cast<size_t>(slot)] = _p.slots[static_cast<size_t>(slot)].lo;
        // The clock may tick between the tap and the item's vanishing, so one second more is
        // allowed.
        _p.slots[static_cast<size_t>(slot)] = {ready, ready + 1};
        _slotSettle[static_cast<size_t>(slot)] = frame + kItemVanishFrames;
    }
    // Runs after the experience is raised, since the new amount may open the gate the story waits
    // at.
    runStory(frame, frame, now);
}

void Oracle::pageAdvanced(int64_t frame) {
    runStory(frame, frame, 0);
}

void Oracle::optionTaken(int option, int64_t frame, int64_t now) {
    const Stop stop = _showing.stop;
    const ChapterFacts& facts = _model->chapter(_p.chapter);
    // A choice takes two rows: at row 6 with the index at 6, the saved row becomes 8.
    setIndex(std::max(stop.row, _p.index) + 2);
    // Options count from 1, so option 1 of a chapter leading to 9 or 10 gives 9.
    const int target = facts.isChoice() ? facts.next[static_cast<size_t>(option - 1)] : -1;
    _showing = {Showing::LOADING, stop};
    _pending.push_back({Pending::CHAPTER_CHANGE, frame + kLoadingFrames - kSlack, frame + kLoadingFrames + kSlack,
                        target, now, "the change to chapter " + std::to_string(target) + " (option " +
                                       std::to_string(option) + " of chapter " + std::to_string(_p.chapter) + ")"});
}

void Oracle::endingReturned(int64_t frame) {
    // The ending's reset, if due, is made before the notice is set; the notice then blocks
    // startTapped() until replayConfirmed() clears it.
    settle(frame, 0);
    _p.endingFirst = 1;
    _showing = Showing();
}

void Oracle::recoveryUsed(int64_t now) {
    // Tested against hi, so a time known only as a range counts as ready when its end is reached.
    if (now < _p.recovery.hi) return; // not ready: the button does nothing
    for (size_t i = 0; i < _p.slots.size(); ++i) {
        _p.slots[i] = TimeRange::at(now);
        _slotSettle[i] = 0;
    }
    _p.recovery = TimeRange::at(now + _model->game().flowerRecovery);
}

void Oracle::shareFinished(int64_t now) {
    if (_sharesPending <= 0) return; // a report nobody asked for gives nothing
    --_sharesPending;
    _p.tweet = TimeRange::at(now + _model->game().tweetRecovery);
    // The reward makes the recovery ready at once, whatever wait was left.
    _p.recovery = TimeRange::at(now);
}

void Oracle::videoEnded(int64_t now, bool oncePerVideo) {
    if (!_videoAsked) return;
    // Without oncePerVideo the request stays open, and a further end report gives the reward
    // again.
    if (oncePerVideo) _videoAsked = false;
    _p.movie = TimeRange::at(now + _model->game().movieRecovery);
    _p.recovery = TimeRange::at(now);
}

void Oracle::clockChecked(int64_t now) {
    if (!_p.exists) return;
    const GameFacts& g = _model->game();
    // Capping both ends keeps lo from passing hi. With the clock at 500 and a wait of 300, a ready
    // time of 1100 becomes 800 and one of 700 stays.
    auto bringBack = [now](TimeRange& t, int64_t wait) {
        const int64_t latest = now + std::max<int64_t>(wait, 0);
        t.hi = std::min(t.hi, latest);
        t.lo = std::min(t.lo, latest);
    };
    bringBack(_p.recovery, g.flowerRecovery);
    bringBack(_p.tweet, g.tweetRecovery);
    bringBack(_p.movie, g.movieRecovery);
    // A slot waits at most an item's return, or its place in a new game's row.
    for (size_t i = 0; i < _p.slots.size(); ++i)
        bringBack(_p.slots[i], std::max<int64_t>(g.itemRecovery, static_cast<int64_t>(i) * g.itemStart + 5));
}

// A loading screen begun before the move ends on the new clock. After a move back to 500,
// createdNow is at most 490, so the slots' low end is at most 499.
void Oracle::clockMoved(int64_t to) {
    for (Pending& p : _pending)
        p.createdNow = std::min(p.createdNow, to - 10);
}

// The last chapter opens once all the chapters before it are cleared; lastMap keeps this from
// being done twice.
void Oracle::titleShown() {
    const int regular = _model->chapterCount() - 1;
    if (!_p.exists || _p.lastMap != 0 || regular <= 0) return;
    for (int c = 0; c < regular; ++c)
        if (!_p.cleared[static_cast<size_t>(c)]) return;
    _p.started[static_cast<size_t>(regular)] = true;
    _p.lastMap = 1;
}

bool Oracle::slotSettled(int slot, int64_t frame) const {
    return slot >= 0 && static_cast<size_t>(slot) < _slotSettle.size() && frame >= _slotSettle[static_cast<size_t>(slot)];
}

std::string Oracle::pendingDescription() const {
    std::string out;
    for (const Pending& p : _pending)
        out += (out.empty() ? "" : ", ") + p.why;
    return out;
}

// Returns an empty string when the store fits, otherwise the fault as text. Both outcomes change
// the oracle: it goes on from the state that fitted or from the stored values.
std::string Oracle::match(const Progress& stored, int64_t frame, int64_t now) {
    std::vector<bool> skip(_p.slots.size(), false);
    for (size_t i = 0; i < skip.size(); ++i)
        skip[i] = frame < _slotSettle[i];
    // The states the game may be in by now: this one, then each owed change in turn.
    std::vector<Oracle> states{*this};
    // Each copy has one more change made than the one before, so two due changes give three
    // states.
    while (!states.back()._pending.empty() && states.back()._pending.front().earliest <= frame) {
        Oracle next = states.back();
        const Pending p = next._pending.front();
        next._pending.erase(next._pending.begin());
        next.apply(p, frame, now);
        states.push_back(next);
    }
    // The furthest one the store shows (a change that leaves the progress as it was is taken).
    for (size_t k = states.size(); k-- > 0;) {
        if (!firstDifference(states[k]._p, stored, skip).empty()) continue;
        *this = states[k];
        // What is overdue is a fault too: the game did not make a change it owes.
        for (const Pending& p : _pending) {
            if (p.latest >= frame) continue;
            const std::string what = p.why + " did not come by frame " + std::to_string(p.latest) +
                                     " (it may come from frame " + std::to_string(p.earliest) + "; now " +
                                     std::to_string(frame) + ")";
            // Emptied so that the overdue change is reported once and not at each later call.
            _pending.clear();
            return what;
        }
        return "";
    }
    // No state the model allows: report against the one the store is furthest along to, the
    // last one owed (the one before it when that is not yet overdue).
    size_t k = 0;
    // At frame 160 a change due by 150 counts as made, while one due by 200 is only named as the
    // alternative.
    while (k + 1 < states.size() && !states[k]._pending.empty() && states[k]._pending.front().latest < frame)
        ++k;
    std::string diff = firstDifference(states[k]._p, stored, skip);
    if (k + 1 < states.size()) {
        const std::string later = firstDifference(states.back()._p, stored, skip);
        diff += " (or, once " + states[k]._pending.front().why + " is made, " + later + ")";
    }
    *this = states.back();
    // Take the store's values so that the run goes on reporting new faults, not this one.
    const std::vector<TimeRange> slots = _p.slots;
    _p = stored;
    // Slots still settling keep the model's range, since the stored time may yet be the old one.
    for (size_t i = 0; i < skip.size() && i < _p.slots.size(); ++i)
        if (skip[i]) _p.slots[i] = slots[i];
    return diff;
}

} // namespace soak
