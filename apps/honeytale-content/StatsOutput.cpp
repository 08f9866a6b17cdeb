/*
 * Turns computed play statistics into two outputs: a plain-text report and an SVG bar chart of the
 * same routes. Both take a finished PlayStats and only read it, so its routes and times must be
 * worked out beforehand. Index 0 means "no bonuses" and index 1 "bonuses when ready" throughout,
 * in the route times, the labels and the order of rows and bars. Route names and times read alike
 * in both because they share routeName and clockTime, and a route's number is its position in
 * stats.routes() plus one.
 */
#include "StatsOutput.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <sstream>

namespace htcontent {

namespace {

// Pads with spaces up to `width` characters, on the left when `right` is set so that numbers line
// up at their last digit.
std::string pad(const std::string& s, size_t width, bool right = false) {
    // Width in characters (a Japanese name counts its characters).
    size_t n = 0;
    // Counts the bytes that start a UTF-8 character by skipping continuation bytes (binary
    // 10xxxxxx): "→" is three bytes but adds 1 to n.
    for (unsigned char ch : s)
        n += (ch & 0xC0) != 0x80 ? 1 : 0;
    // A longer text comes back whole, never cut. The early return also keeps `width - n` below
    // from wrapping around, as both are unsigned.
    if (n >= width) return s;
    return right ? std::string(width - n, ' ') + s : s + std::string(width - n, ' ');
}

// Makes a text fit to stand between SVG tags. Quotes stay as they are, so the result is for
// element content and not for attribute values.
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

// Indexed like PlayRoute::seconds and PlayRoute::total; the order here must follow theirs.
const char* const kWays[2] = {"no bonuses", "bonuses when ready"};

} // namespace

// Chapters 0, 1 and 3 with the end "end2" give "0 1 3 → end2". The result is unescaped, so the
// chart passes it through escape().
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
    // The pad widths in the loop below (7, 7, 9, 9, 10, 8) are the widths of these headings with
    // their leading spaces; change both together.
    out << "chapter  pages  choices  endings  exp/item  maxexp  items to each threshold (experience:items)\n";
    for (const ChapterStats& ch : stats.chapters()) {
        std::string thresholds;
        // A negative item count marks a threshold that cannot be reached and prints as "never",
        // for instance "10:2 50:never".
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
            // A route may have fewer times than chapters; the rest show "-", which keeps the total
            // in its own column.
            for (size_t i = 0; i < r.chapters.size(); ++i)
                out << pad(i < r.seconds[b].size() ? clockTime(r.seconds[b][i]) : "-", 6, true);
            out << pad(clockTime(r.total[b]), 10, true) << '\n';
        }
        if (!r.stuck.empty()) out << "  cannot be finished: " << r.stuck << '\n';
    }

    // The least time to each ending over its routes.
    std::map<std::string, std::pair<double, double>> best;
    for (const PlayRoute& r : stats.routes()) {
        // Only routes that start at chapter 0, get to an ending and are not stuck count here; the
        // others appear just in the listing above.
        if (!r.reachesEnding || !r.stuck.empty() || r.chapters.empty() || r.chapters.front() != 0) continue;
        auto [it, fresh] = best.try_emplace(r.end, r.total[0], r.total[1]);
        // The two minima are taken separately and may come from different routes: totals 600/500
        // and 700/450 for one ending give 600/450.
        if (!fresh) {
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

// Depends on the index alone, so a route's bars and its legend entry match without storing the
// colour. Route 0 gets hue 10 and lightness 42, route 1 hue 148 and lightness 55.
std::string StatsOutput::routeColour(size_t route) {
    // Hues a golden angle apart stay apart however many routes there are; lightness alternates
    // so that neighbours in hue differ in brightness too.
    const double hue = std::fmod(static_cast<double>(route) * 137.508 + 10, 360.0);
    const int light = route % 2 == 0 ? 42 : 55;
    char buf[48];
    std::snprintf(buf, sizeof buf, "hsl(%.0f, 65%%, %d%%)", hue, light);
    return buf;
}

std::string StatsOutput::chart(const PlayStats& stats) {
    // One row per route: two bars (no bonuses, bonuses when ready), each the route's chapters
    // laid end to end, a segment's length its least playing time, its number written inside.
    const std::vector<PlayRoute>& routes = stats.routes();
    // Starting from 60 s keeps the axis above zero even with no routes, since x() divides by it.
    double most = 60;
    for (const PlayRoute& r : routes)
        for (int b = 0; b < 2; ++b)
            most = std::max(most, r.total[b]);
    // A tick of 30 s … 1 h so that the axis has at most ten of them.
    double tick = 30;
    // The first step giving ten intervals or fewer wins: for 1000 s, 60 gives 16.7 and 120 gives
    // 8.3, so the tick is 120 and the axis ends at 1080. Above 72000 s the last step, 7200, stays.
    for (double t : {30.0, 60.0, 120.0, 300.0, 600.0, 900.0, 1800.0, 3600.0, 7200.0}) {
        tick = t;
        if (most / t <= 10) break;
    }
    const double axis = std::ceil(most / tick) * tick;
    const double labelW = 120, left = labelW + 20, top = 80, plotW = 820, barH = 16, gap = 3,
                 rowH = 2 * barH + gap + 14;
    const double plotH = rowH * static_cast<double>(routes.size());
    // Must agree with the legend loop at the end, which starts 40 below the plot and goes down 20
    // per route.
    const double legend = 20.0 * static_cast<double>(routes.size()) + 30;
    const double width = left + plotW + 40, height = top + plotH + 30 + legend;
    // Maps seconds to a horizontal position: 0 falls on `left` (140) and `axis` on the plot's
    // right edge (960).
    auto x = [&](double s) { return left + plotW * s / axis; };
    char buf[512];
    std::ostringstream out;
    std::snprintf(
        buf, sizeof buf,
        "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"%.0f\" height=\"%.0f\" viewBox=\"0 0 %.0f %.0f\" "
        "font-family=\"VL Gothic, sans-serif\" font-size=\"13\">\n",
        width, height, width, height);
    out << buf << "<rect width=\"100%\" height=\"100%\" fill=\"#fffdf4\"/>\n";
    out << "<text x=\"20\" y=\"24\" font-size=\"17\" fill=\"#5a3a1a\">Least playing time per chapter along "
        << "each route</text>\n<text x=\"20\" y=\"42\" fill=\"#5a3a1a\">upper bar: no bonuses; lower bar: "
        << "bonuses when ready; a segment is a chapter (its number inside), as long as its time</text>\n";
    // Time axis and grid.
    for (double t = 0; t <= axis + 0.5; t += tick) {
        std::snprintf(buf, sizeof buf,
                      "<line x1=\"%.1f\" y1=\"%.1f\" x2=\"%.1f\" y2=\"%.1f\" stroke=\"#e8dcc0\"/>"
                      "<text x=\"%.1f\" y=\"%.1f\" text-anchor=\"middle\" fill=\"#5a3a1a\">%s</text>\n",
                      x(t), top - 8, x(t), top + plotH, x(t), top - 14, clockTime(t).c_str());
        out << buf;
    }
    for (size_t k = 0; k < routes.size(); ++k) {
        const PlayRoute& r = routes[k];
        const std::string colour = routeColour(k);
        // The 7 is half of the 14 spare units in rowH, which centres the pair of bars in its row.
        const double rowTop = top + rowH * static_cast<double>(k) + 7;
        // "route 3 → end2"; a route that ends otherwise (the extra chapter's) is named in the legend.
        const std::string end = r.reachesEnding ? " → " + escape(r.end) : std::string();
        std::snprintf(
            buf, sizeof buf,
            "<text x=\"%.1f\" y=\"%.1f\" text-anchor=\"end\" fill=\"%s\" font-weight=\"bold\">route "
            "%zu%s</text>\n",
            left - 10, rowTop + barH + 4, colour.c_str(), k + 1, end.c_str());
        out << buf;
        for (int b = 0; b < 2; ++b) {
            const double barTop = rowTop + (barH + gap) * b;
            double at = 0;
            out << "<g class=\"route\" data-route=\"" << k + 1 << "\" data-bonuses=\"" << b << "\">";
            // Stops at the shorter of the two lists, so a chapter without a time gets no segment.
            for (size_t i = 0; i < r.seconds[b].size() && i < r.chapters.size(); ++i) {
                const double s = r.seconds[b][i];
                // Chapters alternate between full and lighter shades of the route's colour.
                const double opacity = (b == 0 ? 1.0 : 0.55) * (i % 2 == 0 ? 1.0 : 0.72);
                std::snprintf(buf, sizeof buf,
                              "<rect class=\"chapter\" x=\"%.1f\" y=\"%.1f\" width=\"%.1f\" height=\"%.0f\" "
                              "fill=\"%s\" fill-opacity=\"%.2f\" stroke=\"#fffdf4\" stroke-width=\"1\">"
                              "<title>chapter %d: %s</title></rect>",
                              x(at), barTop, std::max(0.0, x(at + s) - x(at)), barH, colour.c_str(), opacity,
                              r.chapters[i], clockTime(s).c_str());
                out << buf;
                // A number is written only where the segment is at least 16 units wide, about 21 s
                // on a 1080 s axis. Narrower ones still carry their chapter and time in the title
                // element.
                if (x(at + s) - x(at) >= 16) {
                    std::snprintf(
                        buf, sizeof buf,
                        "<text x=\"%.1f\" y=\"%.1f\" text-anchor=\"middle\" font-size=\"10\" "
                        "fill=\"#ffffff\" stroke=\"#2b1d0e\" stroke-width=\"2.2\" stroke-opacity=\"0.7\" "
                        "paint-order=\"stroke\">%d</text>",
                        (x(at) + x(at + s)) / 2, barTop + barH - 4, r.chapters[i]);
                    out << buf;
                }
                // Moves on even when the number was left out, so the next segment starts where
                // this one ends.
                at += s;
            }
            std::snprintf(buf, sizeof buf,
                          "<text x=\"%.1f\" y=\"%.1f\" font-size=\"11\" fill=\"#5a3a1a\">%s</text></g>\n",
                          x(at) + 6, barTop + barH - 4, clockTime(r.total[b]).c_str());
            out << buf;
        }
    }
    for (size_t k = 0; k < routes.size(); ++k) {
        const PlayRoute& r = routes[k];
        const double ly = top + plotH + 40 + 20.0 * static_cast<double>(k);
        std::snprintf(buf, sizeof buf, "<rect x=\"20\" y=\"%.1f\" width=\"24\" height=\"10\" fill=\"%s\"/>",
                      ly - 9, routeColour(k).c_str());
        // Goes straight to the stream because a name grows with its route's chapters, and snprintf
        // would cut it at the size of buf.
        out << buf << "<text x=\"52\" y=\"" << ly << "\" fill=\"#5a3a1a\">route " << k + 1 << ": "
            << escape(routeName(r)) << " (" << clockTime(r.total[0]) << " / " << clockTime(r.total[1])
            << ")</text>\n";
    }
    out << "</svg>\n";
    return out.str();
}

} // namespace htcontent
