/*
 * A software rasteriser that draws anti-aliased shapes into a float RGBA buffer. A shape is a
 * signed distance function: fill samples it at pixel centres, turns the distance into coverage and
 * lets blend composite the colour. Colours are passed with straight alpha but pixels are stored
 * premultiplied, so blending, scaling and averaging need no special case for transparent pixels;
 * at and toRgba8 divide the alpha out again. The shape methods only build a distance function and
 * a bounding box for fill, while draw, resized and crop work on whole canvases.
 */
#include "Canvas.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace packgen {

namespace {

float clamp01(float v) {
    return v < 0 ? 0 : (v > 1 ? 1 : v);
}

// Any character that is not a hex digit counts as 0 instead of failing.
int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return 0;
}

} // namespace

// The leading # is optional, and alpha is read only when there are at least eight digits.
// "#ff8000" gives 1, 0.502, 0 and alpha 1. A missing pair reads as 1.0, so "#00" has red 0 but
// full green and blue.
RGBA hex(const std::string& text) {
    std::string s = text.size() > 0 && text[0] == '#' ? text.substr(1) : text;
    auto byte = [&](size_t i) {
        return i + 1 < s.size() ? (hexDigit(s[i]) * 16 + hexDigit(s[i + 1])) / 255.0f : 1.0f;
    };
    return RGBA{byte(0), byte(2), byte(4), s.size() >= 8 ? byte(6) : 1.0f};
}

RGBA hsl(float hue, float sat, float light, float alpha) {
    // The second fmod brings negative hues into range: -30 becomes 330, so h is 5.5. With sat 1
    // and light 0.5 that gives c = 1 and x = 0.5, and the result is (1, 0, 0.5).
    float h = std::fmod(std::fmod(hue, 360.0f) + 360.0f, 360.0f) / 60.0f;
    float c = (1 - std::fabs(2 * light - 1)) * sat;
    float x = c * (1 - std::fabs(std::fmod(h, 2.0f) - 1));
    float r = 0, g = 0, b = 0;
    if (h < 1) {
        r = c;
        g = x;
    } else if (h < 2) {
        r = x;
        g = c;
    } else if (h < 3) {
        g = c;
        b = x;
    } else if (h < 4) {
        g = x;
        b = c;
    } else if (h < 5) {
        r = x;
        b = c;
    } else {
        r = c;
        b = x;
    }
    // Lifts all channels equally so that the midpoint of the largest and smallest equals light.
    float m = light - c / 2;
    return RGBA{r + m, g + m, b + m, alpha};
}

