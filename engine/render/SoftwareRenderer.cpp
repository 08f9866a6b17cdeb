// The software backend: a scanline rasteriser for convex polygons.
//
// [SECTION] frames and targets
// [SECTION] pictures      textures as they are, text premultiplied once
// [SECTION] rasteriser    spans, sampling, blending

#include "engine/render/SoftwareRenderer.h"

#include "engine/director/Director.h"
#include "engine/resource/Texture2D.h"
#include "engine/resource/TextureDecoder.h"
#include "engine/scene/Scene.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace ht {

// [SECTION] frames and targets --------------------------------------------------------------

SoftwareRenderer::SoftwareRenderer() = default;

// A fixed size stops onBeginFrame from following the design size.
SoftwareRenderer::SoftwareRenderer(int width, int height) : _fixedSize(true) {
    setOutputSize(width, height);
}

// The director's hook holds a pointer to this object, so it has to be cleared before the object is
// gone.
SoftwareRenderer::~SoftwareRenderer() {
    detachFromDirector();
}

// The reference is to _canvas itself: the next frame draws over it, so copy the image to keep it.
const Image& SoftwareRenderer::render(Scene* scene) {
    renderFrame(scene);
    return _canvas;
}

const Image& SoftwareRenderer::renderRunningScene() {
    return render(Director::getInstance()->getRunningScene());
}

// Draws a new frame first, so the file shows the scene as it is now and _canvas is overwritten.
std::string SoftwareRenderer::saveScreenshot(const std::string& path) {
    const Image& image = renderRunningScene();
    return image.savePng(path);
}

// The hook captures this, so the object must stay at its address while attached.
void SoftwareRenderer::attachToDirector() {
    Director::getInstance()->setDrawHook([this](Scene* scene) { renderFrame(scene); });
    _attached = true;
}

void SoftwareRenderer::detachFromDirector() {
    // A renderer that did not attach must not clear a hook that somebody else set.
    if (!_attached) return;
    Director::getInstance()->setDrawHook(nullptr);
    _attached = false;
}

// Allocates only when the size changes. Otherwise the old pixels stay, and whoever draws next has
// to clear them.
void SoftwareRenderer::ensureSize(Image& image) const {
    if (image.getWidth() != getOutputWidth() || image.getHeight() != getOutputHeight())
        image = Image(getOutputWidth(), getOutputHeight(), Color4B::BLACK);
}

// Runs before the other drawing steps, because clearTarget, setClip and fillPolygon all go through
// _target.
void SoftwareRenderer::onBeginFrame() {
    if (!_fixedSize) {
        const Size design = getDesignSize();
        setOutputSize(static_cast<int>(std::lround(design.width)),
                      static_cast<int>(std::lround(design.height)));
    }
    ensureSize(_canvas);
    _target = &_canvas;
}

void SoftwareRenderer::clearTarget(const Color4B& color) {
    _target->fill(color);
}

// The bounds are end exclusive: a rectangle from 0.4 to 3.5 covers pixels 0, 1 and 2. They are
// limited to the current target, and fillPolygon writes without further checks, so the clip must
// be set again after a switch to a target of another size.
void SoftwareRenderer::setClip(const Rect& pixels) {
    // Pixels whose centres lie inside the rectangle.
    auto first = [](float edge) { return static_cast<int>(std::ceil(edge - 0.5f)); };
    _clipX0 = std::max(0, first(pixels.getMinX()));
    _clipY0 = std::max(0, first(pixels.getMinY()));
    _clipX1 = std::min(_target->getWidth(), first(pixels.getMaxX()));
    _clipY1 = std::min(_target->getHeight(), first(pixels.getMaxY()));
}

// The layer takes the output size and becomes the target until endLayer. A refused index leaves
// the target as it was.
bool SoftwareRenderer::beginLayer(int layer) {
    if (layer < 0 || layer >= kLayerCount) return false;
    ensureSize(_layers[layer]);
    _target = &_layers[layer];
    return true;
}

void SoftwareRenderer::endLayer() {
    _target = &_canvas;
}

