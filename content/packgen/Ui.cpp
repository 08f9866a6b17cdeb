// The user-interface frames of "images/image.plist".

#include "Art.h"

#include <algorithm>
#include <cmath>

namespace packgen {

namespace {

const RGBA kWhite{1, 1, 1, 1};
const RGBA kBrown = hex("#6d4c41");
const RGBA kDarkBrown = hex("#4e342e");
const RGBA kCream = hex("#fff8e7");
const RGBA kHoney = hex("#ffc233");

// Returns a paint that depends on y alone. It captures its arguments by value, so it stays valid
// after this call returns. The fraction is clamped, which holds the end colours outside y0 to y1,
// and the divisor is at least 1, so an empty range cannot divide by zero. From 0 to 110, y = 55
// gives 0.5.
Paint vertical(const RGBA& top, const RGBA& bottom, float y0, float y1) {
    return [=](float, float y) {
        return mix(top, bottom, std::clamp((y - y0) / std::max(1.0f, y1 - y0), 0.0f, 1.0f));
    };
}

/// A glossy rounded panel filling (x, y, w, h).
void panel(Canvas& c, float x, float y, float w, float h, float r, const RGBA& base, const RGBA& border,
           float bw) {
    // The distance function takes a centre and half sizes, while the bounds are given as left,
    // top, right and bottom.
    c.fill([=](float px, float py) { return sdRoundBox(px, py, x + w / 2, y + h / 2, w / 2, h / 2, r); },
           {x, y, x + w, y + h}, vertical(shade(base, 0.18f), shade(base, -0.12f), y, y + h));
    // The gloss covers 45% of the height and is inset to clear the border by 2 pixels. A 62 pixel
    // high panel with a 3 pixel border gets gi = 5 and gh = 27.9, so the gloss ends 32.9 below the
    // top, which is also where its bounds stop.
    float gh = h * 0.45f, gi = std::max(3.0f, bw + 2);
    c.fill(
        [=](float px, float py) {
            return sdRoundBox(px, py, x + w / 2, y + gi + gh / 2, w / 2 - gi, gh / 2, std::max(1.0f, r - gi));
        },
        {x, y, x + w, y + gh + gi}, withAlpha(kWhite, 0.22f));
    // The path is pulled in by half the border width, so a line centred on it ends flush with the
    // panel's edge. A 4 pixel border on a panel at x = 4, 102 wide, runs along x = 6 with a width
    // of 98.
    if (bw > 0)
        c.roundRectStroke(x + bw / 2, y + bw / 2, w - bw, h - bw, std::max(1.0f, r - bw / 2), bw, border);
}

Canvas button(int w, int h, const RGBA& base, const std::string& label, int size, const RGBA& labelColor,
              Text& text, const RGBA& border = kDarkBrown) {
    Canvas c(w, h);
    // The shadow goes down first and reaches the canvas bottom, while the face stops 5 pixels
    // higher and leaves a strip of it showing. For h = 68 the face spans y 1 to 63, and its radius
    // of 31 is half that height, which makes the ends fully round.
    c.roundRect(2, 5, static_cast<float>(w) - 4, static_cast<float>(h) - 5, h / 2.0f - 2,
                withAlpha(hex("#000000"), 0.18f));
    panel(c, 2, 1, static_cast<float>(w) - 4, static_cast<float>(h) - 6, h / 2.0f - 3, base, border, 3);
    TextStyle st;
    st.size = size;
    st.color = labelColor;
    st.shadowX = 0;
    st.shadowY = 2;
    st.shadowColor = withAlpha(hex("#000000"), 0.25f);
    // Centred on the face, not on the canvas: h = 68 gives 32.5, against a canvas middle of 34.
    text.drawCentered(c, label, w / 2.0f, (h - 5) / 2.0f + 1, st);
    return c;
}

// The icon callback paints in the button's own coordinates, where x = 55 is the middle and the
// caption is centred on y = 84. It runs after the panel and before the caption, so an icon that
// reaches too low ends up under the text.
Canvas iconButton(const std::string& label, const RGBA& base, Text& text,
                  const std::function<void(Canvas&)>& icon) {
    Canvas c(110, 110);
    c.roundRect(4, 8, 102, 100, 26, withAlpha(hex("#000000"), 0.2f));
    panel(c, 4, 2, 102, 100, 26, base, kWhite, 4);
    icon(c);
    TextStyle st;
    st.size = 17;
    st.color = kWhite;
    st.outline = 2;
    st.outlineColor = shade(base, -0.5f);
    text.drawCentered(c, label, 55, 84, st);
    return c;
}

Canvas paperPanel(int w, int h, const RGBA& paper, const RGBA& border, bool ruled) {
    Canvas c(w, h);
    c.roundRect(0, 6, static_cast<float>(w), static_cast<float>(h) - 6, 36, withAlpha(hex("#000000"), 0.25f));
    // The border is a full shape in the border colour; the paper painted over it is inset by 12
    // and leaves that much as a rim. The lower 6 pixels of the canvas are kept for the shadow,
    // which is why the heights below subtract 6.
    c.roundRect(0, 0, static_cast<float>(w), static_cast<float>(h) - 6, 36, border);
    c.fill(
        [=](float x, float y) {
            return sdRoundBox(x, y, w / 2.0f, (h - 6) / 2.0f, w / 2.0f - 12, (h - 6) / 2.0f - 12, 26);
        },
        {0, 0, static_cast<float>(w), static_cast<float>(h)},
        vertical(shade(paper, 0.3f), paper, 0, static_cast<float>(h)));
    // Inset 22 from the face on every side. The height loses 50, not 44, because the face itself
    // ends 6 above the canvas bottom.
    c.roundRectStroke(22, 22, static_cast<float>(w) - 44, static_cast<float>(h) - 50, 18, 2,
                      withAlpha(border, 0.5f));
    if (ruled) {
        // Rules start at 260 and stop short of h - 140, leaving the head and foot clear. A height
        // of 880 gives ten rules, the last at 692; 1000 gives thirteen, the last at 836.
        for (float y = 260; y < h - 140; y += 48)
            c.line(60, y, w - 60.0f, y, 1.5f, withAlpha(hex("#d7b98e"), 0.6f));
    }
    // Honeycomb corners.
    for (auto [cx, cy] :
         {std::pair{40.0f, 40.0f}, {w - 40.0f, 40.0f}, {40.0f, h - 46.0f}, {w - 40.0f, h - 46.0f}}) {
        // Six corners, 60 degrees apart and 14 from the centre, stored as alternating x and y
        // values. The lower centres sit at h - 46 so that they lie 40 from the face's edge, as the
        // upper ones do.
        std::vector<float> hexPts;
        for (int i = 0; i < 6; ++i) {
            float a = static_cast<float>(M_PI) / 3 * i;
            hexPts.push_back(cx + std::cos(a) * 14);
            hexPts.push_back(cy + std::sin(a) * 14);
        }
        c.polygon(hexPts, kHoney);
    }
    return c;
}

// The two flags are independent: the badge sits bottom right and the star bottom left, so a plate
// can carry both.
Canvas plate(int w, int h, const RGBA& base, bool cleared, bool special, Text& text) {
    Canvas c(w, h);
    c.roundRect(3, 6, w - 6.0f, h - 6.0f, 18, withAlpha(hex("#000000"), 0.22f));
    panel(c, 3, 2, w - 6.0f, h - 8.0f, 18, base, withAlpha(kWhite, 0.85f), 3);
    if (cleared) {
        TextStyle st;
        st.size = 14;
        st.color = kWhite;
        // Measured at the size set in st, so change both together. The extra 16 leaves 8 on each
        // side, and the badge grows leftwards from a fixed right edge at w - 10. A caption 42 wide
        // on a 190 plate gives a badge from 122 to 180 with its text centred on 151.
        float tw = static_cast<float>(text.lineWidth("クリア", 14)) + 16;
        c.roundRect(w - tw - 10, h - 30.0f, tw, 20, 10, shade(base, -0.35f));
        text.drawCentered(c, "クリア", w - 10 - tw / 2, h - 20.0f, st);
    }
    if (special) {
        c.polygon(starPoints(24, h - 22.0f, 12, 5, 5), hex("#fff176"));
    }
    return c;
}

// Offsets are multiplied by s, so the pot scales around (cx, cy). The lid is painted after the
// body because it overlaps the body's top by 4 units.
void honeyPot(Canvas& c, float cx, float cy, float s, const RGBA& body, const RGBA& lid) {
    c.ellipse(cx, cy + 4 * s, 20 * s, 17 * s, body);
    c.roundRect(cx - 14 * s, cy - 17 * s, 28 * s, 8 * s, 3 * s, lid);
    c.ellipse(cx - 7 * s, cy, 5 * s, 7 * s, withAlpha(kWhite, 0.4f));
}

} // namespace

// The order of the blocks does not affect the sheet, since frames are stored by name and arranged
// by height. Within a block the order does matter, as later shapes cover earlier ones. A name used
// twice would keep only the last picture. Captions are part of the pixels, so changing a text
// means generating the sheet again.
void addUiFrames(Sheet& sheet, Text& text) {
    // Page and pop-up buttons.
    sheet.add("next.png", button(170, 68, kHoney, "次へ ▶", 28, kDarkBrown, text));
    sheet.add("close.png", button(170, 68, hex("#ffb4a2"), "とじる", 28, kDarkBrown, text));
    {
        Canvas c(60, 60);
        c.circle(30, 32, 27, withAlpha(hex("#000000"), 0.2f));
        c.circle(30, 29, 27, hex("#e85d4a"));
        c.circleStroke(30, 29, 25, 3, kWhite);
        // The strokes cross at (30,29), the centre of the red disc rather than of the canvas,
        // because the shadow takes the space below.
        c.line(20, 19, 40, 39, 6, kWhite);
        c.line(40, 19, 20, 39, 6, kWhite);
        sheet.add("close_button.png", c);
    }
    // Pop-up frames.
    {
        Canvas c = paperPanel(580, 460, kCream, kHoney, false);
        sheet.add("text_box_game.png", c);
    }
    {
        Canvas c(620, 300);
        // Filled at 0.88 opacity, so what lies behind the box shows through slightly.
        c.roundRect(0, 0, 620, 300, 28, withAlpha(hex("#1b1f3b"), 0.88f));
        c.roundRectStroke(6, 6, 608, 288, 24, 4, hex("#ffd36b"));
        c.roundRectStroke(14, 14, 592, 272, 18, 1.5f, withAlpha(hex("#ffd36b"), 0.5f));
        sheet.add("textbox.png", c);
    }
    // The lambda is called on the spot, which keeps its canvas and style local and passes the
    // finished picture straight to add.
    sheet.add("tweet_pop.png", [&] {
        Canvas c = paperPanel(520, 400, kCream, hex("#4fb3ea"), false);
        TextStyle st;
        st.size = 34;
        st.color = hex("#1e6fa8");
        text.drawCentered(c, "つぶやきボーナス", 260, 70, st);
        // The same style is reused with a new size and colour; anything not set again carries
        // over. The caption's two lines are centred together around y = 190.
        st.size = 24;
        st.color = kDarkBrown;
        text.drawCentered(c, "つぶやくと、花を\nすぐに呼びもどせます！", 260, 190, st);
        return c;
    }());
    sheet.add("movie_pop.png", [&] {
        // Same size and text positions as the tweet pop-up, so a layout change there probably
        // belongs here too.
        Canvas c = paperPanel(520, 400, kCream, hex("#66bb6a"), false);
        TextStyle st;
        st.size = 34;
        st.color = hex("#2e7d32");
        text.drawCentered(c, "動画ボーナス", 260, 70, st);
        st.size = 24;
        st.color = kDarkBrown;
        text.drawCentered(c, "動画を見ると、花を\nすぐに呼びもどせます！", 260, 190, st);
        return c;
    }());
    sheet.add("icon_twitter.png",
              button(300, 80, hex("#4fb3ea"), "つぶやく", 30, kWhite, text, hex("#1e6fa8")));
    sheet.add("btn_movie.png",
              button(300, 80, hex("#66bb6a"), "動画を見る ▶", 30, kWhite, text, hex("#2e7d32")));

    // Status panel: the gauge frame and its fill (the game tints the fill).
    {
        Canvas c(640, 110);
        // The box is centred on y = 40 with a half height of 70, so it runs from -30 to 110. Its
        // upper corners, of radius 30, fall above the canvas, which leaves a straight top edge and
        // rounds only the bottom.
        c.fill([](float x, float y) { return sdRoundBox(x, y, 320, 40, 320, 70, 30); }, {0, 0, 640, 110},
               vertical(hex("#ffd76a"), hex("#f0a81c"), 0, 110));
        c.roundRect(20, 48, 600, 32, 16, withAlpha(kDarkBrown, 0.55f));
        c.roundRect(24, 76, 592, 28, 14, kCream);
        c.roundRectStroke(24, 76, 592, 28, 14, 3, kBrown);
        // Gives five hexagons, at x = 60, 180, 300, 420 and 540.
        for (float x = 60; x < 640; x += 120) {
            std::vector<float> pts;
            for (int i = 0; i < 6; ++i) {
                float a = static_cast<float>(M_PI) / 3 * i;
                pts.push_back(x + std::cos(a) * 10);
                pts.push_back(22 + std::sin(a) * 10);
            }
            c.polygon(pts, withAlpha(kWhite, 0.35f));
        }
        sheet.add("guage.png", c);
        // Smaller than the 592 by 28 trough by 4 pixels at each end and 3 above and below. Resize
        // the two together.
        Canvas fill(584, 22);
        fill.roundRect(0, 0, 584, 22, 11, kWhite);
        sheet.add("guage2.png", fill);
    }
    // Pass 0 draws the grey pot and pass 1 the coloured one. Only colours and caption differ, so
    // swapping the frames does not shift the picture.
    for (int n = 0; n < 2; ++n) {
        Canvas c(56, 56);
        c.circle(28, 28, 26, n ? hex("#fff3c4") : hex("#e0e0e0"));
        c.circleStroke(28, 28, 25, 3, n ? hex("#f0a81c") : hex("#9e9e9e"));
        honeyPot(c, 25, 30, 0.85f, n ? hex("#ffb300") : hex("#bdbdbd"), n ? kBrown : hex("#757575"));
        c.circle(43, 42, 10, n ? hex("#e85d4a") : hex("#757575"));
        TextStyle st;
        st.size = 13;
        st.color = kWhite;
        text.drawCentered(c, n ? "×1" : "×0", 43, 42, st);
        sheet.add(n ? "honey_x1.png" : "honey_x0.png", c);
    }

    // Home buttons (they hang from their top edge).
    sheet.add("zukan.png", iconButton("タイトル", hex("#f0a81c"), text, [](Canvas& c) {
                  c.polygon({55, 16, 84, 42, 26, 42}, kWhite);
                  c.roundRect(34, 40, 42, 26, 4, kWhite);
                  // The door repeats the button's base colour, so it looks like a hole in the
                  // white house. Change both colours together.
                  c.roundRect(49, 48, 12, 18, 3, hex("#f0a81c"));
              }));
    sheet.add("tweet_icon.png", iconButton("つぶやく", hex("#4fb3ea"), text, [](Canvas& c) {
                  c.ellipse(55, 44, 22, 16, kWhite);
                  c.circle(72, 32, 10, kWhite);
                  c.polygon({80, 30, 92, 33, 80, 37}, hex("#ffca28"));
                  c.polygon({34, 40, 18, 28, 28, 50}, kWhite);
                  c.circle(74, 30, 2.5f, hex("#1e6fa8"));
              }));
    sheet.add("movie_icon.png", iconButton("動画", hex("#66bb6a"), text, [](Canvas& c) {
                  c.roundRect(28, 22, 54, 40, 8, kWhite);
                  // The play triangle is in the base colour for the same reason.
                  c.polygon({48, 31, 48, 53, 66, 42}, hex("#66bb6a"));
              }));
    sheet.add("star_icon.png", iconButton("花を呼ぶ", hex("#ef6f8e"), text, [](Canvas& c) {
                  c.polygon(starPoints(55, 42, 26, 11, 5), hex("#fff176"));
                  // A smaller star on the same centre leaves the yellow one showing as a rim.
                  c.polygon(starPoints(55, 42, 14, 6, 5), kWhite);
              }));
    sheet.add("quibex_apps_icon.png", iconButton("アプリ", hex("#8e7cc3"), text, [](Canvas& c) {
                  // The remainder picks the column and the integer division the row, so i = 3
                  // lands at (58,44). The block spans x 32 to 78, centred on 55.
                  for (int i = 0; i < 4; ++i)
                      c.roundRect(32.0f + (i % 2) * 26, 20.0f + (i / 2) * 24, 20, 20, 5, kWhite);
              }));

    // Title menu.
    sheet.add("btn_start.png", button(380, 120, kHoney, "スタート", 52, kDarkBrown, text));
    // A larger relative of iconButton: the icon is painted in card coordinates, with x = 135 as
    // the middle and the caption centred on y = 140.
    auto card = [&](const std::string& label, const RGBA& base, const std::function<void(Canvas&)>& icon) {
        Canvas c(270, 190);
        c.roundRect(4, 10, 262, 178, 32, withAlpha(hex("#000000"), 0.2f));
        panel(c, 4, 4, 262, 178, 32, base, kWhite, 5);
        icon(c);
        TextStyle st;
        st.size = 28;
        st.color = kWhite;
        st.outline = 3;
        st.outlineColor = shade(base, -0.45f);
        text.drawCentered(c, label, 135, 140, st);
        return c;
    };
    sheet.add("btn_map.png", card("ストーリーマップ", hex("#4fa3d9"), [](Canvas& c) {
                  c.polygon({85, 30, 120, 22, 150, 30, 185, 22, 185, 92, 150, 100, 120, 92, 85, 100}, kCream);
                  // The creases stand at x = 120 and 150, where the outline bends, so they must
                  // move with those corners.
                  c.line(120, 24, 120, 92, 2, hex("#b0bec5"));
                  c.line(150, 30, 150, 98, 2, hex("#b0bec5"));
                  // Each leg of the route starts where the last one ended, and the dot marks the
                  // final point.
                  c.line(96, 80, 112, 58, 4, hex("#e85d4a"));
                  c.line(112, 58, 140, 66, 4, hex("#e85d4a"));
                  c.line(140, 66, 170, 40, 4, hex("#e85d4a"));
                  c.circle(170, 40, 7, hex("#e85d4a"));
              }));
    sheet.add("btn_illust.png", card("イラスト図鑑", hex("#ef6f8e"), [](Canvas& c) {
                  c.roundRect(92, 24, 86, 76, 6, kCream);
                  c.roundRect(100, 32, 70, 60, 4, hex("#a5d6f7"));
                  // The hills stand on y = 92 and span x 100 to 170, exactly the bottom edge and
                  // width of the blue picture area.
                  c.polygon({100, 92, 125, 58, 145, 80, 155, 68, 170, 92}, hex("#8bcf5a"));
                  c.circle(155, 46, 8, hex("#ffd23f"));
              }));
    {
        Canvas c(460, 170);
        c.roundRect(0, 8, 460, 162, 30, withAlpha(hex("#000000"), 0.22f));
        panel(c, 0, 2, 460, 162, 30, hex("#8d5a2b"), hex("#ffd36b"), 4);
        TextStyle st;
        st.size = 22;
        st.color = hex("#ffe9a8");
        text.drawCentered(c, "クリア状況", 230, 28, st);
        st.size = 28;
        st.color = kCream;
        // From here x means the left edge of the text instead of its centre; cy still centres it
        // vertically.
        st.align = Align::Left;
        text.drawCentered(c, "ストーリー", 28, 58, st);
        text.drawCentered(c, "イラスト", 28, 104, st);
        text.drawCentered(c, "%", 362, 58, st);
        text.drawCentered(c, "%", 362, 104, st);
        // No digits are drawn: the space above each rule, between the row's name and its percent
        // sign, stays blank. The rules lie 20 below the row centres at 58 and 104.
        c.line(220, 78, 350, 78, 2, withAlpha(kCream, 0.4f));
        c.line(220, 124, 350, 124, 2, withAlpha(kCream, 0.4f));
        sheet.add("btn3_comp.png", c);
    }

    // Story map, picture book and picture viewer panels; book pages and the stage selection.
    for (auto [name, h] : {std::pair{"pop_map_bg_1136.png", 1040}, {"pop_map_bg_960.png", 900}}) {
        // The number in the name is not the canvas height: the 1136 frame is 1040 high and the 960
        // one is 900.
        sheet.add(name, paperPanel(624, h, kCream, kHoney, false));
    }
    // The first entry spells out std::pair because the element type of the list cannot be deduced
    // from bare braces alone.
    for (auto [name, h] : {std::pair{"bg_pop_1136.png", 1000}, {"bg_pop_960.png", 880}}) {
        Canvas c = paperPanel(600, h, hex("#fff3d6"), hex("#d9a441"), true);
        c.roundRect(500, 0, 36, 150, 6, hex("#e85d75"));
        // Ends the bookmark ribbon in a swallow tail, with tips at y = 168 and the notch at 152.
        c.polygon({500, 150, 518, 134, 536, 150, 536, 168, 518, 152, 500, 168}, hex("#e85d75"));
        sheet.add(name, c);
    }
    sheet.add("btn_storymap_name.png", plate(190, 110, hex("#8d6e63"), false, false, text));
    sheet.add("btn_storymap_name2.png", plate(190, 110, hex("#e0a21a"), true, false, text));
    sheet.add("btn_storymap_name3.png", plate(190, 110, hex("#b5487a"), true, true, text));
    {
        Canvas c(540, 80);
        // The ribbon tails go first so that the panel, which spans x 26 to 514, hides their inner
        // edges at 40 and 500.
        c.polygon({0, 14, 30, 40, 0, 66, 40, 66, 40, 14}, hex("#b07a2a"));
        c.polygon({540, 14, 510, 40, 540, 66, 500, 66, 500, 14}, hex("#b07a2a"));
        panel(c, 26, 4, 488, 68, 14, hex("#c9892b"), hex("#ffe08a"), 3);
        sheet.add("btn_story_name.png", c);
    }
    sheet.add("btn_story2.png", button(300, 68, hex("#8ecae6"), "お話を読む", 28, kDarkBrown, text));
    sheet.add("btn_return.png", button(300, 68, kHoney, "もう一度遊ぶ", 28, kDarkBrown, text));
    {
        Canvas c(520, 50);
        c.roundRect(0, 0, 520, 50, 25, withAlpha(hex("#6d4c41"), 0.85f));
        TextStyle st;
        st.size = 24;
        st.color = hex("#ffe9a8");
        text.drawCentered(c, "― この先の分かれ道 ―", 260, 25, st);
        sheet.add("btn_sentakushi.png", c);
    }
    for (int side = 0; side < 2; ++side) {
        Canvas c(64, 100);
        // Mirrors the arrow around cx. With dir = 1 the back edge is at x = 12 and the tip at 52;
        // with -1 they trade places. The shadow is offset 4 down and 2 towards the tip, so its
        // sideways shift flips as well.
        float dir = side ? 1.0f : -1.0f, cx = 32;
        c.polygon({cx - dir * 18, 14, cx + dir * 22, 50, cx - dir * 18, 86}, withAlpha(hex("#000000"), 0.2f));
        c.polygon({cx - dir * 20, 10, cx + dir * 20, 46, cx - dir * 20, 82}, kHoney);
        c.polygon({cx - dir * 12, 24, cx + dir * 6, 46, cx - dir * 12, 68}, withAlpha(kWhite, 0.45f));
        sheet.add(side ? "arrow_right.png" : "arrow_left.png", c);
    }
}

} // namespace packgen