// t is not clamped, so values outside 0 to 1 extrapolate beyond the two colours.
RGBA mix(const RGBA& a, const RGBA& b, float t) {
    return RGBA{a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

RGBA withAlpha(const RGBA& c, float alpha) {
    return RGBA{c.r, c.g, c.b, alpha};
}

RGBA shade(const RGBA& c, float t) {
    RGBA target = t > 0 ? RGBA{1, 1, 1, c.a} : RGBA{0, 0, 0, c.a};
    return mix(c, target, std::fabs(t));
}

// The distance functions share one convention, which fill depends on: negative inside, zero on the
// edge, positive outside, measured in pixels.
float sdCircle(float x, float y, float cx, float cy, float r) {
    return std::hypot(x - cx, y - cy) - r;
}

float sdEllipse(float x, float y, float cx, float cy, float rx, float ry) {
    // Scaled-circle approximation: exact enough for one-pixel anti-aliasing.
    float dx = (x - cx) / rx, dy = (y - cy) / ry;
    float k = std::hypot(dx, dy);
    // At the centre the division below would be 0/0, so the distance to the nearest edge is
    // returned directly.
    if (k < 1e-6f) return -std::min(rx, ry);
    float grad = std::hypot(dx / rx, dy / ry);
    // Dividing by the gradient converts the scaled distance back to pixels. With rx 10 and ry 5, a
    // point 12 to the right has k = 1.2 and grad = 0.12, giving 2.
    return (k - 1) * k / std::max(grad, 1e-6f);
}

// Takes half sizes. The absolute values fold the plane into one quadrant, then the distance to a
// box shrunk by r is reduced by r, which rounds the corners. With hw 10, hh 5 and r 2, a point 13
// to the right of the centre gives 5 - 2 = 3. r must not exceed hw or hh.
float sdRoundBox(float x, float y, float cx, float cy, float hw, float hh, float r) {
    float qx = std::fabs(x - cx) - (hw - r), qy = std::fabs(y - cy) - (hh - r);
    float ox = std::max(qx, 0.0f), oy = std::max(qy, 0.0f);
    return std::hypot(ox, oy) + std::min(std::max(qx, qy), 0.0f) - r;
}

float sdCapsule(float x, float y, float ax, float ay, float bx, float by, float r) {
    float pax = x - ax, pay = y - ay, bax = bx - ax, bay = by - ay;
    float len2 = bax * bax + bay * bay;
    // h is the position of the nearest point on the segment, held to 0..1 so that the ends are
    // round. A zero-length segment becomes a circle around a.
    float h = len2 > 0 ? clamp01((pax * bax + pay * bay) / len2) : 0;
    return std::hypot(pax - bax * h, pay - bay * h) - r;
}

// Takes a flat list of x, y pairs and closes the outline itself by starting j at the last point.
// With fewer than three points the huge distance means nothing is drawn.
float sdPolygon(float x, float y, const std::vector<float>& v) {
    size_t n = v.size() / 2;
    if (n < 3) return 1e9f;
    float d = (x - v[0]) * (x - v[0]) + (y - v[1]) * (y - v[1]);
    float s = 1;
    for (size_t i = 0, j = n - 1; i < n; j = i, i++) {
        float ex = v[2 * j] - v[2 * i], ey = v[2 * j + 1] - v[2 * i + 1];
        float wx = x - v[2 * i], wy = y - v[2 * i + 1];
        float t = clamp01((wx * ex + wy * ey) / (ex * ex + ey * ey));
        float bx = wx - ex * t, by = wy - ey * t;
        d = std::min(d, bx * bx + by * by);
        bool c1 = y >= v[2 * i + 1], c2 = y<v[2 * j + 1], c3 = ex * wy> ey * wx;
        // The sign flips for each edge that crosses the point's row on one side of it, so an odd
        // number of crossings means inside, and self-overlapping areas can become holes. Pairing
        // >= with < counts a vertex lying exactly on the row once.
        if ((c1 && c2 && c3) || (!c1 && !c2 && !c3)) s = -s;
    }
    // d holds squared distances up to here, so one square root serves all edges.
    return s * std::sqrt(d);
}

std::vector<float> starPoints(float cx, float cy, float outer, float inner, int points, float rotation) {
    std::vector<float> pts;
    for (int i = 0; i < points * 2; ++i) {
        // The quarter turn back puts the first tip straight up, as y grows downwards. Outer and
        // inner points alternate, 36 degrees apart for a five-pointed star.
        float a = rotation - static_cast<float>(M_PI) / 2 + i * static_cast<float>(M_PI) / points;
        float r = i % 2 == 0 ? outer : inner;
        pts.push_back(cx + std::cos(a) * r);
        pts.push_back(cy + std::sin(a) * r);
    }
    return pts;
}

// Starts fully transparent. The cast comes first so that the product is computed in size_t and not
// in int.
Canvas::Canvas(int w, int h) : _w(w), _h(h), _px(static_cast<size_t>(w) * h * 4, 0.0f) {}

// Replaces the pixels instead of blending, so a transparent colour erases what was there.
void Canvas::clear(const RGBA& c) {
    for (size_t i = 0; i < _px.size(); i += 4) {
        _px[i] = c.r * c.a;
        _px[i + 1] = c.g * c.a;
        _px[i + 2] = c.b * c.a;
        _px[i + 3] = c.a;
    }
}

// Source-over compositing on premultiplied pixels. Opaque white at coverage 0.5 over opaque black
// gives 0.5 in each colour and alpha 1. Positions off the canvas are ignored, so callers need not
// clip.
void Canvas::blend(int x, int y, const RGBA& c, float coverage) {
    if (x < 0 || y < 0 || x >= _w || y >= _h) return;
    float a = clamp01(c.a * coverage);
    if (a <= 0) return;
    float* p = &_px[(static_cast<size_t>(y) * _w + x) * 4];
    p[0] = c.r * a + p[0] * (1 - a);
    p[1] = c.g * a + p[1] * (1 - a);
    p[2] = c.b * a + p[2] * (1 - a);
    p[3] = a + p[3] * (1 - a);
}

// The box only limits which pixels are tested, so it must enclose the whole shape or the shape is
// cut off. One extra pixel on each side leaves room for the soft edge.
void Canvas::fill(const Sdf& sdf, const Box& box, const Paint& paint) {
    int x0 = std::max(0, static_cast<int>(std::floor(box.x0)) - 1);
    int y0 = std::max(0, static_cast<int>(std::floor(box.y0)) - 1);
    int x1 = std::min(_w, static_cast<int>(std::ceil(box.x1)) + 1);
    int y1 = std::min(_h, static_cast<int>(std::ceil(box.y1)) + 1);
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) {
            float px = x + 0.5f, py = y + 0.5f;
            // A pixel centre on the edge gets coverage 0.5, one half a pixel inside gets 1 and one
            // half a pixel outside gets 0, which makes a one-pixel ramp.
            float cov = clamp01(0.5f - sdf(px, py));
            if (cov > 0) blend(x, y, paint(px, py), cov);
        }
    }
}