void SoftwareRenderer::onEndFrame() {
    ++_frame;
    for (auto it = _images.begin(); it != _images.end();) {
        // A text picture used at count 5 is erased once the count exceeds 5 + kKeepFrames, which
        // frees its premultiplied copy.
        if (_frame - it->second.lastUsed > TextCache::kKeepFrames)
            it = _images.erase(it);
        else
            ++it;
    }
}

// [SECTION] pictures ------------------------------------------------------------------------

namespace {

void premultiply(const uint8_t* in, size_t bytes, std::vector<uint8_t>& out) {
    out.resize(bytes);
    // The decoder counts pixels, not bytes, hence the division by 4.
    TextureDecoder::premultiplyInto(in, out.data(), bytes / 4);
}

} // namespace

// Cases with nothing to draw break out with the source untouched, and fillPolygon tests its pixels
// before sampling. The pointer is borrowed from the texture, cache entry or layer, so it is meant
// for the current polygon only.
SoftwareRenderer::Source SoftwareRenderer::sourceOf(const RenderPolygon& polygon) {
    Source source;
    switch (polygon.source) {
    case RenderPolygon::Source::COLOR:
        break;
    case RenderPolygon::Source::TEXTURE: {
        // Textures keep their pixels premultiplied: they are sampled where they are.
        const Texture2D* texture = polygon.texture;
        if (!texture) break;
        const PixelBuffer& pixels = texture->getPixels();
        const int w = texture->getPixelsWide(), h = texture->getPixelsHigh();
        // The sampler trusts width and height for its addressing, so the buffer has to match them
        // exactly.
        if (w <= 0 || h <= 0 || pixels.size() != static_cast<size_t>(w) * static_cast<size_t>(h) * 4) break;
        source = {pixels.data(), w, h, texture->isOpaque()};
        break;
    }
    case RenderPolygon::Source::IMAGE: {
        const Image* image = polygon.image;
        if (!image || image->isEmpty()) break;
        Cached& cached = _images[image->getSerial()];
        // A new entry is empty while the image is not, so the sizes differ and the conversion
        // runs. Later uses of the same serial find equal sizes and skip it.
        if (cached.premultiplied.size() != image->getPixels().size()) {
            cached.width = image->getWidth();
            cached.height = image->getHeight();
            premultiply(image->getPixels().data(), image->getPixels().size(), cached.premultiplied);
        }
        cached.lastUsed = _frame;
        source = {cached.premultiplied.data(), cached.width, cached.height, false};
        break;
    }
    case RenderPolygon::Source::LAYER: {
        if (polygon.layer < 0 || polygon.layer >= kLayerCount) break;
        // Layers are opaque: straight and premultiplied are the same.
        const Image& layer = _layers[polygon.layer];
        // A layer cannot be its own picture: the loop would read pixels it has just written.
        if (layer.isEmpty() || &layer == _target) break;
        source = {layer.getPixels().data(), layer.getWidth(), layer.getHeight(), true};
        break;
    }
    }
    return source;
}

// [SECTION] rasteriser ----------------------------------------------------------------------

