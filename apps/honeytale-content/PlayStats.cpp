/*
 * Estimates playing time by simulating an ideal player on a clock that jumps from event to event.
 * The tables become chapters with their scripts, findRoutes follows choices and next chapters from
 * chapter 0 into a list of routes, and each route is then played twice, without and with bonuses.
 * One Player carries the clock, slot timers and bonus timers through a whole route, while
 * experience restarts at 0 in each chapter. Chapters must be complete before routes are sought,
 * because both the walk and the simulation index them by number.
 */
#include "PlayStats.h"

#include "GameFacts.h"

#include "engine/resource/PlistReader.h"
#include "game/app/GameManager.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <limits>

namespace htcontent {

namespace {

using ht::Value;
using ht::ValueMap;

// The game's own timings (game/scenario/SinarioLayer.cpp, game/home/GameScene.cpp,
// game/home/ItemSprite.cpp).
constexpr double kTypeInterval = 0.1;  // one character typed
constexpr double kPopDelay = 0.1;      // a pop-up opening while the dimming is up
constexpr double kModalPopDelay = 1.5; // … while the dimming is just coming up
constexpr double kIllustSlide = 0.3 + 3.0 + 0.5;
constexpr double kTextBoxOpening = 1.0; // the full-gauge opening of a text-box page
constexpr double kBlackOpening = 1.0 + 2.0 + 1.5 + 0.5;
constexpr double kLoading = 10.0;     // the loading screen of a chapter change
constexpr double kCollectDelay = 0.3; // tap to the slot's new ready time
constexpr int kFirstItemDelay = 5;    // a new game's first item
constexpr int kTextBoxWrap = 18, kBlackWrap = 14;
// Bounds the item-by-item loop in collect; a threshold needing more items makes the route stuck.
constexpr long long kMostItems = 1000000; // for one threshold

const ValueMap* mapAt(const ValueMap& m, const std::string& key) {
    auto it = m.find(key);
    if (it == m.end() || it->second.getType() != Value::Type::MAP) return nullptr;
    return &it->second.asValueMap();
}

int intAt(const ValueMap& m, const std::string& key) {
    auto it = m.find(key);
    return it == m.end() ? 0 : it->second.asInt();
}

// Counts UTF-8 characters by skipping continuation bytes, those of the form 10xxxxxx: the two
// bytes C3 A9 count as one.
size_t codePoints(const std::string& s) {
    size_t n = 0;
    for (unsigned char ch : s)
        n += (ch & 0xC0) != 0x80 ? 1 : 0;
    return n;
}

// The small margin absorbs rounding: ten additions of 0.1 give slightly less than 1, which a bare
// floor would turn into 0.
long whole(double t) {
    return static_cast<long>(std::floor(t + 1e-9));
}

/// The home scene and the scenario player as far as time goes.
struct Player {
    // Held by reference, so the timings must outlive the player.
    const PlayTimings& t;
    bool bonuses;
    double now = 0;
    std::vector<long> ready; // each slot's ready time; its item shows from ready + 1
    long recovery = 0, tweet = 0, movie = 0;
    bool dimmed = false;
    bool openingDue = false, openingPlayed = false;

    Player(const PlayTimings& timings, bool useBonuses) : t(timings), bonuses(useBonuses) {}

    // Items still show one second after the ready time, so even after this call the player waits
    // up to a second.
    void allSlotsReady() {
        for (long& r : ready)
            r = whole(now);
    }

    // With r = 5 the item shows at 6 if now is 2, and at once if now is 9.
    double shownAt(long r) const { return std::max(now, static_cast<double>(r + 1)); }