void Canvas::fill(const Sdf& sdf, const Box& box, const RGBA& c) {
    fill(sdf, box, [&c](float, float) { return c; });
}

// A negative y1 stands for the bottom of the canvas. Rows outside y0..y1 take the nearer end
// colour, and translucent colours let the existing picture show through.
void Canvas::verticalGradient(const RGBA& top, const RGBA& bottom, float y0, float y1) {
    if (y1 < 0) y1 = static_cast<float>(_h);
    for (int y = 0; y < _h; ++y) {
        float t = clamp01((y + 0.5f - y0) / std::max(1.0f, y1 - y0));
        RGBA c = mix(top, bottom, t);
        for (int x = 0; x < _w; ++x)
            blend(x, y, c, 1.0f);
    }
}

void Canvas::circle(float cx, float cy, float r, const RGBA& c) {
    fill([=](float x, float y) { return sdCircle(x, y, cx, cy, r); }, {cx - r, cy - r, cx + r, cy + r}, c);
}

void Canvas::circleStroke(float cx, float cy, float r, float width, const RGBA& c) {
    float o = r + width;
    // The absolute value turns the filled disc into a ring centred on the edge, from r - width/2
    // to r + width/2.
    fill([=](float x, float y) { return std::fabs(sdCircle(x, y, cx, cy, r)) - width / 2; },
         {cx - o, cy - o, cx + o, cy + o}, c);
}

void Canvas::ellipse(float cx, float cy, float rx, float ry, const RGBA& c) {
    fill([=](float x, float y) { return sdEllipse(x, y, cx, cy, rx, ry); },
         {cx - rx, cy - ry, cx + rx, cy + ry}, c);
}

void Canvas::roundRect(float x, float y, float w, float h, float r, const RGBA& c) {
    fill([=](float px, float py) { return sdRoundBox(px, py, x + w / 2, y + h / 2, w / 2, h / 2, r); },
         {x, y, x + w, y + h}, c);
}

void Canvas::roundRectStroke(float x, float y, float w, float h, float r, float width, const RGBA& c) {
    fill(
        [=](float px, float py) {
            // As with the circle's stroke, half the width lies outside the given rectangle, so the
            // box is enlarged.
            return std::fabs(sdRoundBox(px, py, x + w / 2, y + h / 2, w / 2, h / 2, r)) - width / 2;
        },
        {x - width, y - width, x + w + width, y + h + width}, c);
}

// The ends are round and reach half the width beyond both end points.
void Canvas::line(float ax, float ay, float bx, float by, float width, const RGBA& c) {
    float r = width / 2;
    fill([=](float x, float y) { return sdCapsule(x, y, ax, ay, bx, by, r); },
         {std::min(ax, bx) - r, std::min(ay, by) - r, std::max(ax, bx) + r, std::max(ay, by) + r}, c);
}

