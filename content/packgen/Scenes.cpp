// Full-screen backgrounds: the chapters' places, the title screens, the menus and the endings.

#include "Art.h"

#include <algorithm>
#include <cmath>

namespace packgen {

namespace {

// Paints a full-screen picture chosen by a kind string, layer by layer from back to front, so a
// later shape covers an earlier one. Control enters at background, which creates the canvas, seeds
// one random generator and either draws a screen itself or hands over to paintPlace, whose scenes
// are built from the small helpers above it. The generator is shared by reference through all of
// them, so adding or removing one random draw shifts everything placed after it. The four palette
// entries are read by position: usually two for the backdrop, one for the ground and one for an
// accent.
const RGBA kWhite{1, 1, 1, 1};
constexpr float kPi = static_cast<float>(M_PI);

// FNV-1a hash: each byte is XORed in, then multiplied by the 32-bit prime. Unsigned overflow wraps
// by definition and is part of the algorithm. An empty string gives the starting value.
unsigned seedOf(const std::string& s) {
    unsigned h = 2166136261u;
    // Reading bytes as unsigned char keeps UTF-8 bytes above 127 from being sign-extended, which
    // would change the hash between platforms.
    for (unsigned char ch : s)
        h = (h ^ ch) * 16777619u;
    return h;
}

// ---------------------------------------------------------------------------------------------
// [SECTION] Building blocks
// ---------------------------------------------------------------------------------------------

void glow(Canvas& c, float x, float y, float r, const RGBA& col, int rings = 6, float alpha = 0.08f) {
    // Rings run from the largest to the smallest and overlap, so the faint layers add up towards
    // the middle. With r = 10 and 6 rings the outermost has radius 10 + 6 * 3.5 = 31.
    for (int i = rings; i >= 1; --i)
        c.circle(x, y, r + i * r * 0.35f, withAlpha(col, alpha));
    // The solid core uses the caller's own alpha, so a translucent col gives a soft core too.
    c.circle(x, y, r, col);
}

// One flat ellipse as the base with three circles of different size on its upper side; s scales
// offsets and radii together, so the shape keeps its proportions. With a translucent col the
// overlaps show more strongly than the edges.
void cloud(Canvas& c, float x, float y, float s, const RGBA& col) {
    c.ellipse(x, y, 60 * s, 22 * s, col);
    c.circle(x - 25 * s, y - 12 * s, 24 * s, col);
    c.circle(x + 12 * s, y - 20 * s, 30 * s, col);
    c.circle(x + 40 * s, y - 6 * s, 20 * s, col);
}

/// A band of hills: fills below a wavy line around `base`.
void hills(Canvas& c, float base, float amp, float waves, float phase, const RGBA& col) {
    float w = static_cast<float>(c.width()), h = static_cast<float>(c.height());
    // The fill function returns a signed distance that is negative inside. Since y grows
    // downwards, top - y is negative below the wavy line.
    c.fill(
        [=](float x, float y) {
            // Two sines of unrelated frequency keep the ridge from looking regular. Their weights
            // add up to 1, so the line stays within amp of base: base 300 and amp 30 give 270 to
            // 330, and the box starting at 264 never cuts off a crest.
            float top = base - amp * (0.6f * std::sin(x / w * waves * kPi + phase) +
                                      0.4f * std::sin(x / w * waves * 2.3f * kPi + phase * 1.7f));
            return (top - y);
        },
        {0, base - amp * 1.2f, w, h}, col);
}

// Five petals sit 72 degrees apart at distance r, each 0.8 r in radius, so the whole flower
// reaches 1.8 r from its centre. Callers must allow for that near edges.
void flower(Canvas& c, float x, float y, float r, const RGBA& petal) {
    for (int i = 0; i < 5; ++i) {
        float a = i * 2 * kPi / 5;
        c.circle(x + std::cos(a) * r, y + std::sin(a) * r, r * 0.8f, petal);
    }
    // Drawn after the petals to cover the place where they meet.
    c.circle(x, y, r * 0.6f, hex("#ffca28"));
}

// Flowers lower on the screen count as nearer and grow larger: the radius goes from 4 at y0 to 11
// at y1, before sizeScale. They are not sorted by y, so a small far one may be painted over a near
// one.
void scatterFlowers(Canvas& c, Lcg& rnd, int n, float y0, float y1, float hueBase, float sizeScale = 1.0f) {
    for (int i = 0; i < n; ++i) {
        // The lower bound of 1 keeps the division valid when the band is empty or less than a
        // pixel high.
        float y = rnd.range(y0, y1), t = (y - y0) / std::max(1.0f, y1 - y0);
        float r = (4 + 7 * t) * sizeScale;
        // The hue spreads 60 degrees to both sides, so a base of 330 can pass 360 before it
        // reaches hsl.
        float hue = hueBase + rnd.range(-60, 60);
        float x = rnd.range(10, c.width() - 10.0f);
        // The stem goes first, so the petals cover its upper end.
        c.line(x, y + r, x, y + r * 3, std::max(1.5f, r * 0.3f), hex("#558b2f"));
        flower(c, x, y, r, hsl(hue, 0.7f, 0.72f));
    }
}

// Each tuft is two thin triangles, the right one taller. The scale s runs from 0.5 at y0 to 1.5 at
// y1, so the taller blade measures 10 to 30 pixels and gives the same sense of depth as the
// flowers.
void grass(Canvas& c, Lcg& rnd, int n, float y0, float y1, const RGBA& col) {
    for (int i = 0; i < n; ++i) {
        float x = rnd.range(0, static_cast<float>(c.width())), y = rnd.range(y0, y1),
              s = 0.5f + (y - y0) / std::max(1.0f, y1 - y0);
        c.polygon({x - 6 * s, y, x - 2 * s, y - 16 * s, x, y}, col);
        c.polygon({x - 1 * s, y, x + 3 * s, y - 20 * s, x + 5 * s, y}, col);
    }
}

// Draws flat-topped hexagons with side length size, edge by edge. Neighbouring cells both draw the
// edge they share, so a translucent colour comes out stronger there than a single stroke would.
void honeycomb(Canvas& c, float size, const RGBA& col, float width) {
    float w = static_cast<float>(c.width()), h = static_cast<float>(c.height());
    // Column and row spacing of a gapless hexagon grid. For size 46 the columns are 69 apart and
    // the rows about 79.7.
    float dx = size * 1.5f, dy = size * std::sqrt(3.0f);
    for (int i = 0; i * dx < w + size; ++i) {
        // Odd columns are shifted down by half a row, so the rows start at -1 to fill the gap this
        // would leave at the top edge.
        for (int j = -1; j * dy < h + size; ++j) {
            float cx = i * dx, cy = j * dy + (i % 2 ? dy / 2 : 0);
            for (int k = 0; k < 6; ++k) {
                float a0 = kPi / 3 * k, a1 = kPi / 3 * (k + 1);
                c.line(cx + std::cos(a0) * size, cy + std::sin(a0) * size, cx + std::cos(a1) * size,
                       cy + std::sin(a1) * size, width, col);
            }
        }
    }
}

// Stars are spread evenly between the top edge and y1, with random size and brightness. Call it
// before the ground or hills, which then hide those that fall too low.
void stars(Canvas& c, Lcg& rnd, int n, float y1) {
    for (int i = 0; i < n; ++i) {
        float x = rnd.range(0, static_cast<float>(c.width())), y = rnd.range(0, y1),
              r = rnd.range(0.8f, 2.4f);
        c.circle(x, y, r, withAlpha(kWhite, rnd.range(0.5f, 1.0f)));
    }
}

// The gradient ends at the horizon; the scenes using it paint land over the area below.
void sky(Canvas& c, const RGBA& top, const RGBA& bottom, float horizon) {
    c.verticalGradient(top, bottom, 0, horizon);
}

// Fills from y0 to the bottom edge, darkening steadily on the way down. It covers whatever was
// drawn below y0, so scenes use it to hide the lower ends of trees and hills, and paths and plants
// must come after it.
void ground(Canvas& c, float y0, const RGBA& col) {
    float w = static_cast<float>(c.width()), h = static_cast<float>(c.height());
    c.fill([=](float, float y) { return y0 - y; }, {0, y0, w, h},
           [=](float, float y) { return mix(col, shade(col, -0.28f), (y - y0) / std::max(1.0f, h - y0)); });
}

void bigTree(Canvas& c, float cx, float baseY, float topY, float trunkW, const RGBA& trunk,
             const RGBA& leaves, Lcg& rnd) {
    // The trunk has a kink 35% of the way down from topY. For trunkW 120 the half-width is 36 at
    // the top, 54 at the kink and 108 at the base.
    c.polygon({cx - trunkW * 0.9f, baseY, cx - trunkW * 0.45f, topY + (baseY - topY) * 0.35f,
               cx - trunkW * 0.3f, topY, cx + trunkW * 0.3f, topY, cx + trunkW * 0.45f,
               topY + (baseY - topY) * 0.35f, cx + trunkW * 0.9f, baseY},
              trunk);
    for (int i = 0; i < 14; ++i) {
        // The crown is a flattened cluster around the trunk's top: centres lie up to about 3.1
        // trunk widths to the side but only 1.3 up or down. Here topY marks the middle of the
        // crown, not the highest leaf.
        float a = rnd.range(0, 2 * kPi), d = rnd.range(0, trunkW * 2.2f);
        c.circle(cx + std::cos(a) * d * 1.4f, topY + std::sin(a) * d * 0.6f,
                 rnd.range(trunkW * 0.7f, trunkW * 1.3f), shade(leaves, rnd.range(-0.15f, 0.1f)));
    }
}

// ---------------------------------------------------------------------------------------------
// [SECTION] Places
// ---------------------------------------------------------------------------------------------

void meadowBase(Canvas& c, const RGBA* col, Lcg& rnd, float horizon, bool flowers = true) {
    // Common base of most outdoor scenes, using col[0] to col[2]. Callers that add roads, water or
    // buildings pass flowers = false and scatter their own afterwards, since flowers painted here
    // would end up underneath.
    float w = static_cast<float>(c.width()), h = static_cast<float>(c.height());
    sky(c, col[0], col[1], horizon);
    for (int i = 0; i < 3; ++i)
        cloud(c, rnd.range(60, w - 60), rnd.range(h * 0.05f, horizon * 0.7f), rnd.range(0.6f, 1.1f),
              withAlpha(kWhite, 0.85f));
    // The far ridge is blended towards the colour at the horizon so that it looks hazy and
    // distant; the nearer one uses the plain ground colour and overlaps it.
    hills(c, horizon - h * 0.02f, h * 0.03f, 2.0f, rnd.range(0, 6), mix(col[2], col[1], 0.45f));
    hills(c, horizon + h * 0.02f, h * 0.025f, 3.0f, rnd.range(0, 6), col[2]);
    ground(c, horizon + h * 0.04f, col[2]);
    grass(c, rnd, 50, horizon + h * 0.05f, h, shade(col[2], -0.2f));
    if (flowers) scatterFlowers(c, rnd, 45, horizon + h * 0.06f, h * 0.97f, 330);
}

// Picks the scene by name; a name no branch knows gets a flowery meadow. Positions are mostly
// fractions of w and h, while many object sizes are plain pixels, so a canvas of a very different
// size changes the proportions. col must hold four entries.
void paintPlace(Canvas& c, const std::string& kind, const RGBA* col, Lcg& rnd) {
    float w = static_cast<float>(c.width()), h = static_cast<float>(c.height());
    float hz = h * 0.30f;
    if (kind == "meadow") {
        meadowBase(c, col, rnd, hz, false);
        glow(c, w * 0.8f, h * 0.11f, 42, col[3]);
        scatterFlowers(c, rnd, 50, hz + h * 0.06f, h * 0.97f, 330);
    } else if (kind == "hive") {
        c.verticalGradient(col[0], col[1]);
        honeycomb(c, 46, withAlpha(shade(col[2], -0.1f), 0.55f), 6);
        c.circle(w / 2, h * 0.2f, 130, shade(col[2], -0.3f));
        c.circle(w / 2, h * 0.2f, 116, hex("#a5d6f7"));
        // The land seen through the round window. Taking the larger of two distances keeps only
        // the overlap, here the pane and the area below 0.24 h.
        c.fill(
            [=](float x, float y) { return std::max(sdCircle(x, y, w / 2, h * 0.2f, 116), h * 0.24f - y); },
            {0, 0, w, h}, hex("#8bcf5a"));
        // The window bars come after the view so that they lie on top of it, and they span the
        // pane exactly.
        c.line(w / 2, h * 0.2f - 116, w / 2, h * 0.2f + 116, 8, shade(col[2], -0.3f));
        c.line(w / 2 - 116, h * 0.2f, w / 2 + 116, h * 0.2f, 8, shade(col[2], -0.3f));
        ground(c, h * 0.62f, col[2]);
        for (float y = h * 0.66f; y < h; y += h * 0.06f)
            c.line(0, y, w, y, 3, withAlpha(shade(col[2], -0.35f), 0.5f));
        // The step is in pixels: the jars stand at x = 90, 240, 390 and 540. A wider canvas leaves
        // the right side without jars, a narrower one cuts them off.
        for (int i = 0; i < 4; ++i) {
            float x = 90 + i * 150.0f, y = h * 0.62f - 10;
            c.ellipse(x, y, 40, 34, hex("#ffb300"));
            c.roundRect(x - 28, y - 44, 56, 14, 5, hex("#8d6e63"));
            c.ellipse(x - 14, y - 6, 8, 12, withAlpha(kWhite, 0.4f));
        }
    } else if (kind == "forest") {
        sky(c, col[0], col[1], hz);
        // A row of distant crowns from edge to edge. Their lower parts reach past the ground line
        // and are covered by the ground drawn next.
        for (int i = 0; i < 9; ++i) {
            float x = i * w / 8;
            c.circle(x, hz - 10, rnd.range(70, 110), shade(col[2], -0.25f));
        }
        ground(c, hz + 20, col[2]);
        // Faint shafts of light, 60 wide at the top and 16 at the lower end.
        for (int i = 0; i < 5; ++i) {
            float x = rnd.range(20, w - 20);
            c.polygon({x - 8, h * 0.25f + 100, x - 30, h * 0.25f - 200, x + 30, h * 0.25f - 200, x + 8,
                       h * 0.25f + 100},
                      withAlpha(col[3], 0.12f));
        }
        for (int i = 0; i < 4; ++i) {
            float x = 40 + i * 190.0f + rnd.range(-20, 20);
            c.roundRect(x - 22, hz - 40, 44, h * 0.18f, 14, hex("#6d4c41"));
            c.circle(x, hz - 60, 80, shade(col[2], -0.12f));
            c.circle(x - 40, hz - 30, 55, shade(col[2], -0.05f));
        }
        grass(c, rnd, 60, hz + 40, h, shade(col[2], -0.25f));
        for (int i = 0; i < 8; ++i) {
            float x = rnd.range(30, w - 30), y = rnd.range(h * 0.45f, h * 0.95f);
            c.roundRect(x - 5, y - 4, 10, 18, 4, hex("#fff3e0"));
            c.ellipse(x, y - 6, 18, 11, hex("#e57373"));
            c.circle(x - 6, y - 9, 3, kWhite);
        }
        scatterFlowers(c, rnd, 18, hz + 60, h * 0.95f, 50);
    } else if (kind == "crossroad") {
        meadowBase(c, col, rnd, hz, false);
        // The near road runs from the bottom edge to a fork at 0.56 h. The next two polygons start
        // on exactly that edge, so all three must move together or a gap opens.
        c.polygon({w * 0.44f, h, w * 0.56f, h, w * 0.52f, h * 0.56f, w * 0.48f, h * 0.56f}, hex("#d7b98e"));
        c.polygon({w * 0.48f, h * 0.56f, w * 0.52f, h * 0.56f, w * 0.18f, hz + 30, w * 0.12f, hz + 30},
                  hex("#8d7b6a"));
        c.polygon({w * 0.48f, h * 0.56f, w * 0.52f, h * 0.56f, w * 0.9f, hz + 30, w * 0.84f, hz + 30},
                  hex("#f3dfb8"));
        // An ellipse cut off at its middle line gives a mound with a flat base. The smaller dark
        // one uses the same cut, so the opening stands on the same ground line.
        c.fill(
            [=](float x, float y) {
                return std::max(sdEllipse(x, y, w * 0.14f, hz + 50, 130, 110), y - (hz + 50));
            },
            {0, 0, w, h}, hex("#8a8494"));
        c.fill([=](float x,
                   float y) { return std::max(sdEllipse(x, y, w * 0.14f, hz + 50, 46, 52), y - (hz + 50)); },
               {0, 0, w, h}, hex("#2b2538"));
        c.ellipse(w * 0.88f, hz + 20, 90, 14, hex("#4fc3f7"));
        // The post is drawn first and the two arrow boards over it, the upper one pointing right
        // and the lower one left.
        c.roundRect(w * 0.5f - 6, h * 0.40f, 12, 150, 4, hex("#6d4c41"));
        c.polygon({w * 0.5f, h * 0.42f, w * 0.5f + 110, h * 0.42f, w * 0.5f + 130, h * 0.42f + 20,
                   w * 0.5f + 110, h * 0.42f + 40, w * 0.5f, h * 0.42f + 40},
                  hex("#a1887f"));
        c.polygon({w * 0.5f, h * 0.47f, w * 0.5f - 110, h * 0.47f, w * 0.5f - 130, h * 0.47f + 20,
                   w * 0.5f - 110, h * 0.47f + 40, w * 0.5f, h * 0.47f + 40},
                  hex("#8d6e63"));
        scatterFlowers(c, rnd, 40, hz + h * 0.08f, h * 0.97f, 300);
    } else if (kind == "river") {
        meadowBase(c, col, rnd, hz, false);
        c.fill(
            [=](float x, float y) {
                // The river drifts from 0.75 w at the horizon to 0.25 w at the bottom, with a bend
                // of up to 40 pixels to each side.
                float centre = w * 0.75f - (y - hz) / (h - hz) * w * 0.5f + std::sin(y / h * 9) * 40;
                // Half-width grows from 30 to 180 towards the viewer.
                float half = 30 + (y - hz) / (h - hz) * 150;
                // The second term cuts the water off 10 pixels below the horizon.
                return std::max(std::fabs(x - centre) - half, hz + 10 - y);
            },
            {0, hz, w, h},
            [=](float, float y) { return mix(shade(col[3], 0.3f), col[3], (y - hz) / (h - hz)); });
        for (int i = 0; i < 30; ++i) {
            // Must stay the same formula as in the river shape, or the ripples leave the water.
            float y = rnd.range(hz + 20, h),
                  centre = w * 0.75f - (y - hz) / (h - hz) * w * 0.5f + std::sin(y / h * 9) * 40;
            // The spread shrinks with distance to follow the narrowing river. Near the horizon it
            // is about 18 to each side, which with the 12-pixel half dash just fits the half-width
            // of 30.
            float x = centre + rnd.range(-60, 60) * (y / h);
            c.line(x - 12, y, x + 12, y, 2.5f, withAlpha(kWhite, 0.7f));
        }
        scatterFlowers(c, rnd, 30, hz + h * 0.06f, h * 0.97f, 200);
    } else if (kind == "cave" || kind == "spring") {
        c.verticalGradient(col[0], col[1]);
        RGBA rock = shade(col[0], -0.45f), rockLight = shade(col[1], 0.12f);
        if (kind == "cave") glow(c, w / 2, h * 0.42f, 90, withAlpha(col[3], 0.22f), 7, 0.05f);
        c.ellipse(w / 2, h * 0.9f, w * 0.85f, h * 0.34f, rockLight);
        for (int i = 0; i < 12; ++i) {
            float x = rnd.range(0, w), len = rnd.range(60, 200);
            c.polygon({x - 24, 0, x + 24, 0, x, len}, shade(col[0], -0.25f));
        }
        // The side walls come after the stalactites and cover those that hang at the edges.
        c.polygon({0, 0, w * 0.2f, h * 0.18f, w * 0.12f, h * 0.6f, w * 0.24f, h, 0, h}, rock);
        c.polygon({w, 0, w * 0.82f, h * 0.25f, w * 0.9f, h * 0.55f, w * 0.78f, h, w, h}, rock);
        if (kind == "spring") {
            float py = h * 0.62f;
            // Widening ellipses from 338 by 128 down to 248 by 88 overlap into a soft shine around
            // the pool.
            for (int i = 6; i >= 1; --i)
                c.ellipse(w / 2, py, 230.0f + i * 18, 80.0f + i * 8, withAlpha(col[3], 0.06f));
            c.ellipse(w / 2, py, 230, 80, col[3]);
            for (int i = 1; i <= 3; ++i)
                c.fill(
                    [=](float x, float y) {
                        // The absolute distance minus 1.5 turns the filled ellipse into an outline
                        // about 3 pixels wide. The three rings have radii of 60, 120 and 180
                        // across, all inside the pool's 230.
                        return std::fabs(sdEllipse(x, y, w / 2, py, 60.0f * i, 20.0f * i)) - 1.5f;
                    },
                    {0, 0, w, h}, withAlpha(kWhite, 0.5f));
        }
        // One cluster of crystals at each side, left first. Every crystal paints its own halo
        // before its body, so a later halo also tints the crystals already there.
        for (int k = 0; k < 2; ++k) {
            float bx = k ? w * 0.84f : w * 0.16f, by = h * 0.88f;
            for (int i = 0; i < 5; ++i) {
                float x = bx + rnd.range(-60, 60), s = rnd.range(1.0f, 1.9f), y = by + rnd.range(-20, 30);
                for (int g = 3; g >= 1; --g)
                    c.circle(x, y - 30 * s, 30 * s + g * 10, withAlpha(col[3], 0.06f));
                c.polygon({x, y - 70 * s, x + 16 * s, y - 20 * s, x, y, x - 16 * s, y - 20 * s}, col[3]);
                c.polygon({x, y - 70 * s, x + 5 * s, y - 20 * s, x, y, x - 4 * s, y - 20 * s},
                          withAlpha(kWhite, 0.35f));
            }
        }
        for (int i = 0; i < 40; ++i)
            c.circle(rnd.range(0, w), rnd.range(0, h), rnd.range(1, 3),
                     withAlpha(col[3], rnd.range(0.3f, 0.8f)));
    } else if (kind == "village") {
        meadowBase(c, col, rnd, hz, false);
        glow(c, w * 0.2f, h * 0.12f, 40, col[3]);
        for (int i = 0; i < 4; ++i) {
            float x = 80 + i * 160.0f, y = hz + 40 + (i % 2) * 30, s = 1.0f;
            c.roundRect(x - 34 * s, y - 60 * s, 68 * s, 80 * s, 12, hex("#fff3e0"));
            c.ellipse(x, y - 70 * s, 62 * s, 42 * s, hsl(10 + i * 70.0f, 0.6f, 0.55f));
            for (int d = 0; d < 4; ++d)
                c.circle(x - 30 + d * 20.0f, y - 84, 6, withAlpha(kWhite, 0.8f));
            c.roundRect(x - 12, y - 20, 24, 40, 10, hex("#8d6e63"));
            c.circle(x + 20, y - 36, 8, hex("#ffe082"));
        }
        // Dividing by 11 puts the first and last of the 12 pennants on the screen edges, each half
        // cut off.
        for (int i = 0; i < 12; ++i) {
            float x = i * w / 11, y = h * 0.2f + std::sin(i * 0.9f) * 10;
            c.polygon({x - 14, y, x + 14, y, x, y + 30}, hsl(i * 45.0f, 0.7f, 0.6f));
        }
        c.line(0, h * 0.2f, w, h * 0.2f, 2, hex("#6d4c41"));
        scatterFlowers(c, rnd, 35, hz + h * 0.15f, h * 0.97f, 20);
    } else if (kind == "gate") {
        meadowBase(c, col, rnd, hz, false);
        c.polygon({w * 0.4f, h, w * 0.6f, h, w * 0.54f, hz + 60, w * 0.46f, hz + 60}, hex("#f3dfb8"));
        c.roundRect(w * 0.22f, h * 0.14f, 40, hz - h * 0.14f + 80, 16, hex("#f8bbd0"));
        c.roundRect(w * 0.78f - 40, h * 0.14f, 40, hz - h * 0.14f + 80, 16, hex("#f8bbd0"));
        // Angles from pi to 2 pi have a negative sine, so the flowers rise above 0.16 h. The first
        // sits at x = 0.22 w, the seventh at the middle and 120 higher, the last at 0.78 w,
        // matching the outer edges of the two posts.
        for (int i = 0; i <= 12; ++i) {
            float a = kPi + i * kPi / 12, cx = w / 2 + std::cos(a) * (w * 0.28f),
                  cy = h * 0.16f + std::sin(a) * 120;
            flower(c, cx, cy, 16, hsl(320 + i * 8.0f, 0.75f, 0.7f));
        }
        scatterFlowers(c, rnd, 55, hz + h * 0.06f, h * 0.97f, 320);
    } else if (kind == "castle") {
        meadowBase(c, col, rnd, hz, false);
        RGBA wall = shade(col[3], 0.45f), roof = col[3];
        c.roundRect(w * 0.3f, hz - 130, w * 0.4f, 150, 6, wall);
        for (float tx : {w * 0.28f, w * 0.5f, w * 0.72f}) {
            // The exact float comparison works because the list holds the very same expression;
            // change both together, or the middle tower loses its extra height.
            float th = tx == w * 0.5f ? 230.0f : 180.0f;
            c.roundRect(tx - 30, hz - th, 60, th + 20, 6, wall);
            c.polygon({tx - 40, hz - th, tx + 40, hz - th, tx, hz - th - 70}, roof);
            c.line(tx, hz - th - 70, tx, hz - th - 100, 3, hex("#6d4c41"));
            c.polygon({tx, hz - th - 100, tx + 26, hz - th - 92, tx, hz - th - 84}, hex("#ffd54f"));
            c.roundRect(tx - 8, hz - th + 40, 16, 26, 8, hex("#ffe082"));
        }
        // The door has to follow the towers, since the middle one covers the same spot.
        c.roundRect(w / 2 - 26, hz - 40, 52, 60, 26, hex("#8d6e63"));
        scatterFlowers(c, rnd, 50, hz + h * 0.06f, h * 0.97f, 290);
    } else if (kind == "valley") {
        sky(c, col[0], col[1], hz);
        hills(c, hz - 40, 60, 1.5f, rnd.range(0, 6), shade(col[2], 0.35f));
        // Mist lies between the far and the near hills, so it veils only the far ones.
        c.ellipse(w / 2, hz - 30, w * 0.8f, 40, withAlpha(kWhite, 0.5f));
        hills(c, hz + 40, 50, 2.5f, rnd.range(0, 6), shade(col[2], 0.15f));
        ground(c, hz + 90, col[2]);
        for (int i = 0; i < 6; ++i)
            c.ellipse(rnd.range(0, w), rnd.range(hz, h * 0.9f), rnd.range(200, 380), rnd.range(30, 60),
                      withAlpha(col[3], 0.35f));
        for (int i = 0; i < 14; ++i) {
            float x = rnd.range(30, w - 30), y = rnd.range(hz + 120, h * 0.95f);
            // A triangle standing on a circle of the same width makes a drop with its tip upwards.
            c.polygon({x, y - 22, x - 12, y, x + 12, y}, withAlpha(hex("#b3e5fc"), 0.9f));
            c.circle(x, y + 2, 12, withAlpha(hex("#b3e5fc"), 0.9f));
        }
        grass(c, rnd, 40, hz + 100, h, shade(col[2], -0.2f));
    } else if (kind == "dream") {
        c.verticalGradient(col[0], col[1]);
        for (int i = 0; i < 16; ++i)
            c.circle(rnd.range(0, w), rnd.range(0, h), rnd.range(30, 110),
                     withAlpha(i % 2 ? kWhite : col[3], 0.15f));
        ground(c, h * 0.55f, withAlpha(col[2], 0.9f));
        scatterFlowers(c, rnd, 80, h * 0.56f, h * 0.98f, 320, 1.3f);
        for (int i = 0; i < 20; ++i)
            c.polygon(starPoints(rnd.range(0, w), rnd.range(0, h * 0.5f), 7, 3, 5),
                      withAlpha(hex("#fff9c4"), 0.9f));
    } else if (kind == "hill") {
        sky(c, col[0], col[1], hz + 100);
        glow(c, w * 0.2f, h * 0.1f, 38, col[3]);
        for (int i = 0; i < 3; ++i)
            cloud(c, rnd.range(60, w - 60), rnd.range(h * 0.05f, hz * 0.8f), rnd.range(0.6f, 1.0f),
                  withAlpha(kWhite, 0.85f));
        c.fill([=](float x, float y) { return sdEllipse(x, y, w * 0.85f, hz + 40, 60, 120); }, {0, 0, w, h},
               withAlpha(shade(col[2], -0.4f), 0.5f));
        // The hill is the top of a huge ellipse centred below the screen: 1.05 h - 0.8 h puts its
        // summit at 0.25 h, close to where the small tree stands.
        c.fill([=](float x, float y) { return sdEllipse(x, y, w * 0.35f, h * 1.05f, w * 1.1f, h * 0.8f); },
               {0, 0, w, h}, [=](float, float y) { return mix(col[2], shade(col[2], -0.25f), y / h); });
        c.roundRect(w * 0.3f - 8, h * 0.25f + 10, 16, 70, 6, hex("#6d4c41"));
        c.circle(w * 0.3f, h * 0.25f, 44, shade(col[2], -0.15f));
        grass(c, rnd, 50, h * 0.36f, h, shade(col[2], -0.3f));
        scatterFlowers(c, rnd, 35, h * 0.4f, h * 0.97f, 40);
    } else if (kind == "storm") {
        c.verticalGradient(col[0], col[1], 0, hz + 60);
        for (int i = 0; i < 10; ++i)
            cloud(c, rnd.range(0, w), rnd.range(0, hz * 0.8f), rnd.range(1.0f, 1.6f),
                  shade(col[0], rnd.range(0.05f, 0.2f)));
        // The bolt is painted over the clouds but before the hills, which hide its tip if it
        // reaches that far down. Its heights are in pixels, its horizontal positions are fractions
        // of w.
        c.polygon({w * 0.62f, 40, w * 0.55f, 200, w * 0.6f, 200, w * 0.52f, 360, w * 0.66f, 170, w * 0.61f,
                   170, w * 0.68f, 40},
                  col[3]);
        hills(c, hz + 30, 40, 2.0f, rnd.range(0, 6), col[2]);
        ground(c, hz + 60, col[2]);
        for (int i = 0; i < 120; ++i) {
            // Streaks lean to the left as they fall, so starting points go 100 past the right edge
            // to keep that side from thinning out.
            float x = rnd.range(0, w + 100), y = rnd.range(0, h);
            c.line(x, y, x - 14, y + 34, 1.5f, withAlpha(hex("#b0bec5"), 0.5f));
        }
    } else if (kind == "tree") {
        meadowBase(c, col, rnd, hz + 60, false);
        // A top above the screen makes the trunk run out of the picture and leaves just the lower
        // part of the crown in view.
        bigTree(c, w / 2, h * 0.72f, -40, 120, hex("#795548"), hex("#66bb6a"), rnd);
        for (int i = 0; i < 6; ++i) {
            // Six roots fan out from 18 to 162 degrees. The first ends about 285 to the left and
            // 77 below the start; the sine stays positive, so all of them point downwards.
            float a = kPi * (0.1f + 0.8f * i / 5);
            c.line(w / 2, h * 0.7f, w / 2 - std::cos(a) * 300, h * 0.7f + std::sin(a) * 120 + 40, 26,
                   hex("#6d4c41"));
        }
        for (int i = 0; i < 14; ++i)
            glow(c, rnd.range(40, w - 40), rnd.range(h * 0.05f, h * 0.45f), 5, col[3], 3, 0.15f);
        scatterFlowers(c, rnd, 25, h * 0.78f, h * 0.97f, 50);
    } else if (kind == "branches") {
        c.verticalGradient(col[0], col[1]);
        for (int i = 0; i < 4; ++i)
            cloud(c, rnd.range(0, w), rnd.range(0, h), rnd.range(0.8f, 1.4f), withAlpha(kWhite, 0.8f));
        // A straight branch from point a to point b with stroke width wd. The ends at the sides
        // lie 40 pixels outside the canvas, so no cut end shows there.
        struct Bough {
            float ax, ay, bx, by, wd;
        };
        for (Bough b :
             {Bough{-40, h * 0.85f, w + 40, h * 0.62f, 70}, Bough{w + 40, h * 0.35f, w * 0.2f, h * 0.18f, 40},
              Bough{-40, h * 0.5f, w * 0.6f, h * 0.42f, 34}}) {
            c.line(b.ax, b.ay, b.bx, b.by, b.wd, col[2]);
            // A thin lighter stripe a quarter of the width above the centre line serves as light
            // falling from above.
            c.line(b.ax, b.ay - b.wd * 0.25f, b.bx, b.by - b.wd * 0.25f, b.wd * 0.2f, shade(col[2], 0.2f));
            for (int k = 0; k < 6; ++k) {
                float t = rnd.range(0, 1), x = b.ax + (b.bx - b.ax) * t, y = b.ay + (b.by - b.ay) * t;
                c.circle(x, y - b.wd * 0.6f, rnd.range(26, 46), shade(col[3], rnd.range(-0.2f, 0.1f)));
            }
        }
    } else if (kind == "sky") {
        c.verticalGradient(col[0], col[1]);
        glow(c, w * 0.75f, h * 0.12f, 44, col[3]);
        for (int i = 0; i < 7; ++i)
            cloud(c, rnd.range(0, w), rnd.range(h * 0.1f, h), rnd.range(1.2f, 2.2f),
                  withAlpha(kWhite, 0.92f));
        // A nest built from nested ellipses, each smaller and a little higher: cloud, rim, then
        // the dark hollow. The twigs are last, and lean inwards towards their lower ends.
        c.ellipse(w * 0.5f, h * 0.62f, 200, 60, kWhite);
        c.ellipse(w * 0.5f, h * 0.58f, 110, 46, hex("#a1887f"));
        c.ellipse(w * 0.5f, h * 0.56f, 84, 26, hex("#6d4c41"));
        for (int k = 0; k < 8; ++k)
            c.line(w * 0.5f - 100 + k * 25.0f, h * 0.56f, w * 0.5f - 80 + k * 22.0f, h * 0.6f, 3,
                   hex("#8d6e63"));
    } else if (kind == "roots") {
        c.verticalGradient(col[0], col[1]);
        for (int i = 0; i < 9; ++i) {
            float x = rnd.range(0, w), y = 0, wd = rnd.range(14, 40);
            // Each root wanders sideways while going down by h / 7 per step, so eight steps pass
            // the bottom edge. The width shrinks by 15% each time: a root starting at 40 is about
            // 13 wide in its last piece.
            for (int k = 0; k < 8; ++k) {
                float nx = x + rnd.range(-90, 90), ny = y + h / 7;
                c.line(x, y, nx, ny, wd, shade(col[2], 0.15f));
                x = nx;
                y = ny;
                wd *= 0.85f;
            }
        }
        for (int i = 0; i < 40; ++i)
            glow(c, rnd.range(0, w), rnd.range(0, h), rnd.range(2, 4), col[3], 3, 0.12f);
        for (int i = 0; i < 20; ++i)
            c.ellipse(rnd.range(0, w), rnd.range(h * 0.7f, h), rnd.range(8, 20), rnd.range(5, 10),
                      shade(col[1], 0.2f));
    } else if (kind == "treetop") {
        sky(c, col[0], col[1], h * 0.6f);
        glow(c, w / 2, h * 0.3f, 70, col[3], 8, 0.06f);
        for (int i = 0; i < 4; ++i)
            cloud(c, rnd.range(0, w), rnd.range(h * 0.05f, h * 0.4f), rnd.range(0.8f, 1.3f),
                  withAlpha(kWhite, 0.75f));
        c.fill([=](float x, float y) { return sdEllipse(x, y, w / 2, h * 1.0f, w * 0.9f, h * 0.42f); },
               {0, 0, w, h}, [=](float, float y) { return mix(col[2], shade(col[2], -0.3f), y / h); });
        for (int i = 0; i < 18; ++i)
            c.circle(rnd.range(0, w), rnd.range(h * 0.56f, h * 0.7f), rnd.range(30, 60),
                     shade(hex("#7cb342"), rnd.range(-0.2f, 0.1f)));
    } else if (kind == "festival") {
        c.verticalGradient(col[0], col[1], 0, h * 0.6f);
        stars(c, rnd, 80, h * 0.5f);
        // The trunk reaches down to 0.62 h and the ground starts at 0.6 h, so the ground painted
        // next hides the flat foot of the tree.
        bigTree(c, w / 2, h * 0.62f, h * 0.12f, 70, shade(col[0], 0.15f), shade(col[0], 0.25f), rnd);
        ground(c, h * 0.6f, col[2]);
        for (int s = 0; s < 3; ++s) {
            float y0 = h * (0.2f + 0.12f * s);
            for (int i = 0; i <= 10; ++i) {
                // Half a sine wave makes the cord hang: 0 at both edges and 50 pixels in the
                // middle.
                float x = i * w / 10, sag = std::sin(i * kPi / 10) * 50;
                // Eleven lanterns need ten pieces of cord, so the last one has no piece to its
                // right.
                if (i < 10)
                    c.line(x, y0 + sag, x + w / 10, y0 + std::sin((i + 1) * kPi / 10) * 50, 2,
                           hex("#3e2723"));
                glow(c, x, y0 + sag + 14, 10, hsl(20 + i * 37.0f + s * 20, 0.85f, 0.62f), 4, 0.1f);
            }
        }
        scatterFlowers(c, rnd, 25, h * 0.65f, h * 0.97f, 30);
    } else if (kind == "bloom") {
        c.verticalGradient(col[0], col[1]);
        glow(c, w * 0.5f, h * 0.12f, 60, kWhite, 8, 0.05f);
        bigTree(c, w / 2, h * 0.66f, h * 0.16f, 95, hex("#8d6e63"), hex("#9ccc65"), rnd);
        for (int i = 0; i < 60; ++i)
            flower(c, rnd.range(40, w - 40), rnd.range(h * 0.02f, h * 0.35f), rnd.range(6, 12), col[3]);
        ground(c, h * 0.64f, col[2]);
        // Loose petals are spread over the whole picture after the tree and ground, so they seem
        // to fall in front of both.
        for (int i = 0; i < 40; ++i)
            c.ellipse(rnd.range(0, w), rnd.range(0, h), 5, 3, withAlpha(col[3], 0.85f));
        scatterFlowers(c, rnd, 50, h * 0.66f, h * 0.97f, 50);
    } else if (kind == "night") {
        c.verticalGradient(col[0], col[1]);
        stars(c, rnd, 160, h * 0.7f);
        float mx = w * 0.72f, my = h * 0.14f;
        glow(c, mx, my, 0, col[3], 6, 0.05f);
        c.fill(
            [=](float x, float y) {
                // Taking the larger of one distance and the negated other subtracts the second
                // disc from the first. The disc removed lies up and to the right, which leaves a
                // crescent at the lower left.
                return std::max(sdCircle(x, y, mx, my, 60), -sdCircle(x, y, mx + 26, my - 14, 52));
            },
            {mx - 70, my - 70, mx + 70, my + 70}, col[3]);
        hills(c, h * 0.5f, 60, 1.8f, rnd.range(0, 6), col[2]);
        ground(c, h * 0.56f, col[2]);
        c.ellipse(w * 0.2f, h * 0.56f, 90, 70, hex("#050814"));
        for (int i = 0; i < 12; ++i)
            glow(c, rnd.range(0, w), rnd.range(h * 0.5f, h), 3, hex("#fff59d"), 3, 0.12f);
    } else {
        // Fallback for unknown names; here the meadow keeps its default flowers.
        meadowBase(c, col, rnd, hz);
    }
}

// ---------------------------------------------------------------------------------------------
// [SECTION] Screens of the game
// ---------------------------------------------------------------------------------------------

void logo(Canvas& c, Text& text, float cy, int size) {
    TextStyle st;
    st.size = size;
    st.color = hex("#fffdf2");
    st.outline = size / 12;
    st.outlineColor = hex("#8d5a2b");
    st.shadowX = 0;
    st.shadowY = size / 14.0f;
    st.shadowColor = withAlpha(hex("#5d3a1a"), 0.5f);
    text.drawCentered(c, "はにーてーる", c.width() / 2.0f, cy, st);
    st.size = size * 3 / 8;
    st.outline = 3;
    text.drawCentered(c, "Honeytale", c.width() / 2.0f, cy + size * 0.85f, st);
}

} // namespace

// Entry point: returns a finished w by h canvas for the given kind. Special screens are handled
// first and return early; any other name goes to paintPlace. Despite its array form, col is a
// plain pointer and must have four entries. cap2 is used just by the ending, while cap also feeds
// the seed.
Canvas background(const std::string& kind, const RGBA col[4], int w, int h, const std::string& cap,
                  const std::string& cap2, Text& text) {
    Canvas c(w, h);
    // The start prompt keeps a transparent canvas so that it can lie over another picture; all
    // other kinds begin as opaque black.
    c.clear(RGBA{0, 0, 0, kind == "tapstart" ? 0.0f : 1.0f});
    // Mixing cap into the seed lets two scenes of the same kind differ in layout, while the same
    // pair restarts the same random sequence. Changing a caption therefore also moves the clouds
    // and flowers.
    Lcg rnd(seedOf(kind + cap));
    float fw = static_cast<float>(w), fh = static_cast<float>(h);
    if (kind == "black") return c;
    if (kind == "tapstart") {
        c.roundRect(fw / 2 - 220, fh * 0.74f - 44, 440, 88, 44, withAlpha(kWhite, 0.8f));
        c.roundRectStroke(fw / 2 - 220, fh * 0.74f - 44, 440, 88, 44, 4, hex("#f0a81c"));
        TextStyle st;
        st.size = 40;
        st.color = hex("#8d5a2b");
        text.drawCentered(c, "タップしてスタート", fw / 2, fh * 0.74f, st);
        return c;
    }
    if (kind == "splash") {
        c.verticalGradient(col[0], col[1]);
        glow(c, fw / 2, fh * 0.42f, 90, hex("#ffd23f"), 6, 0.07f);
        c.circle(fw / 2, fh * 0.42f, 96, hex("#fff3c4"));
        Canvas bee = characterFrame("bee", 40, 3, -1, text);
        // Enlarged 1.5 times, the 130 by 150 cut-out becomes 195 by 225, so the offsets of 100 and
        // 110 place it about centred on the pale disc.
        c.draw(bee.crop(0, 0, 130, 150), fw / 2 - 100, fh * 0.42f - 110, 1.5f);
        TextStyle st;
        st.size = 44;
        st.color = hex("#8d5a2b");
        text.drawCentered(c, "Honeytale", fw / 2, fh * 0.6f, st);
        st.size = 22;
        st.color = hex("#a1887f");
        text.drawCentered(c, "デモ用のコンテンツ", fw / 2, fh * 0.65f, st);
        return c;
    }
    if (kind == "menu") {
        c.verticalGradient(col[0], col[1]);
        honeycomb(c, 40, withAlpha(col[3], 0.18f), 4);
        // The phase is a fixed number, so this ridge looks the same for any seed; just the flowers
        // on it depend on the generator.
        hills(c, fh * 0.88f, 24, 3.0f, 1.0f, col[2]);
        scatterFlowers(c, rnd, 30, fh * 0.9f, fh * 0.99f, 330);
        return c;
    }
    if (kind == "title") {
        // The horizon is much lower than in the places, which leaves the upper half free for the
        // tree and the logo.
        meadowBase(c, col, rnd, fh * 0.55f, true);
        glow(c, fw / 2, fh * 0.2f, 70, hex("#fff3c4"), 8, 0.05f);
        bigTree(c, fw / 2, fh * 0.6f, fh * 0.38f, 70, hex("#8d6e63"), hex("#7cb342"), rnd);
        for (int i = 0; i < 30; ++i)
            glow(c, rnd.range(60, fw - 60), rnd.range(fh * 0.3f, fh * 0.5f), 4, col[3], 3, 0.15f);
        // The logo comes last, so neither leaves nor lights cover the lettering.
        logo(c, text, fh * 0.16f, 88);
        return c;
    }
    if (kind == "ending") {
        c.verticalGradient(col[0], col[1]);
        glow(c, fw / 2, fh * 0.36f, 120, withAlpha(kWhite, 0.35f), 8, 0.05f);
        for (int i = 0; i < 50; ++i)
            flower(c, rnd.range(20, fw - 20), rnd.range(0, fh), rnd.range(6, 14),
                   withAlpha(shade(col[2], 0.3f), 0.75f));
        // Painted after the scattered flowers, the hill hides those in the lowest part and gives
        // the picture a calm base.
        hills(c, fh * 0.8f, 30, 2.0f, 0.5f, col[2]);
        // One style serves all three lines; size and outline are changed before each later draw,
        // and the colours carry over. The outline comes from a darkened col[0], so white text
        // stays readable on the light flowers.
        TextStyle st;
        st.color = kWhite;
        st.outline = 4;
        st.outlineColor = shade(col[0], -0.45f);
        st.size = 40;
        text.drawCentered(c, cap, fw / 2, fh * 0.28f, st);
        st.size = 64;
        st.outline = 5;
        text.drawCentered(c, cap2, fw / 2, fh * 0.37f, st);
        st.size = 36;
        st.outline = 3;
        text.drawCentered(c, "― おしまい ―", fw / 2, fh * 0.56f, st);
        return c;
    }
    paintPlace(c, kind, col, rnd);
    return c;
}

} // namespace packgen