namespace {

// Divides by 255 to the nearest whole number without a division, for x up to 255 * 255. For 200 *
// 127 = 25400: 25528 >> 8 = 99, then (25528 + 99) >> 8 = 100, and 25400 / 255 is 99.6.
inline unsigned div255(unsigned x) {
    return (x + 128 + ((x + 128) >> 8)) >> 8;
}

/// Premultiplied source over the target pixel. Without branches: a transparent source leaves
/// the pixel as it is and an opaque one replaces it, both exactly, so loops of it vectorise.
inline void blend(uint8_t* dst, unsigned r, unsigned g, unsigned b, unsigned a) {
    // The four inputs must already be premultiplied. Source 128 at alpha 128 over a target of 255
    // keeps 127 parts: 128 + 127 = 255. The caps hold sums that rounding pushes past 255, which
    // would otherwise wrap to black.
    const unsigned keep = 255 - a;
    dst[0] = static_cast<uint8_t>(std::min(255u, r + div255(dst[0] * keep)));
    dst[1] = static_cast<uint8_t>(std::min(255u, g + div255(dst[1] * keep)));
    dst[2] = static_cast<uint8_t>(std::min(255u, b + div255(dst[2] * keep)));
    dst[3] = static_cast<uint8_t>(std::min(255u, a + div255(dst[3] * keep)));
}

/// A row of premultiplied pixels over the target.
void blendRow(uint8_t* dst, const uint8_t* src, int n) {
    for (int i = 0; i < n * 4; i += 4) {
        const unsigned keep = 255u - src[i + 3];
        for (int k = 0; k < 4; ++k)
            dst[i + k] = static_cast<uint8_t>(std::min(255u, src[i + k] + div255(dst[i + k] * keep)));
    }
}

/// A row of premultiplied pixels, tinted (channels in 0..256), over the target.
void blendRowTinted(uint8_t* dst, const uint8_t* src, int n, const unsigned tint[4]) {
    for (int i = 0; i < n * 4; i += 4) {
        // The tinted alpha decides how much of the target stays: alpha 255 with a tint of 129
        // gives 128, so 127 parts are kept.
        const unsigned keep = 255u - ((src[i + 3] * tint[3]) >> 8);
        for (int k = 0; k < 4; ++k) {
            const unsigned c = (src[i + k] * tint[k]) >> 8;
            dst[i + k] = static_cast<uint8_t>(std::min(255u, c + div255(dst[i + k] * keep)));
        }
    }
}

/// One premultiplied colour over a row of the target.
void blendRowColor(uint8_t* dst, int n, const unsigned color[4]) {
    // With full alpha nothing of the target remains, so the pixel is simply written.
    if (color[3] >= 255) {
        const uint8_t px[4] = {static_cast<uint8_t>(color[0]), static_cast<uint8_t>(color[1]),
                               static_cast<uint8_t>(color[2]), 255};
        for (int i = 0; i < n * 4; i += 4)
            std::memcpy(dst + i, px, 4);
        return;
    }
    const unsigned keep = 255u - color[3];
    for (int i = 0; i < n * 4; i += 4)
        for (int k = 0; k < 4; ++k)
            dst[i + k] = static_cast<uint8_t>(std::min(255u, color[k] + div255(dst[i + k] * keep)));
}

/// The tint premultiplied by its alpha, in 0..256 per channel.
struct Tint {
    // 256 stands for "unchanged" so that the later >> 8 is exact: (255 * 256) >> 8 = 255, while a
    // factor of 255 would give 254.
    unsigned r, g, b, a;
    explicit Tint(const Color4B& c) {
        const unsigned alpha = c.a;
        // 65025 is 255 * 255 and 32512 is half of it, for rounding. Red 255 at alpha 128 gives
        // 129, the same as the alpha below, so a full channel stays equal to its alpha.
        r = (c.r * alpha * 256 + 32512) / 65025;
        g = (c.g * alpha * 256 + 32512) / 65025;
        b = (c.b * alpha * 256 + 32512) / 65025;
        a = (alpha * 256 + 127) / 255;
    }
};

/// Pixel centres to texels: texel = L * (x, y) + t.
struct TexelMap {
    float l00 = 1, l01 = 0, l10 = 0, l11 = 1, tu = 0, tv = 0;
};

// Finds the one affine map that carries three of the polygon's points to their texels; the other
// points are taken to follow it. Returns false when the points are so nearly on a line that there
// is nothing to invert, and the polygon is then not drawn.
bool solveTexelMap(const RenderPolygon& p, TexelMap& map) {
    // The triple spanning the largest area keeps the solve well conditioned.
    int best = -1;
    float bestArea = 0;
    for (int i = 1; i + 1 < p.count; ++i) {
        const Vec2 e1 = p.points[i] - p.points[0];
        const Vec2 e2 = p.points[i + 1] - p.points[0];
        // The cross product, twice the triangle's area; its sign depends on the winding, hence
        // fabs.
        const float area = std::fabs(e1.x * e2.y - e2.x * e1.y);
        if (area > bestArea) {
            bestArea = area;
            best = i;
        }
    }
    if (best < 0 || bestArea < 1e-6f) return false;
    const Vec2 e1 = p.points[best] - p.points[0];
    const Vec2 e2 = p.points[best + 1] - p.points[0];
    const Vec2 f1 = p.texels[best] - p.texels[0];
    const Vec2 f2 = p.texels[best + 1] - p.texels[0];
    // Inverts the matrix of the two edges, then multiplies the texel edges by it. Points (10,20),
    // (110,20), (110,70) showing texels (0,0), (50,0), (50,25) give det = 5000, l00 = l11 = 0.5
    // and l01 = l10 = 0: half a texel per pixel.
    const float det = e1.x * e2.y - e2.x * e1.y;
    const float i00 = e2.y / det, i01 = -e2.x / det, i10 = -e1.y / det, i11 = e1.x / det;
    map.l00 = f1.x * i00 + f2.x * i10;
    map.l01 = f1.x * i01 + f2.x * i11;
    map.l10 = f1.y * i00 + f2.y * i10;
    map.l11 = f1.y * i01 + f2.y * i11;
    // The offset makes point 0 land on its own texel; in the example above tu = 0 - 0.5 * 10 = -5
    // and tv = -10.
    map.tu = p.texels[0].x - (map.l00 * p.points[0].x + map.l01 * p.points[0].y);
    map.tv = p.texels[0].y - (map.l10 * p.points[0].x + map.l11 * p.points[0].y);
    return true;
}

bool nearInteger(float v, float eps) {
    return std::fabs(v - std::round(v)) < eps;
}

/// True when every pixel centre lands on a texel centre (1:1, whole-pixel offsets, flips and
/// quarter turns allowed): then nearest sampling is exact.
bool isPixelAligned(const TexelMap& m) {
    constexpr float eps = 1e-3f;
    // Either x drives u and y drives v, each by plus or minus one, or the two are swapped as in a
    // quarter turn.
    const bool axis = (nearInteger(m.l00, eps) && nearInteger(m.l11, eps) && std::fabs(m.l01) < eps &&
                       std::fabs(m.l10) < eps && std::fabs(std::fabs(m.l00) - 1) < eps &&
                       std::fabs(std::fabs(m.l11) - 1) < eps) ||
                      (std::fabs(m.l00) < eps && std::fabs(m.l11) < eps &&
                       std::fabs(std::fabs(m.l01) - 1) < eps && std::fabs(std::fabs(m.l10) - 1) < eps);
    if (!axis) return false;
    // The centre of pixel (0, 0) must map to a texel centre.
    const float u = m.l00 * 0.5f + m.l01 * 0.5f + m.tu;
    const float v = m.l10 * 0.5f + m.l11 * 0.5f + m.tv;
    // Steps are whole texels by now, so one pixel speaks for the rest. With l00 = 1 and l01 = 0,
    // an offset of 3 puts u at 3.5 and passes; 3.25 puts it at 3.75 and fails.
    return nearInteger(u - 0.5f, 1e-2f) && nearInteger(v - 0.5f, 1e-2f);
}

struct Bounds {
    int x0, y0, x1, y1; // texels that may be read, end exclusive
};

} // namespace