    /// Collects items until the experience reaches `target`; false when it never can (or would
    /// take more items than are worth stepping through one by one).
    bool collect(int& exp, int target, int perItem, int maxExp) {
        // These guards also protect the loop below: with no gain per item it would not end, and
        // without slots ready[0] would not exist.
        if (target > maxExp || perItem < 1 || ready.empty()) return false;
        // Rounds the item count up in 64 bits, so that large table values do not overflow the sum.
        if ((static_cast<long long>(target) - exp + perItem - 1) / perItem > kMostItems) return false;
        while (exp < target) {
            if (bonuses) {
                // A tweet or a video makes the item recovery ready at once.
                if (tweet <= now) {
                    // The tweet and video timers restart as soon as they run out, even if the
                    // recovery they grant has to wait for an empty slot.
                    tweet = whole(now) + t.tweetRecovery;
                    recovery = whole(now);
                }
                if (movie <= now) {
                    movie = whole(now) + t.movieRecovery;
                    recovery = whole(now);
                }
                bool waiting = false;
                for (long r : ready)
                    waiting = waiting || shownAt(r) > now;
                // The recovery is held back while every slot already shows an item, since using it
                // then would gain nothing.
                if (recovery <= now && waiting) {
                    allSlotsReady();
                    recovery = whole(now) + t.flowerRecovery;
                }
            }
            size_t slot = 0;
            for (size_t i = 1; i < ready.size(); ++i) {
                // The strict comparison leaves ties with the lowest slot.
                if (shownAt(ready[i]) < shownAt(ready[slot])) slot = i;
            }
            const double item = shownAt(ready[slot]);
            double bonus = std::numeric_limits<double>::infinity();
            if (bonuses) bonus = static_cast<double>(std::min({recovery, tweet, movie}));
            // Jumps to the next bonus if it comes before the next item, then starts over so the
            // bonus can be used. A bonus that is already due does not count here; otherwise the
            // clock would stand still and the loop would not end.
            if (bonus > now && bonus < item) {
                now = bonus;
                continue;
            }
            now = item;
            // Experience stops at maxExp; the sum is taken in 64 bits before it is capped.
            exp = static_cast<int>(std::min<long long>(static_cast<long long>(exp) + perItem, maxExp));
            // An item tapped at 6 with a recovery of 30 gives whole(6.3) + 30 = 36, so the slot's
            // next item shows from 37.
            ready[slot] = whole(now + kCollectDelay) + t.itemRecovery;
        }
        return true;
    }

    double pageDelay() const { return dimmed ? kPopDelay : kModalPopDelay; }

