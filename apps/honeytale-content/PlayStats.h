#pragma once
// How long a pack plays: per chapter its pages, choices, endings and the items each experience
// threshold needs, and the least playing time along every route from the first chapter to an
// ending, with the bonuses (tweet, video, item recovery) used whenever ready and not at all.
//
// The least time is that of a player who taps every item the moment it appears and every page's
// button the moment it can be tapped: items come back on their slots' timers; pages take their
// typing time (one character each 0.1 s), their opening delays and the illustrations their
// slide; a chapter change takes the ten-second loading screen.

#include "PlayedScript.h"

#include <string>
#include <utility>
#include <vector>

namespace htcontent {

/// The game table's timings the playing time depends on (seconds).
struct PlayTimings {
    int slots = 0;          // "max_item"
    int itemRecovery = 0;   // "item_recovery_time"
    int itemStart = 0;      // "item_recovery_start_time"
    int flowerRecovery = 0; // "flower_recovery_time"
    int tweetRecovery = 0;  // "tweet_recovery_time"
    int movieRecovery = 0;  // "movie_recovery_time"
};

struct ChapterStats {
    int number = 0;
    std::string name;
    int expPerItem = 0;
    int maxExp = 0;
    int pages = 0;
    int choices = 0;
    int endings = 0;
    /// Each distinct threshold the script waits for, in play order, with the items it needs.
    std::vector<std::pair<int, int>> thresholds;
    PlayedScript script;
};

/// One way through the story: the chapters in order and where it ends.
struct PlayRoute {
    std::vector<int> chapters;
    /// "end1" … "end4", or what stops the route ("loops back to chapter 3", "chapter 40 is missing").
    std::string end;
    bool reachesEnding = false;
    /// Seconds spent in each chapter (loading screen after it included): [0] no bonuses, [1] bonuses.
    std::vector<double> seconds[2];
    double total[2] = {0, 0};
    /// Why the route cannot be played to its end (a threshold above the gauge, no item slots).
    std::string stuck;
};

class PlayStats {
  public:
    /// Reads the pack at `root`; `error` says what could not be read.
    static PlayStats fromPack(const std::string& root, std::string& error);
    /// From tables as read (the "scene", "message" and "game" dictionaries).
    static PlayStats fromTables(const ht::ValueMap& scene, const ht::ValueMap& message,
                                const ht::ValueMap& game);

    const std::vector<ChapterStats>& chapters() const { return _chapters; }
    const std::vector<PlayRoute>& routes() const { return _routes; }
    const PlayTimings& timings() const { return _timings; }

    /// The least seconds of each chapter of `route`, started from a new game (or, for a route
    /// starting elsewhere, from a chapter change); stuck names why it cannot be finished.
    std::vector<double> play(const std::vector<int>& route, bool bonuses, std::string& stuck) const;

    /// The most routes listed; a story with more choices is cut there.
    static constexpr size_t kMaxRoutes = 256;

  private:
    void findRoutes();
    /// Why a threshold of `ch` cannot be reached (the end of a "stuck" sentence).
    std::string whyNot(int target, const ChapterStats& ch) const;

    PlayTimings _timings;
    std::vector<ChapterStats> _chapters;
    std::vector<PlayRoute> _routes;
};

/// "1:02:03" or "2:05" for seconds, rounded up to a whole second.
std::string clockTime(double seconds);

} // namespace htcontent