// Scan-converts a convex polygon: for each row inside the clip it finds the left and right
// crossing, then fills the span with a colour, a copied row, nearest texels or filtered ones. Each
// later path is slower but takes more cases, and premultiplied values are used throughout.
void SoftwareRenderer::fillPolygon(const RenderPolygon& polygon) {
    if (polygon.count < 3 || polygon.color.a == 0) return;
    if (_clipX0 >= _clipX1 || _clipY0 >= _clipY1) return;

    const bool textured = polygon.source != RenderPolygon::Source::COLOR;
    Source source;
    TexelMap map;
    Bounds bounds{0, 0, 0, 0};
    bool nearest = !isSmoothSampling();
    if (textured) {
        source = sourceOf(polygon);
        if (!source.pixels || !solveTexelMap(polygon, map)) return;
        const Rect& b = polygon.texelBounds;
        // The slack absorbs rounding in the bounds: a left edge of 15.9995 starts at texel 16, and
        // a right edge of 32.0004 ends at 32. Without it a neighbouring texel outside the
        // picture's part could be sampled.
        bounds.x0 = std::max(0, static_cast<int>(std::floor(b.getMinX() + 1e-3f)));
        bounds.y0 = std::max(0, static_cast<int>(std::floor(b.getMinY() + 1e-3f)));
        bounds.x1 = std::min(source.width, static_cast<int>(std::ceil(b.getMaxX() - 1e-3f)));
        bounds.y1 = std::min(source.height, static_cast<int>(std::ceil(b.getMaxY() - 1e-3f)));
        if (bounds.x0 >= bounds.x1 || bounds.y0 >= bounds.y1) return;
        // When pixel and texel centres coincide, filtering would return the same texels, so the
        // cheaper path serves smooth sampling too.
        nearest = nearest || isPixelAligned(map);
    }
    const Tint tint(polygon.color);
    // Layers and opaque pictures drawn upright at 1:1 are copied row by row.
    const bool copyRows = textured && nearest && isPixelAligned(map) && std::fabs(map.l00 - 1) < 1e-3f &&
                          std::fabs(map.l11 - 1) < 1e-3f;
    const bool plainTint = tint.r == 256 && tint.g == 256 && tint.b == 256 && tint.a == 256;
    const unsigned tintChannels[4] = {tint.r, tint.g, tint.b, tint.a};

    float minY = polygon.points[0].y, maxY = minY;
    for (int i = 1; i < polygon.count; ++i) {
        minY = std::min(minY, polygon.points[i].y);
        maxY = std::max(maxY, polygon.points[i].y);
    }
    // Rows whose centres lie between top and bottom: 2.2 to 5.5 gives rows 2, 3 and 4.
    const int ya = std::max(_clipY0, static_cast<int>(std::ceil(minY - 0.5f)));
    const int yb = std::min(_clipY1, static_cast<int>(std::ceil(maxY - 0.5f)));
    const int width = _target->getWidth();
    uint8_t* pixels = _target->getPixels().data();
    const int stride = source.width * 4;

    for (int y = ya; y < yb; ++y) {
        const float yc = static_cast<float>(y) + 0.5f;
        // Where the row's centre line crosses the edges; each edge is taken from its lower end
        // so that polygons sharing an edge split its pixels exactly.
        float xl = 1e30f, xr = -1e30f;
        for (int i = 0; i < polygon.count; ++i) {
            Vec2 p = polygon.points[i];
            Vec2 q = polygon.points[(i + 1) % polygon.count];
            if (q.y < p.y || (q.y == p.y && q.x < p.x)) std::swap(p, q);
            // The end with the smaller y belongs to the edge and the other does not, so a row
            // through a vertex joining two stacked edges meets just one of them. Horizontal edges
            // are skipped, which also avoids dividing by zero.
            if (p.y == q.y || yc < p.y || yc >= q.y) continue;
            // An edge from (2, 0) to (6, 8) meets the centre line of row 2 at 2 + 2.5 * 4 / 8 =
            // 3.25. A convex shape is crossed on two sides, so the smallest and largest x are the
            // span.
            const float x = p.x + (yc - p.y) * (q.x - p.x) / (q.y - p.y);
            xl = std::min(xl, x);
            xr = std::max(xr, x);
        }
        // Also true when no edge was crossed, as the starting values are the wrong way round.
        if (xl >= xr) continue;
        const int xa = std::max(_clipX0, static_cast<int>(std::ceil(xl - 0.5f)));
        const int xb = std::min(_clipX1, static_cast<int>(std::ceil(xr - 0.5f)));
        if (xa >= xb) continue;
        uint8_t* dst =
            pixels + (static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(xa)) * 4;

        if (!textured) {
            // Treated like a white opaque texel under the tint, so colours and pictures round
            // alike: a tint of 129 gives 128.
            const unsigned color[4] = {(255 * tint.r) >> 8, (255 * tint.g) >> 8, (255 * tint.b) >> 8,
                                       (255 * tint.a) >> 8};
            blendRowColor(dst, xb - xa, color);
            continue;
        }

        // The texel position is taken at the centre of the first pixel after clipping, so a span
        // cut on the left still starts at the right place in the picture.
        const float xc = static_cast<float>(xa) + 0.5f;
        float u = map.l00 * xc + map.l01 * yc + map.tu;
        float v = map.l10 * xc + map.l11 * yc + map.tv;
        const float du = map.l00, dv = map.l10;
        if (copyRows) {
            // Upright and 1:1: the span reads one row of texels left to right.
            const int tx0 = static_cast<int>(std::floor(u));
            const int ty = static_cast<int>(std::floor(v));
            // A span that would leave the allowed texels is not copied; it falls through to the
            // nearest loop, which clamps each one.
            if (ty >= bounds.y0 && ty < bounds.y1 && tx0 >= bounds.x0 && tx0 + (xb - xa) <= bounds.x1) {
                const uint8_t* t =
                    source.pixels + static_cast<size_t>(ty) * stride + static_cast<size_t>(tx0) * 4;
                // Only an opaque picture without tint may overwrite the target; the others have to
                // be blended.
                if (plainTint && source.opaque)
                    std::memcpy(dst, t, static_cast<size_t>(xb - xa) * 4);
                else if (plainTint)
                    blendRow(dst, t, xb - xa);
                else
                    blendRowTinted(dst, t, xb - xa, tintChannels);
                continue;
            }
        }
        if (nearest) {
            for (int x = xa; x < xb; ++x, dst += 4, u += du, v += dv) {
                const int tx = std::clamp(static_cast<int>(std::floor(u)), bounds.x0, bounds.x1 - 1);
                const int ty = std::clamp(static_cast<int>(std::floor(v)), bounds.y0, bounds.y1 - 1);
                const uint8_t* t =
                    source.pixels + static_cast<size_t>(ty) * stride + static_cast<size_t>(tx) * 4;
                // A transparent texel adds nothing. The continue still runs the loop's step, so
                // dst, u and v stay together.
                if (t[3] == 0) continue;
                blend(dst, (t[0] * tint.r) >> 8, (t[1] * tint.g) >> 8, (t[2] * tint.b) >> 8,
                      (t[3] * tint.a) >> 8);
            }
            continue;
        }
        for (int x = xa; x < xb; ++x, dst += 4, u += du, v += dv) {
            // Texel centres sit at halves, so half is taken off to find the left neighbour. u =
            // 3.75 gives fu = 3.25: texels 3 and 4, with wx = 64, or a quarter of texel 4.
            const float fu = u - 0.5f, fv = v - 0.5f;
            const float flu = std::floor(fu), flv = std::floor(fv);
            const int ix = static_cast<int>(flu), iy = static_cast<int>(flv);
            const unsigned wx = static_cast<unsigned>((fu - flu) * 256.0f);
            const unsigned wy = static_cast<unsigned>((fv - flv) * 256.0f);
            // Each neighbour is clamped by itself, so at the border the edge texel is repeated and
            // nothing outside the bounds bleeds in.
            const int x0 = std::clamp(ix, bounds.x0, bounds.x1 - 1),
                      x1 = std::clamp(ix + 1, bounds.x0, bounds.x1 - 1);
            const int y0 = std::clamp(iy, bounds.y0, bounds.y1 - 1),
                      y1 = std::clamp(iy + 1, bounds.y0, bounds.y1 - 1);
            const uint8_t* r0 = source.pixels + static_cast<size_t>(y0) * stride;
            const uint8_t* r1 = source.pixels + static_cast<size_t>(y1) * stride;
            const uint8_t* p00 = r0 + x0 * 4;
            const uint8_t* p10 = r0 + x1 * 4;
            const uint8_t* p01 = r1 + x0 * 4;
            const uint8_t* p11 = r1 + x1 * 4;
            // The OR is zero only when all four alphas are, and then there is nothing to blend.
            if ((p00[3] | p10[3] | p01[3] | p11[3]) == 0) continue;
            unsigned c[4];
            for (int k = 0; k < 4; ++k) {
                // Each pair of weights adds up to 256, so the two steps scale by 65536 and one
                // shift by 16 removes it. The largest sum, 255 * 65536, fits in 32 bits.
                const unsigned top = p00[k] * (256 - wx) + p10[k] * wx;
                const unsigned bottom = p01[k] * (256 - wx) + p11[k] * wx;
                c[k] = (top * (256 - wy) + bottom * wy) >> 16;
            }
            blend(dst, (c[0] * tint.r) >> 8, (c[1] * tint.g) >> 8, (c[2] * tint.b) >> 8,
                  (c[3] * tint.a) >> 8);
        }
    }
}

} // namespace ht