    void play(const ScriptStep& step, int exp, int maxExp) {
        // The full-gauge opening falls due when experience equals maxExp and stays due until a
        // text-box or black page plays it. Pop-ups, illustrations and choices leave it pending,
        // and it plays at most once per Player, hence once per route.
        if (!openingPlayed && exp == maxExp) openingDue = true;
        switch (step.kind) {
        case ScriptStep::Kind::Page: {
            const int wrap = step.mode == 3 ? kTextBoxWrap : kBlackWrap;
            if (step.mode == 0) {
                now += pageDelay();
            } else {
                const std::string shown = GameManager::getInstance()->textLineBrake(step.text, wrap);
                // Typing is timed on the string after line breaking, plus one more interval: 20
                // characters take 2.1 seconds.
                now += static_cast<double>(codePoints(shown) + 1) * kTypeInterval;
                if (openingDue) {
                    now += step.mode == 3 ? kTextBoxOpening : kBlackOpening;
                    openingDue = false;
                    openingPlayed = true;
                }
            }
            dimmed = true;
            break;
        }
        case ScriptStep::Kind::Illustration:
            now += pageDelay() + kIllustSlide;
            dimmed = true;
            break;
        case ScriptStep::Kind::Choice:
            now += pageDelay();
            dimmed = true;
            break;
        // Sounds, backgrounds and unlocks take no time and leave the dimming as it was.
        default:
            break;
        }
    }
};

} // namespace

std::string clockTime(double seconds) {
    // Rounding comes before the choice of format, so 3599.2 becomes 3600 and prints as "1:00:00".
    // The margin keeps a rounding error just above a whole second from adding another.
    long s = static_cast<long>(std::ceil(seconds - 1e-9));
    char buf[32];
    if (s >= 3600)
        std::snprintf(buf, sizeof buf, "%ld:%02ld:%02ld", s / 3600, s % 3600 / 60, s % 60);
    else
        std::snprintf(buf, sizeof buf, "%ld:%02ld", s / 60, s % 60);
    return buf;
}

PlayStats PlayStats::fromPack(const std::string& root, std::string& error) {
    namespace fs = std::filesystem;
    // Keeps the first error and carries on with an empty table, so callers must check error even
    // though statistics come back. The table is returned by value because it lives inside the
    // local list.
    auto read = [&](const std::string& file, const std::string& key) {
        const fs::path path = fs::path(root) / file;
        std::error_code ec;
        if (!fs::is_regular_file(path, ec)) {
            if (error.empty()) error = file + " is missing";
            return ValueMap();
        }
        ValueMap list = ht::PlistReader::readMapFromPath(path.string());
        const ValueMap* table = mapAt(list, key);
        if (!table) {
            if (error.empty()) error = file + ": no table \"" + key + "\" (run honeytale-content check)";
            return ValueMap();
        }
        return *table;
    };
    ValueMap scene = read("lists/db_stage_parameter.plist", "scene");
    ValueMap message = read("lists/db_message_parameter.plist", "message");
    ValueMap game = read("lists/db_game_parameter.plist", "game");
    return fromTables(scene, message, game);
}

PlayStats PlayStats::fromTables(const ValueMap& scene, const ValueMap& message, const ValueMap& game) {
    PlayStats stats;
    // A negative count becomes 0, because play uses it as a vector size.
    stats._timings.slots = std::max(0, intAt(game, "max_item"));
    stats._timings.itemRecovery = intAt(game, "item_recovery_time");
    stats._timings.itemStart = intAt(game, "item_recovery_start_time");
    stats._timings.flowerRecovery = intAt(game, "flower_recovery_time");
    stats._timings.tweetRecovery = intAt(game, "tweet_recovery_time");
    stats._timings.movieRecovery = intAt(game, "movie_recovery_time");
    // Chapters are read until the first gap in the numbering, so a chapter's index in _chapters
    // equals its number.
    for (int c = 0;; ++c) {
        const ValueMap* rec = mapAt(scene, "scene_" + std::to_string(c));
        if (!rec) break;
        ChapterStats ch;
        ch.number = c;
        if (auto it = rec->find("stage_name"); it != rec->end()) ch.name = it->second.asString();
        ch.expPerItem = intAt(*rec, "exp");
        ch.maxExp = intAt(*rec, "maxexp");
        auto rows = message.find("stage_" + std::to_string(c));
        // Without a row list the script stays empty with next at -1, and a route through it ends
        // with "chapter -1 is missing".
        if (rows != message.end() && rows->second.getType() == Value::Type::VECTOR)
            ch.script = PlayedScript::read(rows->second.asValueVector());
        ch.pages = ch.script.count(ScriptStep::Kind::Page);
        ch.choices = ch.script.count(ScriptStep::Kind::Choice);
        ch.endings = ch.script.ending.empty() ? 0 : 1;
        int reached = 0;
        for (const ScriptStep& step : ch.script.steps) {
            // A step at or below a threshold already passed waits for nothing; exp values 10, 10,
            // 5, 25 leave just 10 and 25.
            if (!step.gated || step.exp <= reached) continue;
            reached = step.exp;
            // Rounds up: 25 experience at 10 an item needs (25 + 9) / 10 = 3 items. The count is
            // -1 when items give nothing or the threshold is above the gauge.
            const long long need =
                ch.expPerItem > 0 ? (static_cast<long long>(step.exp) + ch.expPerItem - 1) / ch.expPerItem
                                  : -1;
            const int items = static_cast<int>(need);
            ch.thresholds.push_back({step.exp, step.exp > ch.maxExp ? -1 : items});
        }
        stats._chapters.push_back(std::move(ch));
    }
    stats.findRoutes();
    return stats;
}

void PlayStats::findRoutes() {
    const int n = static_cast<int>(_chapters.size());
    if (n == 0) return;
    std::vector<PlayRoute> found;
    std::vector<int> path;
    // Depth-first walk in which path holds the chapters from the start to the current one. The
    // lambda receives itself as self because it cannot name itself inside its own initializer.
    auto walk = [&](auto&& self, int c) -> void {
        if (found.size() >= kMaxRoutes) return;
        PlayRoute stop;
        if (c < 0 || c >= n) {
            stop.chapters = path;
            stop.end = "chapter " + std::to_string(c) + " is missing";
            found.push_back(stop);
            return;
        }
        // Besides naming the loop, this bounds the recursion, since a path cannot hold a chapter
        // twice.
        if (std::find(path.begin(), path.end(), c) != path.end()) {
            stop.chapters = path;
            stop.end = "loops back to chapter " + std::to_string(c);
            found.push_back(stop);
            return;
        }
        path.push_back(c);
        const PlayedScript& s = _chapters[static_cast<size_t>(c)].script;
        if (!s.ending.empty()) {
            stop.chapters = path;
            stop.end = s.ending;
            stop.reachesEnding = true;
            found.push_back(stop);
        } else if (s.endsInChoice) {
            // PlayedScript::read stops at a choice, so the last step is that choice.
            const ScriptStep& choice = s.steps.back();
            self(self, choice.target1);
            // Two titles leading to the same chapter make one route, not two equal ones.
            if (choice.target2 != choice.target1) self(self, choice.target2);
        } else {
            self(self, s.next);
        }
        // Every branch after the push must reach this line, or the sibling routes would inherit
        // this chapter.
        path.pop_back();
    };
    walk(walk, 0);
    // The extra chapter opens from the title once the others are cleared; it plays on its own.
    bool extraOnRoute = false;
    for (const PlayRoute& r : found)
        extraOnRoute =
            extraOnRoute || std::find(r.chapters.begin(), r.chapters.end(), n - 1) != r.chapters.end();
    // The last chapter counts as the extra one. It is added after the walk, so it is listed even
    // when the walk was cut at kMaxRoutes.
    if (!extraOnRoute && n > 1) {
        // It is measured alone: what follows it is a replay of chapters already cleared.
        PlayRoute extra;
        extra.chapters = {n - 1};
        const PlayedScript& s = _chapters.back().script;
        extra.reachesEnding = !s.ending.empty();
        extra.end = extra.reachesEnding ? s.ending
                    : s.endsInChoice    ? "the extra chapter, then its choice"
                                        : "the extra chapter, then chapter " + std::to_string(s.next);
        found.push_back(extra);
    }
    for (PlayRoute& r : found) {
        for (int b = 0; b < 2; ++b) {
            std::string stuck;
            r.seconds[b] = play(r.chapters, b == 1, stuck);
            // Keeps the reason from the run without bonuses if there is one. A stuck route's total
            // covers the time up to the point where it stopped.
            if (r.stuck.empty()) r.stuck = stuck;
            for (double s : r.seconds[b])
                r.total[b] += s;
        }
    }
    _routes = std::move(found);
}

// Call this after collect has failed: once slots, gain and gauge are ruled out, the item limit is
// the one cause left.
std::string PlayStats::whyNot(int target, const ChapterStats& ch) const {
    if (_timings.slots < 1) return "but there are no item slots (\"max_item\")";
    if (ch.expPerItem < 1 || target > ch.maxExp)
        return "but the gauge holds " + std::to_string(ch.maxExp) + " at " + std::to_string(ch.expPerItem) +
               " an item";
    return "more than " + std::to_string(kMostItems) + " items at " + std::to_string(ch.expPerItem) +
           " an item; not played through";
}

// Each number in route must be a valid index into _chapters. The result has one entry per chapter
// begun, the last one partial if the route gets stuck, and stuck is written just in that case.
std::vector<double> PlayStats::play(const std::vector<int>& route, bool bonuses, std::string& stuck) const {
    std::vector<double> seconds;
    Player p(_timings, bonuses);
    p.ready.resize(static_cast<size_t>(_timings.slots));
    const bool newGame = !route.empty() && route.front() == 0;
    // In a new game the slots fill one after another: with itemStart 10, slots 0, 1 and 2 are
    // ready at 5, 15 and 25 and show a second later. On other routes the items show from second 1.
    for (size_t i = 0; i < p.ready.size(); ++i)
        p.ready[i] = newGame ? kFirstItemDelay + static_cast<long>(i) * _timings.itemStart : 0;
    for (size_t k = 0; k < route.size(); ++k) {
        const ChapterStats& ch = _chapters[static_cast<size_t>(route[k])];
        const double start = p.now;
        int exp = 0;
        for (const ScriptStep& step : ch.script.steps) {
            if (step.gated && step.exp > exp) {
                // Waiting for items ends the dimming, so the next pop-up takes the longer delay.
                p.dimmed = false;
                if (!p.collect(exp, step.exp, ch.expPerItem, ch.maxExp)) {
                    stuck = "chapter " + std::to_string(ch.number) + " row " + std::to_string(step.row) +
                            " waits for " + std::to_string(step.exp) + " experience, " + whyNot(step.exp, ch);
                    seconds.push_back(p.now - start);
                    return seconds;
                }
            }
            p.play(step, exp, ch.maxExp);
        }
        // A chapter that ends in a choice loads the next one too; an ending does not. The loading
        // time is charged to the chapter being left.
        if (ch.script.ending.empty()) {
            // The chapter change: the loading screen, then every slot is ready at once.
            p.dimmed = false;
            p.now += kLoading;
            p.allSlotsReady();
        }
        seconds.push_back(p.now - start);
    }
    return seconds;
}

} // namespace htcontent
