#pragma once
// The printed table and the SVG chart of `honeytale-content stats`.

#include "PlayStats.h"

#include <string>

namespace htcontent {

class StatsOutput {
  public:
    /// Per chapter, then per route and per ending, as plain text.
    static std::string table(const PlayStats& stats);
    /// The playing time per chapter along each route: a row per route, two bars (no bonuses,
    /// bonuses when ready) of the route's chapters end to end, each as long as its time.
    static std::string chart(const PlayStats& stats);
    /// The colour of route `route` (0 first) in the chart; no two routes share one.
    static std::string routeColour(size_t route);
    /// The route as "0 1 2 3 4 … → end1".
    static std::string routeName(const PlayRoute& route);
};

} // namespace htcontent