void Canvas::polygon(const std::vector<float>& pts, const RGBA& c) {
    // The box starts inside out so that the first point sets all four sides. With no points it
    // stays that way and fill's loops do not run.
    Box b{1e9f, 1e9f, -1e9f, -1e9f};
    for (size_t i = 0; i + 1 < pts.size(); i += 2) {
        b.x0 = std::min(b.x0, pts[i]);
        b.x1 = std::max(b.x1, pts[i]);
        b.y0 = std::min(b.y0, pts[i + 1]);
        b.y1 = std::max(b.y1, pts[i + 1]);
    }
    fill([&pts](float x, float y) { return sdPolygon(x, y, pts); }, b, c);
}

// Positions outside the canvas read the nearest border pixel, so the canvas must have at least one
// pixel. The result has straight alpha; a transparent pixel has no colour to recover and comes
// back as zeros.
RGBA Canvas::at(int x, int y) const {
    x = std::clamp(x, 0, _w - 1);
    y = std::clamp(y, 0, _h - 1);
    const float* p = &_px[(static_cast<size_t>(y) * _w + x) * 4];
    if (p[3] <= 0) return RGBA{0, 0, 0, 0};
    return RGBA{p[0] / p[3], p[1] / p[3], p[2] / p[3], p[3]};
}

void Canvas::draw(const Canvas& src, float x, float y, float scale, float alpha, bool flipX) {
    int dw = static_cast<int>(std::lround(src.width() * scale));
    int dh = static_cast<int>(std::lround(src.height() * scale));
    // This is a separate copy even at the same size, so drawing a canvas onto itself reads
    // unchanged pixels.
    Canvas scaled = (dw == src.width() && dh == src.height()) ? src : src.resized(dw, dh);
    int ox = static_cast<int>(std::lround(x)), oy = static_cast<int>(std::lround(y));
    for (int j = 0; j < dh; ++j) {
        for (int i = 0; i < dw; ++i) {
            int sx = flipX ? dw - 1 - i : i;
            const float* p = &scaled._px[(static_cast<size_t>(j) * dw + sx) * 4];
            if (p[3] <= 0) continue;
            int tx = ox + i, ty = oy + j;
            if (tx < 0 || ty < 0 || tx >= _w || ty >= _h) continue;
            float a = p[3] * alpha;
            float* d = &_px[(static_cast<size_t>(ty) * _w + tx) * 4];
            // The source is already premultiplied, so the extra alpha scales its colour and its
            // coverage alike.
            d[0] = p[0] * alpha + d[0] * (1 - a);
            d[1] = p[1] * alpha + d[1] * (1 - a);
            d[2] = p[2] * alpha + d[2] * (1 - a);
            d[3] = a + d[3] * (1 - a);
        }
    }
}

Canvas Canvas::resized(int w, int h) const {
    Canvas out(w, h);
    if (w <= 0 || h <= 0 || _w <= 0 || _h <= 0) return out;
    float sx = static_cast<float>(_w) / w, sy = static_cast<float>(_h) / h;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            float acc[4] = {0, 0, 0, 0};
            // Averaging is used only when neither axis grows; if either does, both are
            // interpolated. Working on premultiplied values keeps the colour of transparent pixels
            // from bleeding into edges.
            if (sx >= 1 && sy >= 1) {
                // Box filter over the covered source pixels.
                int x0 = static_cast<int>(x * sx), x1 = std::max(x0 + 1, static_cast<int>((x + 1) * sx));
                // Spans meet without gaps and cover at least one pixel. Shrinking 100 to 40 gives
                // a step of 2.5, so output 0 averages source pixels 0 and 1, and output 1 averages
                // 2 to 4.
                int y0 = static_cast<int>(y * sy), y1 = std::max(y0 + 1, static_cast<int>((y + 1) * sy));
                int n = 0;
                for (int j = y0; j < std::min(y1, _h); ++j) {
                    for (int i = x0; i < std::min(x1, _w); ++i, ++n) {
                        const float* p = &_px[(static_cast<size_t>(j) * _w + i) * 4];
                        for (int k = 0; k < 4; ++k)
                            acc[k] += p[k];
                    }
                }
                for (float& v : acc)
                    v /= std::max(n, 1);
            } else {
                // The half-pixel shifts line up pixel centres. When doubling, output 1 maps to
                // 0.25, which is three quarters of source pixel 0 and one quarter of pixel 1.
                // Clamping repeats the border pixels.
                float fx = std::max(0.0f, (x + 0.5f) * sx - 0.5f),
                      fy = std::max(0.0f, (y + 0.5f) * sy - 0.5f);
                int ix = std::min(static_cast<int>(fx), _w - 1), iy = std::min(static_cast<int>(fy), _h - 1);
                int jx = std::min(ix + 1, _w - 1), jy = std::min(iy + 1, _h - 1);
                float tx = fx - ix, ty = fy - iy;
                for (int k = 0; k < 4; ++k) {
                    float a = _px[(static_cast<size_t>(iy) * _w + ix) * 4 + k];
                    float b = _px[(static_cast<size_t>(iy) * _w + jx) * 4 + k];
                    float c = _px[(static_cast<size_t>(jy) * _w + ix) * 4 + k];
                    float d = _px[(static_cast<size_t>(jy) * _w + jx) * 4 + k];
                    acc[k] = (a * (1 - tx) + b * tx) * (1 - ty) + (c * (1 - tx) + d * tx) * ty;
                }
            }
            float* o = &out._px[(static_cast<size_t>(y) * w + x) * 4];
            for (int k = 0; k < 4; ++k)
                o[k] = acc[k];
        }
    }
    return out;
}

