#pragma once
// The printed table and the SVG chart of `honeytale-content stats`.

#include "PlayStats.h"

#include <string>

namespace htcontent {

class StatsOutput {
  public:
    /// Per chapter, then per route and per ending, as plain text.
    static std::string table(const PlayStats& stats);
    /// The playing time per chapter along each route: one line per route and way of playing.
    static std::string chart(const PlayStats& stats);
    /// The route as "0 1 2 3 4 … → end1".
    static std::string routeName(const PlayRoute& route);
};

} // namespace htcontent
