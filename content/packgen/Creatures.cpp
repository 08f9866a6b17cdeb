// Characters (sheet frames), speaker portraits and item frames.

#include "Art.h"

#include <algorithm>
#include <cmath>

namespace packgen {

// ---------------------------------------------------------------------------------------------
// [SECTION] Pen
// ---------------------------------------------------------------------------------------------

void Pen::circle(float x, float y, float r, const RGBA& col) const {
    c.circle(X(x), Y(y), r * s, col);
}

void Pen::ellipse(float x, float y, float rx, float ry, const RGBA& col) const {
    c.ellipse(X(x), Y(y), rx * s, ry * s, col);
}

void Pen::ellipseRot(float x, float y, float rx, float ry, float deg, const RGBA& col) const {
    // Mirroring reverses the sense of a rotation, so a flipped pen negates the angle; otherwise
    // the left wings of a portrait would lean the same way as the right ones.
    float cx = X(x), cy = Y(y), a = (flip ? -deg : deg) * static_cast<float>(M_PI) / 180.0f;
    // m is the larger radius, so the box holds the ellipse at whatever angle: radii 15 and 30 give
    // a 60 by 60 box.
    float ca = std::cos(a), sa = std::sin(a), erx = rx * s, ery = ry * s, m = std::max(erx, ery);
    c.fill(
        [=](float px, float py) {
            // Turns the sample point back by the angle about the centre, which lets the upright
            // sdEllipse at the origin measure a tilted ellipse.
            float dx = px - cx, dy = py - cy;
            return sdEllipse(dx * ca + dy * sa, -dx * sa + dy * ca, 0, 0, erx, ery);
        },
        {cx - m, cy - m, cx + m, cy + m}, col);
}

void Pen::line(float ax, float ay, float bx, float by, float w, const RGBA& col) const {
    c.line(X(ax), Y(ay), X(bx), Y(by), w * s, col);
}

void Pen::polygon(std::vector<float> pts, const RGBA& col) const {
    // pts is this method's own copy, so the caller's vector keeps its pen units. The i + 1 test
    // takes whole pairs and skips the loop for an empty list.
    for (size_t i = 0; i + 1 < pts.size(); i += 2) {
        pts[i] = X(pts[i]);
        pts[i + 1] = Y(pts[i + 1]);
    }
    c.polygon(pts, col);
}

void Pen::star(float x, float y, float outer, float inner, const RGBA& col, float rot) const {
    c.polygon(starPoints(X(x), Y(y), outer * s, inner * s, 5, rot), col);
}

void Pen::arc(float x, float y, float r, float w, bool lower, const RGBA& col) const {
    float cx = X(x), cy = Y(y), R = r * s, W = w * s;
    c.fill(
        [=](float px, float py) {
            // The absolute distance to the circle, less half the line width, turns the outline
            // into a band: radius 6 and width 3 cover 4.5 to 7.5 from the centre.
            float ring = std::fabs(sdCircle(px, py, cx, cy, R)) - W / 2;
            // Taking the larger distance intersects the band with a half-plane. As y points down,
            // lower keeps py > cy and gives a smile, while the upper half serves as a closed,
            // happy eye.
            return std::max(ring, lower ? cy - py : py - cy);
        },
        {cx - R - W, cy - R - W, cx + R + W, cy + R + W}, col);
}

namespace {

const RGBA kInk = hex("#4e342e");
const RGBA kWhite{1, 1, 1, 1};
const RGBA kBlush = hex("#ff8fa3");

// ---------------------------------------------------------------------------------------------
// [SECTION] Characters, side view facing left (the game mirrors them to walk right)
// ---------------------------------------------------------------------------------------------

void numberTag(Canvas& c, Text& text, float x, float y, int number, const RGBA& fill) {
    c.circle(x, y, 10, fill);
    c.circleStroke(x, y, 10, 1.5f, withAlpha(kWhite, 0.9f));
    TextStyle st;
    // From 10 up the text has at least two digits, so it drops from size 12 to 11 to suit the disc
    // of radius 10.
    st.size = number >= 10 ? 11 : 12;
    st.color = kWhite;
    text.drawCentered(c, std::to_string(number), x, y, st);
}

// Paints one pose around the pen's origin, a point on the ground, with y negative upwards. Frame 0
// stands, 1 and 2 are strides, 3 cheers with closed eyes and stars. Parts go from back to front,
// so moving a call changes what covers what.
void drawBee(const Pen& p, int frame, const RGBA& accent) {
    const RGBA body = hex("#ffd23f"), head = hex("#ffde66"), stripe = hex("#5d4037");
    // A negative bob lifts the body; the shadow and feet leave it out and stay on the ground while
    // the legs stretch to follow.
    float bob = frame == 1 ? -4.0f : (frame == 3 ? -8.0f : 0.0f);
    // The feet move in opposite directions: in frame 1 they close up at -16 + 6 = -10 and 18 - 6 =
    // 12, in frame 2 they spread to -22 and 24.
    float step = frame == 1 ? 6.0f : (frame == 2 ? -6.0f : 0.0f);
    float wing = frame == 1 ? 12.0f : (frame == 2 ? 36.0f : (frame == 3 ? 4.0f : 24.0f));
    RGBA wingCol = withAlpha(hex("#d6f0ff"), 0.85f);
    p.ellipse(0, -2, 34, 5, withAlpha(hex("#000000"), 0.15f));
    p.ellipseRot(10, -96 + bob, 15, 30, wing, wingCol);
    p.ellipseRot(26, -90 + bob, 12, 24, wing + 22, withAlpha(wingCol, 0.75f));
    p.line(-14, -20 + bob, -16 + step, -3, 6, kInk);
    p.line(16, -20 + bob, 18 - step, -3, 6, kInk);
    // Body with stripes clipped to it.
    float bx = p.X(8), by = p.Y(-46 + bob), rx = 38 * p.s, ry = 30 * p.s;
    p.c.fill([=](float x, float y) { return sdEllipse(x, y, bx, by, rx, ry); },
             {bx - rx, by - ry, bx + rx, by + ry}, body);
    for (float sx : {6.0f, 26.0f}) {
        // A vertical band of half-width w around px, intersected with the body ellipse by taking
        // the larger distance. At scale 1 a stripe is 10 pixels wide and its ends follow the curve
        // of the body.
        float px = p.X(sx), w = 5 * p.s;
        p.c.fill([=](float x,
                     float y) { return std::max(sdEllipse(x, y, bx, by, rx, ry), std::fabs(x - px) - w); },
                 {bx - rx, by - ry, bx + rx, by + ry}, stripe);
    }
    p.polygon({44, -50 + bob, 54, -46 + bob, 44, -40 + bob}, stripe);
    // Head and face.
    p.circle(-24, -82 + bob, 28, head);
    p.line(-30, -106 + bob, -40, -128 + bob, 3, kInk);
    p.circle(-40, -128 + bob, 5, kInk);
    p.line(-16, -108 + bob, -12, -131 + bob, 3, kInk);
    p.circle(-12, -131 + bob, 5, kInk);
    if (frame == 3) {
        p.arc(-36, -82 + bob, 6, 3, false, kInk);
        p.arc(-18, -83 + bob, 5, 3, false, kInk);
    } else {
        p.circle(-36, -84 + bob, 7, kInk);
        p.circle(-38, -87 + bob, 2.5f, kWhite);
        p.circle(-18, -85 + bob, 6, kInk);
        p.circle(-20, -88 + bob, 2, kWhite);
    }
    p.circle(-42, -72 + bob, 5, withAlpha(kBlush, 0.7f));
    p.circle(-10, -72 + bob, 4.5f, withAlpha(kBlush, 0.6f));
    p.arc(-28, -74 + bob, 6, 2.5f, true, kInk);
    // Scarf in the chapter's colour.
    p.line(-44, -58 + bob, -4, -56 + bob, 10, accent);
    p.line(-4, -56 + bob, 8, -40 + bob, 8, shade(accent, -0.15f));
    if (frame == 3) {
        p.star(-54, -118, 9, 4, hex("#fff176"));
        p.star(40, -116, 7, 3, hex("#fff176"), 0.4f);
        p.star(52, -70, 5, 2, hex("#ffffff"));
    }
}

void drawSpider(const Pen& p, int frame, const RGBA& accent) {
    const RGBA body = hex("#5e35b1"), head = hex("#7e57c2"), leg = hex("#311b92");
    float bob = frame == 1 ? -4.0f : (frame == 3 ? -8.0f : 0.0f);
    float step = frame == 1 ? 5.0f : (frame == 2 ? -5.0f : 0.0f);
    p.ellipse(0, -2, 44, 5, withAlpha(hex("#000000"), 0.15f));
    static const float kKnee[4][2] = {{-52, -72}, {-28, -82}, {30, -82}, {50, -72}};
    static const float kFoot[4] = {-64, -36, 36, 56};
    for (int i = 0; i < 4; ++i) {
        // Neighbouring legs swing opposite ways, and within a leg the foot goes against the knee.
        // In frame 1 leg 0 has sway -5, putting its knee at -57 and foot at -59, while leg 1 has
        // sway 5, with knee at -23 and foot at -41.
        float bx = -14 + i * 12, sway = (i % 2 ? step : -step);
        float kx = kKnee[i][0] + sway, ky = kKnee[i][1], fx = kFoot[i] - sway, fy = -2;
        // In the cheering frame the foremost leg is raised in a wave: its foot goes to y -124,
        // above the knee at -108 once bob is added.
        if (frame == 3 && i == 0) {
            ky = -100;
            fx = -60;
            fy = -124;
        }
        p.line(bx, -46 + bob, kx, ky + bob, 6, leg);
        p.line(kx, ky + bob, fx, fy, 5, leg);
    }
    p.ellipse(14, -50 + bob, 34, 30, body);
    p.circle(8, -66 + bob, 6, withAlpha(hex("#b39ddb"), 0.8f));
    p.circle(-24, -58 + bob, 24, head);
    if (frame == 3) {
        p.arc(-34, -60 + bob, 6, 3, false, kWhite);
        p.arc(-16, -61 + bob, 5, 3, false, kWhite);
    } else {
        p.circle(-34, -60 + bob, 7.5f, kWhite);
        p.circle(-36, -60 + bob, 4, hex("#1a0033"));
        p.circle(-16, -62 + bob, 6.5f, kWhite);
        p.circle(-18, -62 + bob, 3.5f, hex("#1a0033"));
    }
    p.circle(-30, -74 + bob, 2.5f, hex("#d1c4e9"));
    p.circle(-20, -76 + bob, 2.5f, hex("#d1c4e9"));
    p.arc(-26, -50 + bob, 5, 2.5f, true, hex("#d1c4e9"));
    p.line(-44, -40 + bob, -8, -38 + bob, 9, accent);
    if (frame == 3) {
        p.star(-56, -112, 8, 3.5f, hex("#fff9c4"));
        p.star(44, -104, 6, 2.5f, hex("#fff9c4"), 0.5f);
    }
}

} // namespace

// A species other than spider is drawn as a bee. The pen stands at (70, 156), four pixels above
// the bottom edge; smallBee in Pictures.cpp depends on that 156 to set the figure on the ground.
Canvas characterFrame(const std::string& species, float hue, int frame, int number, Text& text) {
    Canvas c(130, 160);
    Pen p{c, 70, 156, 1.0f};
    RGBA accent = hsl(hue, 0.72f, 0.52f);
    if (species == "spider")
        drawSpider(p, frame, accent);
    else
        drawBee(p, frame, accent);
    // Must match the bob inside drawBee and drawSpider, or the tag would slip against the body in
    // frames 1 and 3.
    float bob = frame == 1 ? -4.0f : (frame == 3 ? -8.0f : 0.0f);
    // A negative number asks for a figure without a tag; zero still gets one.
    if (number < 0) return c;
    if (species == "spider")
        numberTag(c, text, 70 - 26, 156 - 40 + bob, number, shade(accent, -0.3f));
    else
        numberTag(c, text, 70 - 24, 156 - 56 + bob, number, shade(accent, -0.3f));
    return c;
}

// ---------------------------------------------------------------------------------------------
// [SECTION] Portraits, facing the player
// ---------------------------------------------------------------------------------------------

namespace {

void face(Canvas& c, float cx, float cy, float scale, const RGBA& eye, bool blush = true) {
    for (float side : {-1.0f, 1.0f}) {
        c.ellipse(cx + side * 36 * scale, cy, 15 * scale, 21 * scale, eye);
        c.circle(cx + side * 36 * scale - 5 * scale, cy - 8 * scale, 6 * scale, kWhite);
        c.circle(cx + side * 36 * scale + 4 * scale, cy + 6 * scale, 2.5f * scale, withAlpha(kWhite, 0.8f));
        if (blush)
            c.ellipse(cx + side * 62 * scale, cy + 34 * scale, 16 * scale, 10 * scale,
                      withAlpha(kBlush, 0.55f));
    }
    Pen p{c, cx, cy, scale};
    p.arc(0, 28, 16, 5, true, eye);
}

// Runs part for the left and then the right, passing the sign of the side. The part does the
// mirroring itself, by multiplying an x offset by side or by flipping a Pen centred on x 180.
void mirrored(Canvas& c, const std::function<void(float side)>& part) {
    part(-1.0f);
    part(1.0f);
    (void)c;
}

// The queen gets a gown and crown, other bees a scarf. Wings and gown come before the body and
// antennae before the head, so the later shapes cover where they join.
void beeBust(Canvas& c, const RGBA& body, const RGBA& accent, bool queen) {
    const RGBA stripe = hex("#5d4037");
    mirrored(c, [&](float side) {
        Pen p{c, 180, 0, 1.0f, side < 0};
        p.ellipseRot(95, 250, 50, 88, 35, withAlpha(hex("#d6f0ff"), 0.8f));
        p.ellipseRot(120, 320, 34, 60, 60, withAlpha(hex("#d6f0ff"), 0.65f));
    });
    if (queen) {
        c.polygon({80, 330, 280, 330, 330, 520, 30, 520}, shade(accent, -0.1f));
        c.polygon({80, 330, 280, 330, 300, 420, 60, 420}, withAlpha(hex("#ffffff"), 0.15f));
    }
    float bx = 180, by = 420, rx = 112, ry = 100;
    c.ellipse(bx, by, rx, ry, body);
    for (float sy : {400.0f, 460.0f}) {
        c.fill([=](float x,
                   float y) { return std::max(sdEllipse(x, y, bx, by, rx, ry), std::fabs(y - sy) - 14); },
               {bx - rx, by - ry, bx + rx, by + ry}, stripe);
    }
    mirrored(c, [&](float side) {
        Pen p{c, 180, 0, 1.0f, side < 0};
        p.line(40, 130, 80, 40, 7, kInk);
        p.circle(80, 40, 13, kInk);
    });
    c.circle(180, 215, 104, shade(body, 0.15f));
    face(c, 180, 210, 1.0f, kInk);
    if (queen) {
        c.polygon({110, 122, 130, 70, 155, 108, 180, 56, 205, 108, 230, 70, 250, 122}, hex("#ffca28"));
        c.circle(180, 82, 8, hex("#e91e63"));
        c.circle(130, 92, 6, hex("#42a5f5"));
        c.circle(230, 92, 6, hex("#42a5f5"));
    } else {
        c.line(96, 316, 264, 316, 30, accent);
        c.line(240, 316, 262, 360, 22, shade(accent, -0.15f));
    }
}

void bearBust(Canvas& c, const RGBA& body, const RGBA& accent) {
    RGBA light = shade(body, 0.35f);
    c.ellipse(180, 440, 135, 110, body);
    c.ellipse(180, 450, 80, 70, light);
    mirrored(c, [&](float side) {
        c.circle(180 + side * 92, 118, 42, body);
        c.circle(180 + side * 92, 118, 22, light);
    });
    c.circle(180, 225, 112, body);
    c.ellipse(180, 272, 52, 38, light);
    c.ellipse(180, 250, 18, 12, kInk);
    mirrored(c, [&](float side) {
        c.circle(180 + side * 42, 212, 11, kInk);
        c.circle(180 + side * 42 - 3, 208, 3.5f, kWhite);
        c.line(180 + side * 26, 178, 180 + side * 60, 188, 10, hex("#fafafa"));
        c.ellipse(180 + side * 74, 262, 15, 9, withAlpha(kBlush, 0.45f));
    });
    Pen p{c, 180, 0, 1.0f};
    p.arc(0, 280, 14, 4, true, kInk);
    c.line(110, 350, 250, 350, 22, accent);
}

void fireflyBust(Canvas& c, const RGBA& body, const RGBA& accent) {
    // Overlapping faint discs, with radii from 124 down to 54, add up towards the centre. With an
    // opaque accent, six layers at 0.07 cover 1 - 0.93^6, about 35 percent.
    for (int i = 6; i >= 1; --i)
        c.circle(180, 470, 40.0f + i * 14, withAlpha(accent, 0.07f));
    c.circle(180, 470, 64, accent);
    mirrored(c, [&](float side) {
        Pen p{c, 180, 0, 1.0f, side < 0};
        p.ellipseRot(100, 300, 44, 80, 30, withAlpha(hex("#e8f5e9"), 0.75f));
        p.line(36, 120, 70, 36, 6, kInk);
        p.circle(70, 36, 11, accent);
    });
    c.ellipse(180, 390, 96, 88, body);
    c.circle(180, 215, 100, shade(body, 0.25f));
    face(c, 180, 212, 1.1f, kInk);
}

void spiderBust(Canvas& c, const RGBA& body, const RGBA& accent) {
    RGBA leg = shade(body, -0.35f);
    mirrored(c, [&](float side) {
        // Each leg runs from the body to a knee and on to a foot near the picture's side, at x 4
        // or 356. Going down, knees drop by 60 but roots by 34, so the legs fan out. The body,
        // painted later, hides the roots.
        for (int i = 0; i < 4; ++i) {
            float y0 = 330 + i * 34, kx = 180 + side * (120 + i * 10), ky = 250 + i * 60,
                  fx = 180 + side * 176;
            c.line(180 + side * 60, y0, kx, ky, 14, leg);
            c.line(kx, ky, fx, ky + 90, 12, leg);
        }
    });
    c.circle(180, 400, 118, body);
    c.circle(150, 360, 26, withAlpha(accent, 0.5f));
    c.circle(180, 215, 92, shade(body, 0.15f));
    mirrored(c, [&](float side) {
        c.circle(180 + side * 38, 212, 24, kWhite);
        c.circle(180 + side * 38, 216, 12, hex("#1a0033"));
        c.circle(180 + side * 34, 208, 4, kWhite);
        c.circle(180 + side * 30, 160, 8, accent);
        c.circle(180 + side * 64, 176, 7, accent);
    });
    Pen p{c, 180, 0, 1.0f};
    p.arc(0, 262, 14, 4, true, accent);
}

void butterflyBust(Canvas& c, const RGBA& body, const RGBA& accent) {
    mirrored(c, [&](float side) {
        Pen p{c, 180, 0, 1.0f, side < 0};
        p.ellipseRot(100, 250, 80, 120, -30, body);
        p.ellipseRot(110, 400, 60, 90, 30, shade(body, 0.2f));
        p.circle(90, 230, 26, accent);
        p.circle(112, 410, 18, withAlpha(kWhite, 0.7f));
        p.line(24, 110, 60, 30, 5, kInk);
        p.circle(60, 30, 9, accent);
    });
    c.ellipse(180, 400, 42, 120, hex("#4a148c"));
    c.circle(180, 190, 78, hex("#ffe0d6"));
    face(c, 180, 192, 0.85f, hex("#4a148c"));
    c.polygon({132, 124, 152, 96, 180, 116, 208, 96, 228, 124}, hex("#ffd54f"));
}

} // namespace

// Lays down a soft halo, one bust chosen by species, then the name plate on top. The busts use
// fixed positions with x 180 as their axis, so the 360 by 520 canvas cannot change on its own. An
// unknown species falls back to the ordinary bee.
Canvas portrait(const std::string& species, const RGBA& body, const RGBA& accent, const std::string& name,
                Text& text) {
    Canvas c(360, 520);
    for (int i = 8; i >= 1; --i)
        c.circle(180, 250, 60.0f + i * 18, withAlpha(accent, 0.035f));
    if (species == "queen")
        beeBust(c, body, accent, true);
    else if (species == "bear")
        bearBust(c, body, accent);
    else if (species == "firefly")
        fireflyBust(c, body, accent);
    else if (species == "spider")
        spiderBust(c, body, accent);
    else if (species == "butterfly")
        butterflyBust(c, body, accent);
    else
        beeBust(c, body, accent, false);
    TextStyle st;
    st.size = 24;
    st.color = kWhite;
    // The plate grows with the name. Its 20 pixels of padding at either end match the corner
    // radius and keep the text off the rounded ends: a 96-pixel name gives a width of 136, from x
    // 112 to 248.
    float w = static_cast<float>(text.lineWidth(name, st.size)) + 40;
    c.roundRect(180 - w / 2, 392, w, 40, 20, shade(accent, -0.35f));
    c.roundRectStroke(180 - w / 2, 392, w, 40, 20, 3, withAlpha(kWhite, 0.9f));
    text.drawCentered(c, name, 180, 412, st);
    return c;
}

// ---------------------------------------------------------------------------------------------
// [SECTION] Items
// ---------------------------------------------------------------------------------------------

Canvas itemFrame(const std::string& shape, float hue, int frame) {
    Canvas c(84, 84);
    // Frame 1 is the lively pose, 8 percent larger, with a turn of 0.35 radians that the star and
    // flower use; the other shapes just grow.
    float s = frame == 1 ? 1.08f : 1.0f;
    float rot = frame == 1 ? 0.35f : 0.0f;
    Pen p{c, 42, 44, s};
    RGBA main = hsl(hue, 0.75f, 0.62f), dark = shade(main, -0.3f);
    c.ellipse(42, 78, 22, 4, withAlpha(hex("#000000"), 0.15f));
    if (shape == "berry") {
        p.ellipseRot(10, -22, 14, 7, -30, hex("#66bb6a"));
        for (auto [x, y] : {std::pair{-10.0f, 0.0f}, {10.0f, 0.0f}, {0.0f, -14.0f}, {0.0f, 12.0f}}) {
            p.circle(x, y, 13, hsl(hue + 300, 0.65f, 0.45f));
            p.circle(x - 4, y - 4, 3.5f, withAlpha(kWhite, 0.7f));
        }
    } else if (shape == "dew" || shape == "honey") {
        RGBA col = shape == "honey" ? hex("#ffb300") : hsl(hue, 0.7f, 0.7f, 0.95f);
        // The triangle's base corners, 22 out at y 2, fall inside the circle of radius 24 centred
        // at y 8, whose half-width there is about 23.2, so the two join without a notch.
        p.polygon({0, -34, -22, 2, 22, 2}, col);
        p.circle(0, 8, 24, col);
        p.circle(-8, 2, 6, withAlpha(kWhite, 0.75f));
    } else if (shape == "crystal") {
        p.polygon({0, -34, 22, -12, 14, 28, -14, 28, -22, -12}, hsl(hue, 0.6f, 0.7f));
        p.polygon({0, -34, 8, -12, 0, 28, -8, -12}, withAlpha(kWhite, 0.35f));
        p.line(-22, -12, 22, -12, 2, withAlpha(kWhite, 0.6f));
    } else if (shape == "star") {
        p.star(0, 0, 32, 14, hex("#ffd54f"), rot);
        p.star(0, 0, 18, 8, hex("#fff59d"), rot);
    } else if (shape == "lantern") {
        for (int i = 4; i >= 1; --i)
            p.circle(0, 2, 18.0f + i * 5, withAlpha(hsl(hue, 0.9f, 0.6f), 0.08f));
        // These boxes go straight to the canvas, so the pen's origin (42, 44) and scale are
        // applied by hand and must change along with p.
        c.roundRect(42 - 18 * s, 44 - 24 * s, 36 * s, 48 * s, 12 * s, hsl(hue, 0.85f, 0.6f));
        c.roundRect(42 - 10 * s, 44 - 30 * s, 20 * s, 8 * s, 3 * s, dark);
        p.line(-12, -6, 12, -6, 2, withAlpha(kWhite, 0.5f));
        p.line(-12, 8, 12, 8, 2, withAlpha(kWhite, 0.5f));
    } else {
        // flower
        for (int i = 0; i < 5; ++i) {
            // Five petals 72 degrees apart. Their centres are about 20 units from each other, so a
            // radius of 14 makes neighbours overlap.
            float a = rot + i * 2 * static_cast<float>(M_PI) / 5;
            p.circle(std::cos(a) * 17, std::sin(a) * 17, 14, main);
        }
        p.circle(0, 0, 11, hex("#ffca28"));
        p.circle(-3, -3, 3.5f, withAlpha(kWhite, 0.8f));
    }
    if (frame == 1) {
        p.star(28, -28, 7, 3, hex("#ffffff"));
        p.star(-30, 22, 5, 2, hex("#fff9c4"));
    }
    return c;
}

} // namespace packgen
