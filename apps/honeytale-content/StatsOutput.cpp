/*
 * Turns measured play statistics into two views of the same data: aligned text columns for reading
 * and an SVG line chart for comparing routes. Both walk stats.routes() in its own order and number
 * the routes from 1, so route 2 in the table is route 2 in the chart's legend. Index 0 of a
 * route's seconds and total holds the times without bonuses and index 1 those with them, and the
 * loops over b rely on that. Nothing is kept between calls; the caller gets the whole text as a
 * string and writes it.
 */
#include "StatsOutput.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <sstream>

namespace htcontent {

namespace {

// Text at or over the width comes back uncut, so a long value pushes the rest of its row to the
// right instead of losing digits.
std::string pad(const std::string& s, size_t width, bool right = false) {
    // Width in characters (a Japanese name counts its characters).
    size_t n = 0;
    // UTF-8 continuation bytes look like 10xxxxxx, so counting the other bytes counts characters:
    // a three-byte kana adds 1, not 3.
    for (unsigned char ch : s)
        n += (ch & 0xC0) != 0x80 ? 1 : 0;
    if (n >= width) return s;
    return right ? std::string(width - n, ' ') + s : s + std::string(width - n, ' ');
}

// Enough for text between tags. Quotes pass through unchanged, so the result does not suit an
// attribute value.
std::string escape(const std::string& s) {
    std::string out;
    for (char c : s) {
        if (c == '&')
            out += "&amp;";
        else if (c == '<')
            out += "&lt;";
        else if (c == '>')
            out += "&gt;";
        else
            out += c;
    }
    return out;
}

// The order must match the index b of PlayRoute::seconds and PlayRoute::total.
const char* const kWays[2] = {"no bonuses", "bonuses when ready"};

} // namespace

std::string StatsOutput::routeName(const PlayRoute& route) {
    std::string s;
    for (int c : route.chapters)
        s += (s.empty() ? "" : " ") + std::to_string(c);
    return s + " → " + route.end;
}

std::string StatsOutput::table(const PlayStats& stats) {
    std::ostringstream out;
    const PlayTimings& t = stats.timings();
    out << "timings: " << t.slots << " item slots, an item back " << t.itemRecovery
        << " s after it is taken; "
        << "item recovery every " << t.flowerRecovery << " s, tweet every " << t.tweetRecovery
        << " s, video every " << t.movieRecovery << " s\n\n";
    // Apart from the first, each numeric column's pad() width is its heading plus the two spaces
    // before it, such as 9 for "choices"; change a heading and its width together.
    out << "chapter  pages  choices  endings  exp/item  maxexp  items to each threshold (experience:items)\n";
    for (const ChapterStats& ch : stats.chapters()) {
        std::string thresholds;
        // A negative item count prints as never: the pairs {30, 2} and {90, -1} give "30:2
        // 90:never".
        for (const auto& [exp, items] : ch.thresholds)
            thresholds += (thresholds.empty() ? "" : " ") + std::to_string(exp) + ":" +
                          (items < 0 ? std::string("never") : std::to_string(items));
        out << pad(std::to_string(ch.number), 7, true) << pad(std::to_string(ch.pages), 7, true)
            << pad(std::to_string(ch.choices), 9, true) << pad(std::to_string(ch.endings), 9, true)
            << pad(std::to_string(ch.expPerItem), 10, true) << pad(std::to_string(ch.maxExp), 8, true) << "  "
            << (thresholds.empty() ? "-" : thresholds) << "  " << ch.name << '\n';
    }

    out << "\nleast playing time per chapter along each route (" << kWays[0] << " / " << kWays[1] << ")\n";
    int k = 0;
    for (const PlayRoute& r : stats.routes()) {
        out << "\nroute " << ++k << ": " << routeName(r) << '\n';
        out << "  " << pad("chapter", 20);
        for (int c : r.chapters)
            out << pad(std::to_string(c), 6, true);
        out << "     total\n";
        for (int b = 0; b < 2; ++b) {
            out << "  " << pad(kWays[b], 20);
            // seconds may hold fewer entries than chapters, so the size test keeps the index in
            // range and the chapters without a time print "-".
            for (size_t i = 0; i < r.chapters.size(); ++i)
                out << pad(i < r.seconds[b].size() ? clockTime(r.seconds[b][i]) : "-", 6, true);
            out << pad(clockTime(r.total[b]), 10, true) << '\n';
        }
        if (!r.stuck.empty()) out << "  cannot be finished: " << r.stuck << '\n';
    }

    // The least time to each ending over its routes.
    std::map<std::string, std::pair<double, double>> best;
    for (const PlayRoute& r : stats.routes()) {
        // A route that starts past chapter 0 or gets stuck does not cover the whole way to its
        // ending, so its total must not lower the minimum. The empty test has to come before
        // front().
        if (!r.reachesEnding || !r.stuck.empty() || r.chapters.empty() || r.chapters.front() != 0) continue;
        auto [it, fresh] = best.try_emplace(r.end, r.total[0], r.total[1]);
        if (!fresh) {
            // The two minima are taken apart and may come from different routes: totals 100 / 80
            // and 90 / 85 give 90 / 80.
            it->second.first = std::min(it->second.first, r.total[0]);
            it->second.second = std::min(it->second.second, r.total[1]);
        }
    }
    out << "\nleast playing time to each ending (" << kWays[0] << " / " << kWays[1] << ")\n";
    for (const auto& [end, times] : best)
        out << "  " << end << "  " << pad(clockTime(times.first), 8, true) << "  "
            << pad(clockTime(times.second), 8, true) << '\n';
    return out.str();
}

std::string StatsOutput::chart(const PlayStats& stats) {
    const std::vector<PlayRoute>& routes = stats.routes();
    size_t steps = 1;
    // Starting from 1 step and 60 s keeps the axis above zero, which y() divides by, even when
    // there are no routes.
    double most = 60;
    for (const PlayRoute& r : routes) {
        steps = std::max(steps, r.chapters.size());
        for (int b = 0; b < 2; ++b)
            for (double s : r.seconds[b])
                most = std::max(most, s);
    }
    // A tick of 10 s … 1 h so that the axis has at most ten of them.
    double tick = 10;
    // The first tick that needs ten steps or fewer wins. With most = 725, 60 s would need 12.1
    // steps and 120 s needs 6.04, so the tick is 120 and the axis ends at 7 × 120 = 840. Beyond
    // ten hours the tick stays at 3600 and the lines grow in number.
    for (double t : {10.0, 15.0, 30.0, 60.0, 120.0, 300.0, 600.0, 900.0, 1800.0, 3600.0}) {
        tick = t;
        if (most / t <= 10) break;
    }
    const double axis = std::ceil(most / tick) * tick;
    const double left = 70, top = 50, plotW = 860, plotH = 380;
    const double legend = 22.0 * static_cast<double>(routes.size()) + 40;
    const double width = left + plotW + 30, height = top + plotH + 60 + legend;
    auto x = [&](size_t i) {
        // A single step has no distance to divide by, so its point goes in the middle of the plot.
        return left + (steps > 1 ? plotW * static_cast<double>(i) / (steps - 1) : plotW / 2);
    };
    // SVG y grows downwards: 0 s lies at 430, the bottom of the plot, and the axis maximum at 50,
    // the top.
    auto y = [&](double s) { return top + plotH - plotH * s / axis; };
    static const char* const colours[] = {"#d9534f", "#2e86c1", "#27ae60", "#8e44ad", "#e67e22",
                                          "#16a085", "#c0392b", "#2c3e50", "#b7950b", "#7f8c8d"};
    char buf[256];
    std::ostringstream out;
    std::snprintf(
        buf, sizeof buf,
        "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"%.0f\" height=\"%.0f\" viewBox=\"0 0 %.0f %.0f\" "
        "font-family=\"VL Gothic, sans-serif\" font-size=\"13\">\n",
        width, height, width, height);
    out << buf << "<rect width=\"100%\" height=\"100%\" fill=\"#fffdf4\"/>\n";
    out << "<text x=\"" << left
        << "\" y=\"28\" font-size=\"17\" fill=\"#5a3a1a\">Least playing time per chapter along "
        << "each route (solid: no bonuses, dashed: bonuses when ready)</text>\n";
    // Grid and axes.
    for (double t = 0; t <= axis + 0.5; t += tick) {
        std::snprintf(buf, sizeof buf,
                      "<line x1=\"%.1f\" y1=\"%.1f\" x2=\"%.1f\" y2=\"%.1f\" stroke=\"#e8dcc0\"/>"
                      "<text x=\"%.1f\" y=\"%.1f\" text-anchor=\"end\" fill=\"#5a3a1a\">%s</text>\n",
                      left, y(t), left + plotW, y(t), left - 8, y(t) + 4, clockTime(t).c_str());
        out << buf;
    }
    for (size_t i = 0; i < steps; ++i) {
        // These labels are positions along a route, not chapter numbers, because routes can pass
        // through different chapters at the same step.
        std::snprintf(buf, sizeof buf,
                      "<text x=\"%.1f\" y=\"%.1f\" text-anchor=\"middle\" fill=\"#5a3a1a\">%zu</text>\n",
                      x(i), top + plotH + 20, i + 1);
        out << buf;
    }
    std::snprintf(
        buf, sizeof buf,
        "<text x=\"%.1f\" y=\"%.1f\" text-anchor=\"middle\" fill=\"#5a3a1a\">chapters along the route "
        "(1st, 2nd, …)</text>\n",
        left + plotW / 2, top + plotH + 42);
    out << buf;
    for (size_t k = 0; k < routes.size(); ++k) {
        const PlayRoute& r = routes[k];
        // Colours repeat from the eleventh route on.
        const char* colour = colours[k % (sizeof colours / sizeof colours[0])];
        for (int b = 0; b < 2; ++b) {
            out << "<polyline fill=\"none\" stroke=\"" << colour << "\" stroke-width=\"2\""
                << (b == 1 ? " stroke-dasharray=\"6 4\"" : "") << " points=\"";
            for (size_t i = 0; i < r.seconds[b].size(); ++i) {
                std::snprintf(buf, sizeof buf, "%s%.1f,%.1f", i ? " " : "", x(i), y(r.seconds[b][i]));
                out << buf;
            }
            out << "\"/>\n";
        }
        const double ly = top + plotH + 70 + 22.0 * static_cast<double>(k);
        std::snprintf(
            buf, sizeof buf,
            "<line x1=\"%.1f\" y1=\"%.1f\" x2=\"%.1f\" y2=\"%.1f\" stroke=\"%s\" stroke-width=\"3\"/>", left,
            ly - 4, left + 30, ly - 4, colour);
        // A route name has no length limit, so it goes straight to the stream and not through buf,
        // which snprintf would cut at 255 characters.
        out << buf << "<text x=\"" << left + 40 << "\" y=\"" << ly << "\" fill=\"#5a3a1a\">route " << k + 1
            << ": " << escape(routeName(r)) << " (" << clockTime(r.total[0]) << " / " << clockTime(r.total[1])
            << ")</text>\n";
    }
    out << "</svg>\n";
    return out.str();
}

} // namespace htcontent
