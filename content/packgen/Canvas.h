#pragma once
// An RGBA float canvas with anti-aliased shapes drawn from signed distances, and PNG/JPEG output.

#include <functional>
#include <string>
#include <vector>

namespace packgen {

/// A colour with straight (not premultiplied) alpha, each channel 0..1.
struct RGBA {
    float r = 0, g = 0, b = 0, a = 1;
};

/// "#rrggbb" or "#rrggbbaa".
RGBA hex(const std::string& text);
/// Hue in degrees, saturation and lightness 0..1.
RGBA hsl(float hue, float sat, float light, float alpha = 1.0f);
RGBA mix(const RGBA& a, const RGBA& b, float t);
RGBA withAlpha(const RGBA& c, float alpha);
/// Towards white (t > 0) or black (t < 0) by |t|.
RGBA shade(const RGBA& c, float t);

/// Axis-aligned box in pixels, y down.
struct Box {
    float x0, y0, x1, y1;
};

// Signed distances (negative inside), in pixels.
float sdCircle(float x, float y, float cx, float cy, float r);
float sdEllipse(float x, float y, float cx, float cy, float rx, float ry);
float sdRoundBox(float x, float y, float cx, float cy, float hw, float hh, float r);
float sdCapsule(float x, float y, float ax, float ay, float bx, float by, float r);
/// Any simple polygon given as x0, y0, x1, y1, ...
float sdPolygon(float x, float y, const std::vector<float>& pts);
/// A star with `points` tips around (cx, cy).
std::vector<float> starPoints(float cx, float cy, float outer, float inner, int points, float rotation = 0);

using Sdf = std::function<float(float, float)>;
using Paint = std::function<RGBA(float, float)>;

class Canvas {
  public:
    Canvas() = default;
    Canvas(int w, int h);

    int width() const { return _w; }
    int height() const { return _h; }

    void clear(const RGBA& c);
    /// Composites `c` over pixel (x, y) with the given coverage 0..1.
    void blend(int x, int y, const RGBA& c, float coverage);
    /// Fills where sdf < 0 inside `box`, anti-aliased over one pixel.
    void fill(const Sdf& sdf, const Box& box, const Paint& paint);
    void fill(const Sdf& sdf, const Box& box, const RGBA& c);
    /// Fills the whole canvas top to bottom from `top` to `bottom`.
    void verticalGradient(const RGBA& top, const RGBA& bottom, float y0 = 0, float y1 = -1);

    // Shorthands for the common shapes.
    void circle(float cx, float cy, float r, const RGBA& c);
    void ellipse(float cx, float cy, float rx, float ry, const RGBA& c);
    void roundRect(float x, float y, float w, float h, float r, const RGBA& c);
    void roundRectStroke(float x, float y, float w, float h, float r, float width, const RGBA& c);
    void line(float ax, float ay, float bx, float by, float width, const RGBA& c);
    void polygon(const std::vector<float>& pts, const RGBA& c);
    void circleStroke(float cx, float cy, float r, float width, const RGBA& c);

    /// Draws `src` with its top-left at (x, y), scaled, with an extra opacity.
    void draw(const Canvas& src, float x, float y, float scale = 1.0f, float alpha = 1.0f,
              bool flipX = false);
    /// The pixel colour (straight alpha).
    RGBA at(int x, int y) const;
    /// A smaller or larger copy (box filter down, bilinear up).
    Canvas resized(int w, int h) const;
    /// The sub-rectangle (clipped to the canvas).
    Canvas crop(int x, int y, int w, int h) const;

    /// 8-bit RGBA, straight alpha, rows top first.
    std::vector<unsigned char> toRgba8() const;
    bool savePng(const std::string& path) const;
    /// Flattened onto black; quality 0..100.
    bool saveJpg(const std::string& path, int quality) const;

  private:
    int _w = 0;
    int _h = 0;
    std::vector<float> _px; // premultiplied RGBA
};

} // namespace packgen
