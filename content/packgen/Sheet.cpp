/*
 * Frames are collected by name and held until write lays them out, paints them onto one canvas and
 * saves that canvas with a property list of the positions. Both outputs read the same placements,
 * so the list matches the picture. The frame map is the only state between calls, and write leaves
 * it unchanged, so it can run again after more frames are added.
 */
#include "Sheet.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <vector>

namespace packgen {

namespace {

constexpr int kPadding = 2; // keeps neighbours from bleeding into a frame when it is filtered

// Borrows its canvas from the frame map, so it must not outlive the write call that fills it. x
// and y become the frame's own top-left corner, with the padding already added.
struct Placed {
    std::string name;
    const Canvas* canvas;
    int x = 0, y = 0;
};

std::string rect(int x, int y, int w, int h) {
    return "{{" + std::to_string(x) + "," + std::to_string(y) + "},{" + std::to_string(w) + "," +
           std::to_string(h) + "}}";
}

} // namespace

std::string xmlEscape(const std::string& s) {
    std::string out;
    for (char c : s) {
        switch (c) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        default:
            out += c;
        }
    }
    return out;
}

void Sheet::add(const std::string& name, Canvas frame) {
    _frames[name] = std::move(frame);
}

bool Sheet::write(const std::string& dir, const std::string& stem, int maxWidth) const {
    // Skyline packing, tallest first (ties by name): each frame goes where it ends lowest. The
    // order and the scan are fixed, so the layout is the same on every run.
    std::vector<Placed> order;
    for (const auto& [name, c] : _frames)
        order.push_back({name, &c});
    // The map hands the frames over in name order, and a stable sort keeps that order among equal
    // heights.
    std::stable_sort(order.begin(), order.end(), [](const Placed& a, const Placed& b) {
        return a.canvas->height() > b.canvas->height();
    });
    // One entry per pixel column, holding the lowest edge used so far.
    std::vector<int> skyline(static_cast<size_t>(maxWidth), 0);
    int width = 0, height = 0;
    for (Placed& p : order) {
        int w = p.canvas->width() + kPadding, h = p.canvas->height() + kPadding;
        int bestX = 0, bestTop = -1;
        for (int x = 0; x + w <= maxWidth; x += 2) {
            int top = *std::max_element(skyline.begin() + x, skyline.begin() + x + w);
            // The strict comparison keeps the leftmost of equally good places. With a 100x50 frame
            // at (2,2), columns 0 to 101 stand at 52, so a 60x40 frame takes x = 102, where the
            // top is 0, and lands at (104,2). The sheet is then 166 by 54.
            if (bestTop < 0 || top < bestTop) {
                bestTop = top;
                bestX = x;
            }
        }
        if (bestTop < 0) bestTop = 0; // wider than the sheet: it still goes in, at the left
        p.x = bestX + kPadding;
        p.y = bestTop + kPadding;
        // A frame wider than the sheet would run past the last column, so the bound keeps the
        // write inside the vector.
        for (int x = bestX; x < std::min(maxWidth, bestX + w); ++x)
            skyline[static_cast<size_t>(x)] = bestTop + h;
        width = std::max(width, p.x + p.canvas->width() + kPadding);
        height = std::max(height, p.y + p.canvas->height() + kPadding);
    }
    Canvas sheet(width, height);
    for (const Placed& p : order)
        sheet.draw(*p.canvas, static_cast<float>(p.x), static_cast<float>(p.y));
    // The image goes first, so a failed save leaves no new list behind.
    if (!sheet.savePng(dir + "/" + stem + ".png")) return false;

    std::ofstream out(dir + "/" + stem + ".plist", std::ios::binary);
    if (!out) return false;
    out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
           "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
           "<plist version=\"1.0\">\n<dict>\n  <key>frames</key>\n  <dict>\n";
    std::vector<Placed> byName = order;
    // Entries go out by name, whatever the packing order was. Names are map keys and cannot tie,
    // so a plain sort is enough.
    std::sort(byName.begin(), byName.end(), [](const Placed& a, const Placed& b) { return a.name < b.name; });
    for (const Placed& p : byName) {
        int w = p.canvas->width(), h = p.canvas->height();
        out << "    <key>" << xmlEscape(p.name) << "</key>\n    <dict>\n"
            << "      <key>frame</key><string>" << rect(p.x, p.y, w, h) << "</string>\n"
            << "      <key>offset</key><string>{0,0}</string>\n"
            << "      <key>rotated</key><false/>\n"
            << "      <key>sourceColorRect</key><string>" << rect(0, 0, w, h) << "</string>\n"
            << "      <key>sourceSize</key><string>{" << w << "," << h << "}</string>\n"
            << "    </dict>\n";
    }
    out << "  </dict>\n  <key>metadata</key>\n  <dict>\n"
        << "    <key>format</key><integer>2</integer>\n"
        << "    <key>realTextureFileName</key><string>" << stem << ".png</string>\n"
        << "    <key>size</key><string>{" << width << "," << height << "}</string>\n"
        << "    <key>textureFileName</key><string>" << stem << ".png</string>\n"
        << "  </dict>\n</dict>\n</plist>\n";
    // Stream errors stick, so one test here catches a failed insertion anywhere above.
    return static_cast<bool>(out);
}

} // namespace packgen
