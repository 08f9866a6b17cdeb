/*
 * Paints a bee over a rounded honey tile and saves it as a PNG on request. Coordinates are written
 * for a 256-pixel grid and multiplied by one factor, so the picture keeps its proportions at other
 * sizes. Later shapes cover earlier ones, which makes the order of the calls part of the drawing.
 */
#include "Icon.h"

namespace packgen {

Canvas appIcon(int size) {
    Canvas c(size, size);
    c.clear(RGBA{0, 0, 0, 0});
    // At size 512 the factor is 2, and the tile's half-width of 120 becomes 240 pixels.
    const float s = static_cast<float>(size) / 256.0f;
    // The tile: warm honey with a lighter top.
    c.fill([&](float x, float y) { return sdRoundBox(x, y, 128 * s, 128 * s, 120 * s, 120 * s, 44 * s); },
           Box{0, 0, static_cast<float>(size), static_cast<float>(size)},
           [&](float, float y) { return mix(hex("#ffd65a"), hex("#f29a1f"), y / static_cast<float>(size)); });
    // Follows the tile's own edge, from 128 - 120 = 8 to 128 + 120 = 248.
    c.roundRectStroke(8 * s, 8 * s, 240 * s, 240 * s, 44 * s, 6 * s, hex("#b8660f"));
    // Wings behind the body.
    c.ellipse(104 * s, 84 * s, 34 * s, 46 * s, withAlpha(hex("#ffffff"), 0.85f));
    c.ellipse(152 * s, 80 * s, 30 * s, 42 * s, withAlpha(hex("#eaf6ff"), 0.85f));
    // Body with three stripes, clipped to the body's ellipse.
    const float bx = 128 * s, by = 150 * s, rx = 70 * s, ry = 52 * s;
    c.ellipse(bx, by, rx, ry, hex("#ffcc1a"));
    for (float sx : {-30.0f, 4.0f, 38.0f}) {
        c.fill(
            [&, sx](float x, float y) {
                float stripe = sdRoundBox(x, y, bx + sx * s, by, 9 * s, ry, 2 * s);
                float body = sdEllipse(x, y, bx, by, rx, ry);
                // The larger distance is negative just where both are, so the stripe ends at the
                // body's curve.
                return stripe > body ? stripe : body;
            },
            Box{bx - rx, by - ry, bx + rx, by + ry}, hex("#3a2a14"));
    }
    // Head, eye and smile, antennae.
    c.circle(70 * s, 132 * s, 34 * s, hex("#ffcc1a"));
    c.circle(60 * s, 124 * s, 7 * s, hex("#2b1d0c"));
    c.circle(58 * s, 122 * s, 2.5f * s, hex("#ffffff"));
    c.line(52 * s, 146 * s, 68 * s, 150 * s, 4 * s, hex("#2b1d0c"));
    c.line(66 * s, 102 * s, 50 * s, 70 * s, 4 * s, hex("#2b1d0c"));
    c.line(80 * s, 100 * s, 84 * s, 66 * s, 4 * s, hex("#2b1d0c"));
    c.circle(50 * s, 70 * s, 6 * s, hex("#2b1d0c"));
    c.circle(84 * s, 66 * s, 6 * s, hex("#2b1d0c"));
    // Sting and a cheek.
    c.polygon({196 * s, 142 * s, 222 * s, 152 * s, 196 * s, 162 * s}, hex("#3a2a14"));
    c.circle(78 * s, 144 * s, 6 * s, withAlpha(hex("#ff7a7a"), 0.7f));
    return c;
}

bool writeAppIcon(const std::string& path, int size) {
    return appIcon(size).savePng(path);
}

} // namespace packgen