Canvas Canvas::crop(int x, int y, int w, int h) const {
    Canvas out(w, h);
    for (int j = 0; j < h; ++j) {
        for (int i = 0; i < w; ++i) {
            int sx = x + i, sy = y + j;
            // Parts of the rectangle outside the source stay transparent, so a negative origin and
            // a larger size add an empty margin.
            if (sx < 0 || sy < 0 || sx >= _w || sy >= _h) continue;
            for (int k = 0; k < 4; ++k)
                out._px[(static_cast<size_t>(j) * w + i) * 4 + k] =
                    _px[(static_cast<size_t>(sy) * _w + sx) * 4 + k];
        }
    }
    return out;
}

std::vector<unsigned char> Canvas::toRgba8() const {
    std::vector<unsigned char> out(static_cast<size_t>(_w) * _h * 4);
    for (size_t i = 0; i < out.size(); i += 4) {
        float a = clamp01(_px[i + 3]);
        for (int k = 0; k < 3; ++k) {
            // PNG stores straight alpha, so the premultiplication is undone: half-transparent
            // white is held as 0.5 throughout and becomes 255, 255, 255, 128.
            float v = a > 0 ? clamp01(_px[i + k] / a) : 0.0f;
            out[i + k] = static_cast<unsigned char>(std::lround(v * 255));
        }
        out[i + 3] = static_cast<unsigned char>(std::lround(a * 255));
    }
    return out;
}

bool Canvas::savePng(const std::string& path) const {
    std::vector<unsigned char> px = toRgba8();
    // The surface borrows px's memory without copying it, so px must live until the surface is
    // freed. Freeing the surface leaves the pixels to the vector.
    SDL_Surface* s =
        SDL_CreateRGBSurfaceWithFormatFrom(px.data(), _w, _h, 32, _w * 4, SDL_PIXELFORMAT_RGBA32);
    if (!s) return false;
    bool ok = IMG_SavePNG(s, path.c_str()) == 0;
    SDL_FreeSurface(s);
    return ok;
}

// JPEG has no alpha. Writing the premultiplied colours as they are gives the picture as seen over
// black, so half-transparent white comes out as grey 128.
bool Canvas::saveJpg(const std::string& path, int quality) const {
    std::vector<unsigned char> px(static_cast<size_t>(_w) * _h * 3);
    for (size_t i = 0, j = 0; i < _px.size(); i += 4, j += 3) {
        for (int k = 0; k < 3; ++k)
            px[j + k] = static_cast<unsigned char>(std::lround(clamp01(_px[i + k]) * 255));
    }
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(px.data(), _w, _h, 24, _w * 3, SDL_PIXELFORMAT_RGB24);
    if (!s) return false;
    bool ok = IMG_SaveJPG(s, path.c_str(), quality) == 0;
    SDL_FreeSurface(s);
    return ok;
}

} // namespace packgen
