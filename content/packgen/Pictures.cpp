// Illustrations and picture-book pictures, their thumbnails, the sharing pictures, scroll bars.

#include "Art.h"

#include <algorithm>
#include <cmath>

namespace packgen {

namespace {

const RGBA kWhite{1, 1, 1, 1};
constexpr float kPi = static_cast<float>(M_PI);
// Size of the scene inside a card; thumbnail uses the same numbers to find its square crop.
constexpr int kInnerW = 520, kInnerH = 330;

// Surrounds a disc with faint larger ones whose overlap brightens towards the middle. With r 10
// and five rings the radii run 35, 30, 25, 20, 15, so the glow reaches r * (1 + rings / 2) from
// the centre.
void glowDot(Canvas& c, float x, float y, float r, const RGBA& col, int rings = 5) {
    for (int i = rings; i >= 1; --i)
        c.circle(x, y, r + i * r * 0.5f, withAlpha(col, 0.08f));
    c.circle(x, y, r, col);
}

void flowerAt(Canvas& c, float x, float y, float r, const RGBA& petal) {
    for (int i = 0; i < 5; ++i) {
        float a = i * 2 * kPi / 5;
        c.circle(x + std::cos(a) * r, y + std::sin(a) * r, r * 0.8f, petal);
    }
    c.circle(x, y, r * 0.6f, hex("#ffca28"));
}

// (x, y) is the middle of the round part; the tip stands 2.2 r above it. The triangle's base
// corners, 0.9 r out and 0.3 r up, lie inside the circle, whose half-width there is about 0.95 r,
// so the two shapes join smoothly.
void drop(Canvas& c, float x, float y, float r, const RGBA& col) {
    c.polygon({x, y - r * 2.2f, x - r * 0.9f, y - r * 0.3f, x + r * 0.9f, y - r * 0.3f}, col);
    c.circle(x, y, r, col);
    c.circle(x - r * 0.35f, y - r * 0.3f, r * 0.25f, withAlpha(kWhite, 0.7f));
}

void lantern(Canvas& c, float x, float y, float s, const RGBA& col) {
    for (int i = 5; i >= 1; --i)
        c.circle(x, y, 24 * s + i * 8 * s, withAlpha(col, 0.07f));
    c.roundRect(x - 20 * s, y - 28 * s, 40 * s, 56 * s, 14 * s, col);
    c.roundRect(x - 12 * s, y - 34 * s, 24 * s, 8 * s, 3 * s, shade(col, -0.45f));
    c.line(x, y - 34 * s, x, y - 60 * s, 2 * s, shade(col, -0.5f));
}

// (x, y) is where the bee stands: 65 is half the 130-pixel frame and 156 its ground line, both
// scaled. The number -1 keeps the tag off.
void smallBee(Canvas& c, Text& text, float x, float y, float scale, int frame) {
    Canvas bee = characterFrame("bee", 40, frame, -1, text);
    c.draw(bee, x - 65 * scale, y - 156 * scale, scale);
}

// Fills m with the scene for motif, choosing from the chain below; a name it does not know gets
// the plain glowing dots of the last branch. Backgrounds are painted first, since the later shapes
// are laid over them.
void paintMotif(Canvas& m, const std::string& motif, float hue, Text& text) {
    float w = static_cast<float>(m.width()), h = static_cast<float>(m.height());
    RGBA main = hsl(hue, 0.7f, 0.6f), light = hsl(hue, 0.75f, 0.85f), dark = hsl(hue, 0.5f, 0.2f);
    // Seeds the random numbers from hue, name length and first letter, so a repeated call starts
    // from the same seed: hue 40 with "tear" gives 5240 + 31676 + 116 = 37032, and "tree" shares
    // it. Hue must not be negative, as converting a negative value to unsigned is undefined. An
    // empty name reads the string's terminating zero.
    Lcg rnd(static_cast<unsigned>(hue * 131) + static_cast<unsigned>(motif.size()) * 7919u +
            static_cast<unsigned char>(motif[0]));
    // Paints a sky down to horizon and wavy ground below it. The horizon must lie above the bottom
    // edge, since the ground's shading divides by h - horizon.
    auto landscape = [&](const RGBA& skyTop, const RGBA& skyBottom, const RGBA& land, float horizon) {
        m.verticalGradient(skyTop, skyBottom, 0, horizon);
        // The ground's edge swings 18 pixels around the horizon through 1.25 waves across the
        // width. The box starts 20 above the horizon so that the crests and their soft edge are
        // not cut.
        m.fill([=](float x, float y) { return (horizon - 18 * std::sin(x / w * 2.5f * kPi + 0.7f)) - y; },
               {0, horizon - 20, w, h},
               [=](float, float y) { return mix(land, shade(land, -0.3f), (y - horizon) / (h - horizon)); });
    };
    if (motif == "sunrise") {
        landscape(light, hex("#fff8e1"), hex("#8bcf5a"), h * 0.62f);
        glowDot(m, w / 2, h * 0.62f, 60, hex("#ffd54f"), 6);
        // A second call with a fully transparent sky adds nearer ground, which covers the foot of
        // the sun.
        landscape(withAlpha(light, 0), withAlpha(light, 0), hex("#7cb342"), h * 0.7f);
        smallBee(m, text, w * 0.3f, h * 0.55f, 0.9f, 1);
    } else if (motif == "honeypot") {
        m.verticalGradient(light, hsl(hue, 0.6f, 0.7f));
        glowDot(m, w / 2, h * 0.55f, 80, withAlpha(hex("#ffe082"), 0.6f), 6);
        m.ellipse(w / 2, h * 0.6f, 95, 85, hex("#ffb300"));
        m.roundRect(w / 2 - 70, h * 0.6f - 110, 140, 34, 10, hex("#8d6e63"));
        m.ellipse(w / 2 - 35, h * 0.55f, 20, 34, withAlpha(kWhite, 0.4f));
        drop(m, w / 2 + 60, h * 0.45f, 12, hex("#ffa000"));
        for (int i = 0; i < 10; ++i)
            m.polygon(starPoints(rnd.range(20, w - 20), rnd.range(10, h - 10), 8, 3, 5),
                      withAlpha(kWhite, 0.9f));
    } else if (motif == "crossroad") {
        landscape(light, hex("#fffde7"), hex("#9ccc65"), h * 0.4f);
        // The stem and both arms share the points at 0.7 h, so the fork's pieces meet. The dark
        // arm leads to the cave, the pale one to the light.
        m.polygon({w * 0.45f, h, w * 0.55f, h, w * 0.52f, h * 0.7f, w * 0.48f, h * 0.7f}, hex("#d7b98e"));
        m.polygon({w * 0.48f, h * 0.7f, w * 0.52f, h * 0.7f, w * 0.15f, h * 0.42f, w * 0.08f, h * 0.42f},
                  hex("#7e6f60"));
        m.polygon({w * 0.48f, h * 0.7f, w * 0.52f, h * 0.7f, w * 0.92f, h * 0.42f, w * 0.85f, h * 0.42f},
                  hex("#f5e6c8"));
        // The larger distance keeps the part of the ellipse above 0.44 h, giving a flat-based
        // dome. The opening below uses the same centre and cut, so both stand on one line.
        m.fill([=](float x,
                   float y) { return std::max(sdEllipse(x, y, w * 0.1f, h * 0.44f, 90, 80), y - h * 0.44f); },
               {0, 0, w, h}, hex("#8a8494"));
        m.fill([=](float x,
                   float y) { return std::max(sdEllipse(x, y, w * 0.1f, h * 0.44f, 30, 36), y - h * 0.44f); },
               {0, 0, w, h}, hex("#2b2538"));
        glowDot(m, w * 0.9f, h * 0.38f, 10, hex("#81d4fa"));
    } else if (motif == "river") {
        landscape(hsl(hue, 0.6f, 0.35f), hsl(hue, 0.5f, 0.55f), hex("#33691e"), h * 0.35f);
        m.fill(
            [=](float x, float y) {
                // Sideways distance from a winding middle line, less a half-width that grows with
                // y for perspective: about 59 pixels where the river enters at y 112 and 135.5 at
                // the bottom, y 330.
                return std::fabs(x - (w * 0.8f - y * 0.9f + std::sin(y / 30) * 14)) - (20 + y * 0.35f);
            },
            {0, h * 0.34f, w, h}, hsl(hue, 0.7f, 0.6f));
        for (int i = 0; i < 25; ++i)
            glowDot(m, rnd.range(0, w), rnd.range(0, h), rnd.range(2, 4), hex("#fff59d"), 3);
    } else if (motif == "eyes" || motif == "web" || motif == "tear" || motif == "moon") {
        m.verticalGradient(dark, shade(dark, -0.5f));
        if (motif == "eyes") {
            for (int i = 0; i < 4; ++i) {
                // Integer division makes pairs: i / 2 picks the pair and i % 2 the side. Eyes 0
                // and 1 sit 30 pixels either side of the middle, eyes 2 and 3 sit 100 out and 24
                // lower, and are smaller.
                float x = w / 2 + (i % 2 ? 1 : -1) * (30 + (i / 2) * 70.0f), y = h * 0.45f + (i / 2) * 24.0f;
                glowDot(m, x, y, 16 - (i / 2) * 4.0f, hex("#e1bee7"), 4);
                m.circle(x, y + 2, 6, dark);
            }
        } else if (motif == "web") {
            float cx = w / 2, cy = h / 2;
            for (int k = 0; k < 12; ++k) {
                float a = k * kPi / 6;
                m.line(cx, cy, cx + std::cos(a) * 240, cy + std::sin(a) * 240, 2,
                       withAlpha(hex("#e0e0e0"), 0.8f));
            }
            // Rings of straight threads between neighbouring spokes, which are 30 degrees apart.
            // The largest radius, 6 * 28 = 168, stays within the 240-pixel spokes.
            for (int r = 1; r <= 6; ++r) {
                for (int k = 0; k < 12; ++k) {
                    float a0 = k * kPi / 6, a1 = (k + 1) * kPi / 6, rr = r * 28.0f;
                    m.line(cx + std::cos(a0) * rr, cy + std::sin(a0) * rr, cx + std::cos(a1) * rr,
                           cy + std::sin(a1) * rr, 1.5f, withAlpha(hex("#e0e0e0"), 0.7f));
                }
            }
            for (int i = 0; i < 16; ++i)
                glowDot(m, cx + rnd.range(-160, 160), cy + rnd.range(-130, 130), 3, hex("#fff59d"), 3);
        } else if (motif == "tear") {
            glowDot(m, w / 2, h * 0.3f, 8, hex("#fff9c4"), 6);
            drop(m, w / 2, h * 0.62f, 40, withAlpha(hex("#b3e5fc"), 0.9f));
            m.circle(w * 0.25f, h * 0.7f, 30, hex("#5e35b1"));
            m.circle(w * 0.25f - 24, h * 0.62f, 18, hex("#7e57c2"));
        } else {
            for (int i = 0; i < 80; ++i)
                m.circle(rnd.range(0, w), rnd.range(0, h), rnd.range(0.8f, 2), withAlpha(kWhite, 0.8f));
            float mx = w * 0.62f, my = h * 0.4f;
            m.fill(
                [=](float x, float y) {
                    // Negating the second distance keeps what lies outside that circle, so the
                    // larger value leaves the first disc minus the second: a crescent lit on the
                    // left.
                    return std::max(sdCircle(x, y, mx, my, 90), -sdCircle(x, y, mx + 40, my - 20, 80));
                },
                {mx - 100, my - 100, mx + 100, my + 100}, hex("#fff9c4"));
            m.line(w * 0.3f, 0, w * 0.3f, h * 0.55f, 1.5f, withAlpha(kWhite, 0.7f));
            m.circle(w * 0.3f, h * 0.6f, 20, hex("#5e35b1"));
        }
    } else if (motif == "teacup") {
        m.verticalGradient(light, hsl(hue, 0.5f, 0.75f));
        m.ellipse(w / 2, h * 0.78f, 150, 24, hex("#fafafa"));
        // Keeps the lower half of a circle as the bowl; the flat ellipse of tea drawn next hides
        // the straight cut.
        m.fill([=](float x,
                   float y) { return std::max(sdEllipse(x, y, w / 2, h * 0.5f, 90, 90), h * 0.5f - y); },
               {0, 0, w, h}, hex("#ffffff"));
        m.ellipse(w / 2, h * 0.5f, 90, 18, hsl(30, 0.6f, 0.5f));
        m.circleStroke(w / 2 + 100, h * 0.58f, 24, 8, kWhite);
        for (int i = 0; i < 3; ++i)
            m.line(w / 2 - 30 + i * 30.0f, h * 0.42f, w / 2 - 20 + i * 30.0f, h * 0.2f, 4,
                   withAlpha(kWhite, 0.7f));
        m.ellipse(w * 0.2f, h * 0.3f, 30, 44, main);
        m.ellipse(w * 0.2f + 50, h * 0.3f, 30, 44, main);
        m.roundRect(w * 0.2f + 18, h * 0.3f - 30, 14, 60, 7, dark);
    } else if (motif == "drops") {
        m.verticalGradient(hex("#eceff1"), hex("#cfd8dc"));
        for (int i = 0; i < 5; ++i)
            m.ellipse(rnd.range(0, w), rnd.range(0, h), rnd.range(120, 220), 30, withAlpha(kWhite, 0.6f));
        // The drops climb to the right and shrink: the first has radius 14 at (0.15 w, 0.8 h), the
        // seventh radius 8 at (0.87 w, 0.32 h).
        for (int i = 0; i < 7; ++i)
            drop(m, w * 0.15f + i * w * 0.12f, h * 0.8f - i * h * 0.08f, 14 - i, hsl(hue, 0.7f, 0.65f));
    } else if (motif == "hill") {
        landscape(light, hex("#e1f5fe"), hex("#7cb342"), h * 0.5f);
        m.fill([=](float x, float y) { return sdEllipse(x, y, w / 2, h * 1.1f, w * 0.55f, h * 0.6f); },
               {0, 0, w, h}, hex("#8bc34a"));
        m.circle(w / 2 + 50, h * 0.46f, 34, hex("#a1887f"));
        m.circle(w / 2 + 26, h * 0.36f, 12, hex("#a1887f"));
        m.circle(w / 2 + 74, h * 0.36f, 12, hex("#a1887f"));
        smallBee(m, text, w / 2 - 40, h * 0.56f, 0.6f, 3);
        glowDot(m, w / 2 - 100, h * 0.45f, 8, hex("#dcedc8"), 4);
    } else if (motif == "storm") {
        m.verticalGradient(hex("#263238"), hex("#455a64"));
        for (int i = 0; i < 6; ++i)
            m.ellipse(rnd.range(0, w), rnd.range(0, h * 0.4f), rnd.range(80, 140), 40, hex("#37474f"));
        m.polygon({w * 0.7f, 10, w * 0.62f, h * 0.4f, w * 0.68f, h * 0.4f, w * 0.6f, h * 0.75f, w * 0.76f,
                   h * 0.32f, w * 0.7f, h * 0.32f, w * 0.78f, 10},
                  hex("#fff176"));
        for (int i = 0; i < 60; ++i) {
            float x = rnd.range(0, w), y = rnd.range(0, h);
            m.line(x, y, x - 8, y + 22, 1.2f, withAlpha(hex("#b0bec5"), 0.6f));
        }
        glowDot(m, w * 0.3f, h * 0.7f, 12, hex("#dcedc8"), 6);
    } else if (motif == "leaves") {
        m.verticalGradient(light, hex("#f1f8e9"));
        for (int i = 0; i < 18; ++i) {
            float x = rnd.range(0, w), y = rnd.range(0, h), a = rnd.range(0, 180);
            Pen p{m, x, y, 1.0f};
            p.ellipseRot(0, 0, 40, 16, a, shade(main, rnd.range(-0.2f, 0.15f)));
        }
        for (int i = 0; i < 5; ++i)
            m.line(rnd.range(0, w * 0.4f), rnd.range(0, h), rnd.range(w * 0.6f, w), rnd.range(0, h), 2,
                   withAlpha(kWhite, 0.6f));
        smallBee(m, text, w * 0.5f, h * 0.65f, 0.8f, 2);
    } else if (motif == "nest") {
        m.verticalGradient(light, hex("#e3f2fd"));
        for (int i = 0; i < 5; ++i)
            m.ellipse(rnd.range(0, w), rnd.range(0, h), 90, 30, withAlpha(kWhite, 0.9f));
        m.ellipse(w / 2, h * 0.65f, 150, 60, hex("#8d6e63"));
        m.ellipse(w / 2, h * 0.6f, 120, 30, hex("#5d4037"));
        m.roundRect(w / 2 - 50, h * 0.38f, 100, 64, 6, hex("#fffde7"));
        m.polygon({w / 2 - 50, h * 0.38f, w / 2, h * 0.38f + 36, w / 2 + 50, h * 0.38f}, hex("#f5e6c8"));
        m.circle(w / 2, h * 0.38f + 34, 9, hex("#e85d75"));
    } else if (motif == "spring") {
        m.verticalGradient(hex("#0d3b4f"), hex("#1f6f8b"));
        for (int i = 6; i >= 1; --i)
            m.ellipse(w / 2, h * 0.6f, 170.0f + i * 14, 60.0f + i * 6,
                      withAlpha(hsl(hue, 0.8f, 0.7f), 0.07f));
        m.ellipse(w / 2, h * 0.6f, 170, 60, hsl(hue, 0.8f, 0.7f));
        for (int i = 0; i < 20; ++i)
            glowDot(m, rnd.range(0, w), rnd.range(0, h * 0.5f), 2.5f, hex("#e0f7fa"), 3);
        // Hue also picks the variant: the bee is there for hues below 186, so moving a spring
        // picture's hue across that limit adds or removes it.
        if (hue < 186) smallBee(m, text, w / 2, h * 0.58f, 0.8f, 0);
    } else if (motif == "lantern") {
        m.verticalGradient(hex("#1a237e"), hex("#5c6bc0"));
        for (int i = 0; i < 50; ++i)
            m.circle(rnd.range(0, w), rnd.range(0, h * 0.6f), rnd.range(0.8f, 2), withAlpha(kWhite, 0.8f));
        for (int i = 0; i < 7; ++i)
            lantern(m, 50 + i * 70.0f, h * 0.35f + std::sin(i * 1.3f) * 40, rnd.range(0.6f, 1.1f),
                    hsl(hue + i * 25, 0.85f, 0.62f));
        m.fill([=](float, float y) { return h * 0.85f - y; }, {0, h * 0.85f, w, h}, hex("#1b3a1b"));
    } else if (motif == "dream") {
        m.verticalGradient(light, hex("#e1bee7"));
        for (int i = 0; i < 10; ++i)
            m.circle(rnd.range(0, w), rnd.range(0, h), rnd.range(20, 60), withAlpha(kWhite, 0.18f));
        for (int i = 0; i < 40; ++i)
            flowerAt(m, rnd.range(0, w), rnd.range(h * 0.6f, h), rnd.range(6, 12),
                     hsl(hue + rnd.range(-30, 30), 0.7f, 0.75f));
        smallBee(m, text, w / 2, h * 0.72f, 0.9f, 3);
        TextStyle st;
        st.size = 34;
        st.color = hsl(hue, 0.5f, 0.4f);
        text.drawCentered(m, "Zzz…", w / 2 + 110, h * 0.3f, st);
    } else if (motif == "tree" || motif == "bloom") {
        landscape(light, hex("#fffde7"), hex("#8bc34a"), h * 0.8f);
        m.polygon({w / 2 - 40, h * 0.85f, w / 2 - 20, h * 0.4f, w / 2 + 20, h * 0.4f, w / 2 + 40, h * 0.85f},
                  hex("#8d6e63"));
        for (int i = 0; i < 12; ++i)
            m.circle(w / 2 + rnd.range(-150, 150), h * 0.32f + rnd.range(-60, 40), rnd.range(40, 70),
                     shade(hex("#7cb342"), rnd.range(-0.15f, 0.1f)));
        // The tree and the bloom share trunk and crown; the same loop then scatters 40 golden
        // flowers or 12 small lights.
        int n = motif == "bloom" ? 40 : 12;
        for (int i = 0; i < n; ++i) {
            float x = w / 2 + rnd.range(-180, 180), y = h * 0.3f + rnd.range(-80, 60);
            if (motif == "bloom")
                flowerAt(m, x, y, 8, hex("#ffd54f"));
            else
                glowDot(m, x, y, 4, hex("#fff59d"), 3);
        }
    } else if (motif == "light") {
        m.verticalGradient(hsl(hue, 0.5f, 0.3f), hsl(hue, 0.6f, 0.55f));
        for (int k = 0; k < 16; ++k) {
            float a = k * kPi / 8;
            m.line(w / 2, h / 2, w / 2 + std::cos(a) * 200, h / 2 + std::sin(a) * 200, 6,
                   withAlpha(hex("#fff9c4"), 0.25f));
        }
        glowDot(m, w / 2, h / 2, 34, hex("#fff9c4"), 8);
    } else if (motif == "roots") {
        m.verticalGradient(hex("#5d4037"), hex("#3e2723"));
        for (int i = 0; i < 7; ++i) {
            float x = rnd.range(0, w), y = 0, wd = rnd.range(10, 26);
            // Six steps of h / 5 carry the root past the bottom edge, wandering up to 60 pixels
            // sideways each time. The width shrinks by a fifth per step, so a root starting at 20
            // draws its last piece at 20 * 0.8^5, about 6.6.
            for (int k = 0; k < 6; ++k) {
                float nx = x + rnd.range(-60, 60), ny = y + h / 5;
                m.line(x, y, nx, ny, wd, hex("#8d6e63"));
                x = nx;
                y = ny;
                wd *= 0.8f;
            }
        }
        for (int i = 0; i < 20; ++i)
            glowDot(m, rnd.range(0, w), rnd.range(0, h), 3, hex("#ffcc80"), 3);
    } else if (motif == "letter") {
        m.verticalGradient(hex("#fff8e1"), light);
        m.roundRect(w / 2 - 140, h / 2 - 90, 280, 180, 10, hex("#fffdf5"));
        m.roundRectStroke(w / 2 - 140, h / 2 - 90, 280, 180, 10, 3, hsl(hue, 0.4f, 0.6f));
        m.polygon({w / 2 - 140, h / 2 - 90, w / 2, h / 2 + 10, w / 2 + 140, h / 2 - 90}, hex("#f5e6c8"));
        m.circle(w / 2, h / 2 + 6, 22, hex("#e85d75"));
    } else {
        m.verticalGradient(light, main);
        for (int i = 0; i < 12; ++i)
            glowDot(m, rnd.range(0, w), rnd.range(0, h), 6, kWhite, 4);
    }
}

} // namespace

// Stacks a border, a frame 6 pixels inside it, the scene at (20, 20) and a caption in the strip
// beneath. thumbnail samples and crops by these positions, so the two must be changed together.
Canvas picture(const std::string& motif, float hue, const std::string& caption, int number, Text& text) {
    Canvas card(560, 420);
    RGBA frame = hsl(hue, 0.45f, 0.9f), border = hsl(hue, 0.5f, 0.45f);
    card.roundRect(0, 0, 560, 420, 26, border);
    card.roundRect(6, 6, 548, 408, 22, frame);
    // Painting on a separate canvas cuts off shapes that run over the scene's edge, which would
    // otherwise spill on to the frame.
    Canvas inner(kInnerW, kInnerH);
    paintMotif(inner, motif, hue, text);
    card.draw(inner, 20, 20);
    card.roundRectStroke(20, 20, kInnerW, kInnerH, 4, 3, border);
    TextStyle st;
    st.size = 28;
    st.color = hsl(hue, 0.5f, 0.25f);
    std::string label = number > 0 ? "No." + std::to_string(number) + "  " + caption : caption;
    text.drawCentered(card, label, 280, 382, st);
    return card;
}

Canvas thumbnail(const Canvas& card, int number, Text& text) {
    Canvas t(170, 170);
    // Expects a card made by picture: halfway down, x 2 lies in the 6-pixel border and x 10 in the
    // frame, clear of the rounded corners, so the thumbnail picks up the card's colours without
    // being given the hue.
    RGBA border = card.at(2, 210);
    t.roundRect(0, 0, 170, 170, 18, border);
    t.roundRect(5, 5, 160, 160, 14, card.at(10, 210));
    // Cuts the centred square from the scene, starting at x 20 + (520 - 330) / 2 = 115 and 330
    // wide. Shrunk to 150, it leaves a 10-pixel margin in the 170-pixel tile.
    Canvas square = card.crop(20 + (kInnerW - kInnerH) / 2, 20, kInnerH, kInnerH).resized(150, 150);
    t.draw(square, 10, 10);
    t.circle(146, 146, 17, border);
    t.circleStroke(146, 146, 16, 2, kWhite);
    TextStyle st;
    st.size = 16;
    st.color = kWhite;
    text.drawCentered(t, std::to_string(number), 146, 146, st);
    return t;
}

Canvas lockedThumbnail(Text& text) {
    Canvas t(170, 170);
    t.roundRect(0, 0, 170, 170, 18, hex("#9e9e9e"));
    // A half-size of 80 about 85 gives the same inner box, 5 to 165 with radius 14, as in
    // thumbnail, so locked and open tiles match when shown together.
    t.fill([](float x, float y) { return sdRoundBox(x, y, 85, 85, 80, 80, 14); }, {0, 0, 170, 170},
           [](float, float y) { return mix(hex("#e0e0e0"), hex("#bdbdbd"), y / 170); });
    TextStyle st;
    st.size = 84;
    st.color = hex("#ffffff");
    st.shadowY = 3;
    st.shadowColor = withAlpha(hex("#000000"), 0.25f);
    text.drawCentered(t, "？", 85, 76, st);
    st.size = 18;
    st.color = hex("#757575");
    // The style is reused for the small line, so the shadow set for the big mark is made
    // transparent here.
    st.shadowColor = withAlpha(kWhite, 0);
    text.drawCentered(t, "まだ見ていない", 85, 146, st);
    return t;
}

Canvas sharingPicture(const Canvas& pose, float hue, const std::string& title, const std::string& subtitle,
                      Text& text) {
    Canvas c(600, 315);
    c.verticalGradient(hsl(hue, 0.7f, 0.85f), hsl(hue, 0.6f, 0.62f));
    // i % 3 spreads the dots over three rows at y 40, 140 and 240 while x runs from 60 to 550.
    for (int i = 0; i < 8; ++i)
        glowDot(c, 60.0f + i * 70, 40.0f + (i % 3) * 100, 4, withAlpha(kWhite, 0.8f), 3);
    c.circle(140, 170, 120, withAlpha(kWhite, 0.35f));
    // Expects a 130 by 160 frame as made by characterFrame: at 1.6 its middle falls on x 140 and
    // its bottom edge on y 290, over the pale disc.
    c.draw(pose, 140 - 65 * 1.6f, 290 - 160 * 1.6f, 1.6f);
    TextStyle st;
    st.size = 44;
    st.color = kWhite;
    st.outline = 4;
    st.outlineColor = hex("#8d5a2b");
    text.drawCentered(c, "はにーてーる", 430, 90, st);
    st.size = 32;
    st.outline = 3;
    st.outlineColor = hsl(hue, 0.5f, 0.3f);
    text.drawCentered(c, title, 430, 165, st);
    st.size = 22;
    st.outline = 2;
    text.drawCentered(c, subtitle, 430, 215, st);
    return c;
}

Canvas scrollBar(bool vertical) {
    if (vertical) {
        Canvas c(10, 20);
        // The bar leaves one pixel free at each edge of its canvas, so the outline around it has
        // room.
        c.roundRect(1, 1, 8, 18, 4, withAlpha(hex("#6d4c41"), 0.75f));
        c.roundRectStroke(1, 1, 8, 18, 4, 1, withAlpha(kWhite, 0.4f));
        return c;
    }
    // Wide enough for a horizontal bar and tall enough for the (0, 0, 10, 20) rectangle the
    // list code cuts from it.
    Canvas c(20, 20);
    c.roundRect(1, 1, 18, 18, 4, withAlpha(hex("#6d4c41"), 0.75f));
    c.roundRectStroke(1, 1, 18, 18, 4, 1, withAlpha(kWhite, 0.4f));
    return c;
}

} // namespace packgen
