#include "engine/render/SdlRenderer.h"

#include "engine/base/Log.h"
#include "engine/base/Macros.h"
#include "engine/render/PictureScaler.h"
#include "engine/resource/Texture2D.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

namespace ht {

namespace {

/// Adds the seconds of its life to a total.
class UploadTimer {
  public:
    explicit UploadTimer(double& total) : _total(total), _start(SDL_GetPerformanceCounter()) {}
    ~UploadTimer() {
        _total += static_cast<double>(SDL_GetPerformanceCounter() - _start) /
                  static_cast<double>(SDL_GetPerformanceFrequency());
    }
    UploadTimer(const UploadTimer&) = delete;
    UploadTimer& operator=(const UploadTimer&) = delete;

  private:
    double& _total;
    uint64_t _start;
};

// Expects RGBA in fours. Adding 127 rounds the division: colour 200 at alpha 128 gives (25600 +
// 127) / 255 = 100, and alpha 255 leaves a colour unchanged.
std::vector<uint8_t> premultiplied(const uint8_t* in, size_t bytes) {
    std::vector<uint8_t> out(bytes);
    for (size_t i = 0; i < bytes; i += 4) {
        const unsigned a = in[i + 3];
        out[i + 0] = static_cast<uint8_t>((in[i + 0] * a + 127) / 255);
        out[i + 1] = static_cast<uint8_t>((in[i + 1] * a + 127) / 255);
        out[i + 2] = static_cast<uint8_t>((in[i + 2] * a + 127) / 255);
        out[i + 3] = static_cast<uint8_t>(a);
    }
    return out;
}

/// Straight pixels back from premultiplied ones, for a renderer that cannot blend premultiplied.
std::vector<uint8_t> unpremultiplied(const uint8_t* in, size_t bytes) {
    std::vector<uint8_t> out(bytes);
    for (size_t i = 0; i < bytes; i += 4) {
        const unsigned a = in[i + 3];
        // Alpha 0 has no colour to recover and would divide by zero. The cap catches colours
        // larger than their alpha: 130 at alpha 128 works out as 259 and becomes 255. Precision is
        // lost on the way: 100 at alpha 128 comes back as 199, not 200.
        for (int k = 0; k < 3; ++k)
            out[i + k] = a == 0 ? 0 : static_cast<uint8_t>(std::min(255u, (in[i + k] * 255u + a / 2) / a));
        out[i + 3] = static_cast<uint8_t>(a);
    }
    return out;
}

} // namespace

SdlRenderer::SdlRenderer(SDL_Renderer* renderer) : _renderer(renderer) {
    HT_ASSERT(renderer, "SdlRenderer needs an SDL_Renderer");
    // The result is source + target * (1 - source alpha), for colour and alpha alike. The source
    // is not multiplied by its alpha again, because its pixels already are.
    _premultipliedBlend = static_cast<int>(SDL_ComposeCustomBlendMode(
        SDL_BLENDFACTOR_ONE, SDL_BLENDFACTOR_ONE_MINUS_SRC_ALPHA, SDL_BLENDOPERATION_ADD, SDL_BLENDFACTOR_ONE,
        SDL_BLENDFACTOR_ONE_MINUS_SRC_ALPHA, SDL_BLENDOPERATION_ADD));
    // Ask once with a tiny texture whether the renderer blends premultiplied pixels.
    if (_renderer) {
        SDL_Texture* probe =
            SDL_CreateTexture(_renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, 1, 1);
        // Without a probe texture _premultiplied keeps its false, and pictures take the ordinary
        // alpha route.
        if (probe) {
            _premultiplied =
                SDL_SetTextureBlendMode(probe, static_cast<SDL_BlendMode>(_premultipliedBlend)) == 0;
            SDL_DestroyTexture(probe);
        }
    }
}

SdlRenderer::~SdlRenderer() {
    for (auto& entry : _textures)
        SDL_DestroyTexture(entry.second.texture);
    for (auto& entry : _images)
        SDL_DestroyTexture(entry.second.texture);
    for (SDL_Texture* layer : _layers)
        if (layer) SDL_DestroyTexture(layer);
    if (_canvas) SDL_DestroyTexture(_canvas);
}

namespace {

// Rows of a picture copied to its texture at a time: about half a megabyte of a large sheet.
constexpr int kUploadRows = 64;
// A shrunk texture shown this much larger than it was made for is made again.
constexpr float kRemakeAbove = 1.5f;

/// The box (x0, y0, x1, y1) of the pixels with some alpha; all zero when there are none. What a
/// picture changes on screen lies inside it (a full-screen picture may show only a button).

void shownTexels(const uint8_t* rgba, int width, int height, int* out) {
    int x0 = width, y0 = height, x1 = 0, y1 = 0;
    for (int y = 0; y < height; ++y) {
        const uint8_t* row = rgba + static_cast<size_t>(y) * static_cast<size_t>(width) * 4;
        int first = -1, last = -1;
        for (int x = 0; x < width; ++x)
            if (row[x * 4 + 3] != 0) {
                first = x;
                break;
            }
        if (first < 0) continue;
        for (int x = width - 1; x >= first; --x)
            if (row[x * 4 + 3] != 0) {
                last = x;
                break;
            }
        x0 = std::min(x0, first);
        x1 = std::max(x1, last + 1);
        y0 = std::min(y0, y);
        y1 = y + 1;
    }
    if (x1 <= x0 || y1 <= y0) x0 = y0 = x1 = y1 = 0;
    out[0] = x0;
    out[1] = y0;
    out[2] = x1;
    out[3] = y1;
}

bool sameRect(const int* a, const int* b) {
    return a[0] == b[0] && a[1] == b[1] && a[2] == b[2] && a[3] == b[3];
}

/// The overlap of two rectangles (x, y, w, h); empty ones have w or h 0.
void intersect(const int* a, const int* b, int* out) {
    const int x0 = std::max(a[0], b[0]), y0 = std::max(a[1], b[1]);
    const int x1 = std::min(a[0] + a[2], b[0] + b[2]), y1 = std::min(a[1] + a[3], b[1] + b[3]);
    out[0] = x0;
    out[1] = y0;
    out[2] = std::max(0, x1 - x0);
    out[3] = std::max(0, y1 - y0);
}

/// Grows `into` (x, y, w, h; w 0 when empty) to hold `r`.
void unite(int* into, const int* r) {
    if (r[2] <= 0 || r[3] <= 0) return;
    if (into[2] <= 0 || into[3] <= 0) {
        std::copy(r, r + 4, into);
        return;
    }
    const int x0 = std::min(into[0], r[0]), y0 = std::min(into[1], r[1]);
    const int x1 = std::max(into[0] + into[2], r[0] + r[2]), y1 = std::max(into[1] + into[3], r[1] + r[3]);
    into[0] = x0;
    into[1] = y0;
    into[2] = x1 - x0;
    into[3] = y1 - y0;
}

void setClipRect(SDL_Renderer* renderer, const int* r) {
    SDL_Rect rect{r[0], r[1], r[2], r[3]};
    if (rect.w <= 0 || rect.h <= 0) rect = SDL_Rect{-1, -1, 1, 1}; // nothing, but still a clip
    SDL_RenderSetClipRect(renderer, &rect);
}

} // namespace

bool SdlRenderer::Command::operator==(const Command& o) const {
    if (kind != o.kind) return false;
    switch (kind) {
    case Kind::CLEAR:
        return color == o.color;
    case Kind::CLIP:
        return sameRect(clip, o.clip);
    case Kind::BEGIN_LAYER:
    case Kind::END_LAYER:
        return layer == o.layer;
    case Kind::FILL:
        break;
    }
    const RenderPolygon& a = polygon;
    const RenderPolygon& b = o.polygon;
    if (!sameRect(clip, o.clip) || texture != o.texture || serial != o.serial || a.source != b.source ||
        a.layer != b.layer || !(a.color == b.color) || a.count != b.count)
        return false;
    for (int i = 0; i < a.count; ++i)
        if (a.points[i].x != b.points[i].x || a.points[i].y != b.points[i].y ||
            a.texels[i].x != b.texels[i].x || a.texels[i].y != b.texels[i].y)
            return false;
    return true;
}

void SdlRenderer::onBeginFrame() {
    int w = 0, h = 0;
    if (_renderer) SDL_GetRendererOutputSize(_renderer, &w, &h);
    setOutputSize(w, h);
    _recording.clear();
    _executed = 0;
    _clip[0] = _clip[1] = 0;
    _clip[2] = w;
    _clip[3] = h;
}

void SdlRenderer::clearTarget(const Color4B& color) {
    Command command;
    command.kind = Command::Kind::CLEAR;
    command.color = color;
    _recording.push_back(command);
}

void SdlRenderer::setClip(const Rect& pixels) {
    // Pixels whose centres lie inside, as the software renderer draws.
    auto first = [](float edge) { return static_cast<int>(std::ceil(edge - 0.5f)); };
    const int x0 = std::max(0, first(pixels.getMinX()));
    const int y0 = std::max(0, first(pixels.getMinY()));
    const int x1 = std::min(getOutputWidth(), first(pixels.getMaxX()));
    const int y1 = std::min(getOutputHeight(), first(pixels.getMaxY()));
    Command command;
    command.kind = Command::Kind::CLIP;
    command.clip[0] = x0;
    command.clip[1] = y0;
    command.clip[2] = std::max(0, x1 - x0);
    command.clip[3] = std::max(0, y1 - y0);
    std::copy(command.clip, command.clip + 4, _clip);
    _recording.push_back(command);
}

bool SdlRenderer::beginLayer(int layer) {
    if (!_renderer || _layersFailed || layer < 0 || layer >= kLayerCount) return false;
    const int w = getOutputWidth(), h = getOutputHeight();
    if (w <= 0 || h <= 0) return false;
    if (_layerWidth != w || _layerHeight != h) {
        for (SDL_Texture*& t : _layers) {
            if (t) SDL_DestroyTexture(t);
            t = nullptr;
        }
        _layerWidth = w;
        _layerHeight = h;
    }
    if (!_layers[layer]) {
        _layers[layer] = SDL_CreateTexture(_renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_TARGET, w, h);
        if (!_layers[layer]) {
            log("render: no offscreen layers (%s); transitions are drawn plainly", SDL_GetError());
            _layersFailed = true;
            return false;
        }
        SDL_SetTextureBlendMode(_layers[layer], SDL_BLENDMODE_BLEND);
    }
    Command command;
    command.kind = Command::Kind::BEGIN_LAYER;
    command.layer = layer;
    _recording.push_back(command);
    return true;
}

void SdlRenderer::endLayer() {
    Command command;
    command.kind = Command::Kind::END_LAYER;
    _recording.push_back(command);
}

SDL_Texture* SdlRenderer::canvas() {
    if (!_renderer || _canvasFailed) return nullptr;
    const int w = getOutputWidth(), h = getOutputHeight();
    if (w <= 0 || h <= 0) return nullptr;
    if (_canvas && (_canvasWidth != w || _canvasHeight != h)) {
        SDL_DestroyTexture(_canvas);
        _canvas = nullptr;
    }
    if (!_canvas) {
        _canvas = SDL_CreateTexture(_renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_TARGET, w, h);
        if (!_canvas) {
            // Every changed frame is then drawn whole into the window.
            _canvasFailed = true;
            return nullptr;
        }
        SDL_SetTextureBlendMode(_canvas, SDL_BLENDMODE_NONE);
        _canvasWidth = w;
        _canvasHeight = h;
        _canvasCurrent = false; // a new canvas holds nothing yet
    }
    return _canvas;
}

void SdlRenderer::execute(size_t from, size_t to, const int* damage, SDL_Texture* main) {
    const int whole[4] = {0, 0, getOutputWidth(), getOutputHeight()};
    const int* area = damage ? damage : whole;
    if (from == 0) {
        SDL_SetRenderTarget(_renderer, main);
        SDL_SetRenderDrawBlendMode(_renderer, SDL_BLENDMODE_BLEND);
    }
    bool inLayer = false;
    for (size_t i = from; i < to; ++i) {
        const Command& command = _recording[i];
        switch (command.kind) {
        case Command::Kind::CLEAR:
            SDL_SetRenderDrawColor(_renderer, command.color.r, command.color.g, command.color.b,
                                   command.color.a);
            if (damage && !inLayer) {
                // Only the damaged pixels: the rest of the canvas already shows this frame.
                SDL_RenderSetClipRect(_renderer, nullptr);
                SDL_SetRenderDrawBlendMode(_renderer, SDL_BLENDMODE_NONE);
                const SDL_Rect rect{area[0], area[1], area[2], area[3]};
                SDL_RenderFillRect(_renderer, &rect);
                SDL_SetRenderDrawBlendMode(_renderer, SDL_BLENDMODE_BLEND);
            } else {
                SDL_RenderClear(_renderer);
            }
            break;
        case Command::Kind::CLIP: {
            int clip[4];
            intersect(command.clip, inLayer ? whole : area, clip);
            setClipRect(_renderer, clip);
            break;
        }
        case Command::Kind::BEGIN_LAYER:
            SDL_SetRenderTarget(_renderer, _layers[command.layer]);
            inLayer = true;
            break;
        case Command::Kind::END_LAYER:
            SDL_SetRenderTarget(_renderer, main);
            inLayer = false;
            break;
        case Command::Kind::FILL: {
            int visible[4];
            intersect(command.clip, inLayer ? whole : area, visible);
            if (visible[2] <= 0 || visible[3] <= 0) break;
            const RenderPolygon& polygon = command.polygon;
            SDL_Texture* texture = command.texture;
            const int width = command.width, height = command.height;
            if (polygon.source == RenderPolygon::Source::LAYER)
                texture =
                    polygon.layer >= 0 && polygon.layer < kLayerCount ? _layers[polygon.layer] : nullptr;
            if (polygon.source != RenderPolygon::Source::COLOR && (!texture || width <= 0 || height <= 0))
                break;
            // Pictures blended premultiplied take a premultiplied tint; layers and plain colours
            // are blended straight.
            const Color4B& c = polygon.color;
            SDL_Color color{c.r, c.g, c.b, c.a};
            if (texture && _premultiplied && polygon.source != RenderPolygon::Source::LAYER) {
                color.r = static_cast<uint8_t>((c.r * c.a + 127) / 255);
                color.g = static_cast<uint8_t>((c.g * c.a + 127) / 255);
                color.b = static_cast<uint8_t>((c.b * c.a + 127) / 255);
            }
            SDL_Vertex vertices[RenderPolygon::kMaxPoints];
            for (int k = 0; k < polygon.count; ++k) {
                vertices[k].position = SDL_FPoint{polygon.points[k].x, polygon.points[k].y};
                vertices[k].color = color;
                // SDL refuses the whole polygon when a coordinate lies a rounding error outside the
                // picture.
                vertices[k].tex_coord =
                    texture
                        ? SDL_FPoint{std::clamp(polygon.texels[k].x / static_cast<float>(width), 0.0f, 1.0f),
                                     std::clamp(polygon.texels[k].y / static_cast<float>(height), 0.0f, 1.0f)}
                        : SDL_FPoint{0, 0};
            }
            int indices[(RenderPolygon::kMaxPoints - 2) * 3];
            int n = 0;
            for (int k = 1; k + 1 < polygon.count; ++k) {
                indices[n++] = 0;
                indices[n++] = k;
                indices[n++] = k + 1;
            }
            if (SDL_RenderGeometry(_renderer, texture, vertices, polygon.count, indices, n) != 0 &&
                !_geometryFailed) {
                log("render: a polygon was not drawn: %s", SDL_GetError());
                _geometryFailed = true; // once: it would repeat every frame
            }
            break;
        }
        }
    }
}

bool SdlRenderer::changedRect(int* out) const {
    if (_redrawAll || !_partialRedraw || _shownSize[0] != getOutputWidth() ||
        _shownSize[1] != getOutputHeight())
        return false;
    for (const auto* list : {&_recording, &_shown})
        for (const Command& command : *list)
            if (command.kind == Command::Kind::BEGIN_LAYER) return false; // a transition: all of it moves
    // What lies between the frames' common start and common end changed: the pixels its
    // pictures cover, in the old frame and in the new.
    const size_t n = _recording.size(), m = _shown.size();
    size_t prefix = 0;
    while (prefix < n && prefix < m && _recording[prefix] == _shown[prefix])
        ++prefix;
    size_t suffix = 0;
    while (suffix < n - prefix && suffix < m - prefix && _recording[n - 1 - suffix] == _shown[m - 1 - suffix])
        ++suffix;
    out[0] = out[1] = out[2] = out[3] = 0;
    for (size_t i = prefix; i < n - suffix; ++i) {
        if (_recording[i].kind == Command::Kind::CLEAR) return false;
        if (_recording[i].kind == Command::Kind::FILL) unite(out, _recording[i].clip);
    }
    for (size_t i = prefix; i < m - suffix; ++i) {
        if (_shown[i].kind == Command::Kind::CLEAR) return false;
        if (_shown[i].kind == Command::Kind::FILL) unite(out, _shown[i].clip);
    }
    return true;
}

void SdlRenderer::evictUnused() {
    auto evict = [this](auto& map, uint64_t keep) {
        for (auto it = map.begin(); it != map.end();) {
            if (_frame - it->second.lastUsed > keep) {
                SDL_DestroyTexture(it->second.texture);
                it = map.erase(it);
            } else {
                ++it;
            }
        }
    };
    evict(_textures, kKeepFrames);
    evict(_images, TextCache::kKeepFrames);
}

void SdlRenderer::releaseUnusedTextures() {
    // Kept: what the frame on screen draws (a partial redraw draws from it again), and pictures
    // the texture cache still holds (they may well be drawn again soon).
    for (auto it = _textures.begin(); it != _textures.end();) {
        const Texture2D* alive = TextureCache::getInstance()->getTextureForKey(it->second.path);
        const bool held = alive == it->first && alive->getSerial() == it->second.original;
        if (it->second.lastUsed + 1 < _frame && !held) { // not drawn by the frame that ended last
            SDL_DestroyTexture(it->second.texture);
            it = _textures.erase(it);
        } else {
            ++it;
        }
    }
    // The transition's layers, once the frame on screen is no transition.
    bool layered = false;
    for (const Command& command : _shown)
        layered = layered || command.kind == Command::Kind::BEGIN_LAYER;
    if (!layered)
        for (SDL_Texture*& layer : _layers) {
            if (layer) SDL_DestroyTexture(layer);
            layer = nullptr;
        }
    for (auto it = _images.begin(); it != _images.end();) {
        if (it->second.lastUsed + 1 < _frame) {
            SDL_DestroyTexture(it->second.texture);
            it = _images.erase(it);
        } else {
            ++it;
        }
    }
}

size_t SdlRenderer::getCachedTextureBytes() const {
    size_t bytes = 0;
    const auto add = [&bytes](const auto& map) {
        for (const auto& entry : map)
            bytes += static_cast<size_t>(entry.second.texelsWide) *
                     static_cast<size_t>(entry.second.texelsHigh) * 4;
    };
    add(_textures);
    add(_images);
    return bytes;
}

void SdlRenderer::onEndFrame() {
    ++_frame;
    _lastPresented = false;
    if (!_renderer) return;
    const bool same = !_redrawAll && _executed == 0 && _shownSize[0] == getOutputWidth() &&
                      _shownSize[1] == getOutputHeight() && _recording == _shown;
    if (same) {
        // The screen already shows this frame.
        ++_skippedFrames;
        evictUnused();
        return;
    }
    // A small change is redrawn in the canvas (the frame on screen kept between frames) and the
    // canvas shown; a frame that changes most of the screen is drawn whole straight into the
    // window (the canvas then no longer holds it, and is drawn whole at the next small change).
    const int whole[4] = {0, 0, getOutputWidth(), getOutputHeight()};
    int damage[4];
    bool small = _executed == 0 && changedRect(damage);
    if (small) {
        // A little around it: smooth sampling reads a pixel past a picture's edge.
        const int grown[4] = {damage[0] - 2, damage[1] - 2, damage[2] + 4, damage[3] + 4};
        intersect(grown, whole, damage);
        small = static_cast<double>(damage[2]) * damage[3] < 0.6 * whole[2] * whole[3];
    }
    SDL_Texture* target = _executed > 0 ? _executedInto : small ? canvas() : nullptr;
    if (_executed == 0 && small && target && _canvasCurrent) {
        execute(0, _recording.size(), damage, target);
        std::copy(damage, damage + 4, _lastRedrawnPixels);
    } else {
        execute(_executed, _recording.size(), nullptr, target);
        std::copy(whole, whole + 4, _lastRedrawnPixels);
    }
    _lastRedrawn = Rect(static_cast<float>(_lastRedrawnPixels[0]), static_cast<float>(_lastRedrawnPixels[1]),
                        static_cast<float>(_lastRedrawnPixels[2]), static_cast<float>(_lastRedrawnPixels[3]));
    _canvasCurrent = target != nullptr && target == _canvas;
    if (_canvasCurrent) {
        SDL_SetRenderTarget(_renderer, nullptr);
        SDL_RenderSetClipRect(_renderer, nullptr);
        SDL_RenderCopy(_renderer, target, nullptr, nullptr);
    }
    SDL_RenderPresent(_renderer);
    _lastPresented = true;
    ++_presentedFrames;
    _redrawAll = false;
    _shownSize[0] = getOutputWidth();
    _shownSize[1] = getOutputHeight();
    _shown.swap(_recording);
    _recording.clear();
    _executed = 0;
    evictUnused();
}

float SdlRenderer::magnification(const RenderPolygon& polygon) {
    // The least stretch of the map from texels to output pixels (its smaller singular value):
    // a picture zoomed in is stretched both ways, a nine-slice's middle only one way.
    if (polygon.count < 3) return 0;
    const Vec2 t0 = polygon.texels[0], p0 = polygon.points[0];
    for (int k = 2; k < polygon.count; ++k) {
        const float t1x = polygon.texels[1].x - t0.x, t1y = polygon.texels[1].y - t0.y;
        const float t2x = polygon.texels[k].x - t0.x, t2y = polygon.texels[k].y - t0.y;
        const float det = t1x * t2y - t2x * t1y;
        if (std::fabs(det) < 1e-3f) continue; // these corners are in a line
        const float p1x = polygon.points[1].x - p0.x, p1y = polygon.points[1].y - p0.y;
        const float p2x = polygon.points[k].x - p0.x, p2y = polygon.points[k].y - p0.y;
        // A = P T⁻¹, with T⁻¹ = [t2y −t2x; −t1y t1x] / det.
        const float a = (p1x * t2y - p2x * t1y) / det, b = (p2x * t1x - p1x * t2x) / det;
        const float c = (p1y * t2y - p2y * t1y) / det, d = (p2y * t1x - p1y * t2x) / det;
        const float sum = a * a + b * b + c * c + d * d, area = a * d - b * c;
        const float spread = std::sqrt(std::max(0.0f, sum * sum - 4 * area * area));
        return std::sqrt(std::max(0.0f, (sum - spread) / 2));
    }
    return 0;
}

float SdlRenderer::pictureScale() const {
    // Nearest sampling keeps every pixel of a picture: shrinking it would blur what it means to show.
    if (!_shrinkToOutput || !isSmoothSampling()) return 1;
    const float scale = getScale();
    return scale > 0 && scale < 1 ? scale : 1;
}

SDL_Texture* SdlRenderer::makeTexture(int width, int height, const std::string& what) {
    SDL_Texture* texture =
        SDL_CreateTexture(_renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, width, height);
    if (!texture) {
        log("render: cannot make a texture of %s (%d x %d): %s", what.c_str(), width, height, SDL_GetError());
        return nullptr;
    }
    // write() converts the pixels to what the renderer blends.
    SDL_SetTextureBlendMode(texture, _premultiplied ? static_cast<SDL_BlendMode>(_premultipliedBlend)
                                                    : SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(texture, isSmoothSampling() ? SDL_ScaleModeLinear : SDL_ScaleModeNearest);
    return texture;
}

void SdlRenderer::write(SDL_Texture* texture, const uint8_t* rgba, int width, int y, int rows,
                        bool premultipliedPixels) {
    const SDL_Rect strip{0, y, width, rows};
    const size_t bytes = static_cast<size_t>(width) * static_cast<size_t>(rows) * 4;
    if (_premultiplied == premultipliedPixels) {
        SDL_UpdateTexture(texture, &strip, rgba, width * 4);
    } else {
        const std::vector<uint8_t> pixels =
            _premultiplied ? premultiplied(rgba, bytes) : unpremultiplied(rgba, bytes);
        SDL_UpdateTexture(texture, &strip, pixels.data(), width * 4);
    }
}

SDL_Texture* SdlRenderer::upload(const uint8_t* rgba, int width, int height, const std::string& what,
                                 bool premultipliedPixels) {
    SDL_Texture* texture = makeTexture(width, height, what);
    if (texture) write(texture, rgba, width, 0, height, premultipliedPixels);
    return texture;
}

SDL_Texture* SdlRenderer::textureFor(const RenderPolygon& polygon, int& width, int& height, uint64_t& serial,
                                     const int*& shown) {
    shown = nullptr;
    switch (polygon.source) {
    case RenderPolygon::Source::COLOR:
        return nullptr;
    case RenderPolygon::Source::TEXTURE: {
        const Texture2D* texture = polygon.texture;
        if (!texture) return nullptr;
        Cached& cached = _textures[texture];
        // The address may belong to a texture that replaced a freed one: its serial tells. A
        // texture shrunk for a smaller output is made again for a larger one, or when it is
        // shown much larger than it was made for (not for the few percent of a pop-in).
        bool remake = !cached.texture || cached.original != texture->getSerial();
        // Made at the largest of the output's scale and this polygon's: a picture shown larger
        // than the design (a zoom) keeps the pixels it is shown with. A full-size one need not look.
        const float drawnAt = remake || cached.madeAt < 1 ? magnification(polygon) : 0;
        const float scale = std::min(1.0f, std::max(pictureScale(), drawnAt));
        if (!remake && cached.madeAt < 1 &&
            (drawnAt > cached.madeAt * kRemakeAbove || pictureScale() > cached.madeAt * 1.001f)) {
            // Its pixels were freed: drawn as it is until a worker has read them again (a
            // window dragged larger does not wait for every picture's file), unless that
            // cannot be done on a worker.
            remake = texture->arePixelsAtHand() ||
                     !(texture->isDecodePending() || TextureCache::getInstance()->decodeAgainAhead(texture));
        }
        if (remake) {
            const UploadTimer timer(_uploadSeconds);
            if (cached.texture) SDL_DestroyTexture(cached.texture);
            cached.texture = nullptr;
            const PixelBuffer& pixels = texture->getPixels();
            if (pixels.size() != static_cast<size_t>(texture->getPixelsWide()) *
                                     static_cast<size_t>(texture->getPixelsHigh()) * 4) {
                _textures.erase(texture);
                return nullptr;
            }
            cached.path = texture->getPath();
            cached.width = texture->getPixelsWide();
            cached.height = texture->getPixelsHigh();
            cached.original = texture->getSerial();
            cached.madeAt = scale;
            cached.texelsWide = PictureScaler::scaledLength(cached.width, scale);
            cached.texelsHigh = PictureScaler::scaledLength(cached.height, scale);
            shownTexels(pixels.data(), cached.width, cached.height, cached.shown);
            cached.serial = ++_uploads;
            cached.texture = makeTexture(cached.texelsWide, cached.texelsHigh, cached.path);
            if (cached.texture) {
                SDL_Texture* target = cached.texture;
                const int texels = cached.texelsWide;
                const PictureScaler::Emit put = [this, target, texels](const uint8_t* rows, int y, int n) {
                    write(target, rows, texels, y, n, true);
                };
                // The source rows, as they come, to the texture: as they are, or shrunk.
                std::unique_ptr<PictureScaler> scaler;
                if (texels != cached.width || cached.texelsHigh != cached.height)
                    scaler = std::make_unique<PictureScaler>(cached.width, cached.height, texels,
                                                             cached.texelsHigh);
                const auto take = [&](const uint8_t* rows, int y, int n) {
                    if (scaler)
                        scaler->feed(rows, n, put);
                    else
                        put(rows, y, n);
                };
                // One copy of a picture: the texture's from now on (read from the file again if
                // this one is dropped and the picture is wanted again). The pixels go over in
                // strips, each freed once copied, so a large sheet is not held twice while it
                // uploads (a software GL keeps its textures in memory too).
                if (!_releaseUploaded || !texture->movePixels(kUploadRows, take))
                    take(pixels.data(), 0, cached.height);
            }
        }
        cached.lastUsed = _frame;
        width = cached.width;
        height = cached.height;
        serial = cached.serial;
        shown = cached.shown;
        return cached.texture;
    }
    case RenderPolygon::Source::IMAGE: {
        const Image* image = polygon.image;
        if (!image || image->isEmpty()) return nullptr;
        Cached& cached = _images[image->getSerial()];
        if (!cached.texture) {
            const UploadTimer timer(_uploadSeconds);
            cached.width = image->getWidth();
            cached.height = image->getHeight();
            cached.texelsWide = cached.width;
            cached.texelsHigh = cached.height;
            cached.texture =
                upload(image->getPixels().data(), cached.width, cached.height, "a line of text", false);
            cached.serial = ++_uploads;
        }
        cached.lastUsed = _frame;
        width = cached.width;
        height = cached.height;
        serial = cached.serial;
        return cached.texture;
    }
    case RenderPolygon::Source::LAYER:
        if (polygon.layer < 0 || polygon.layer >= kLayerCount) return nullptr;
        width = _layerWidth;
        height = _layerHeight;
        serial = 0;
        return _layers[polygon.layer];
    }
    return nullptr;
}

void SdlRenderer::fillPolygon(const RenderPolygon& polygon) {
    if (!_renderer || polygon.count < 3 || polygon.color.a == 0) return;
    Command command;
    command.kind = Command::Kind::FILL;
    const int* shown = nullptr;
    if (polygon.source != RenderPolygon::Source::COLOR) {
        command.texture = textureFor(polygon, command.width, command.height, command.serial, shown);
        if (!command.texture || command.width <= 0 || command.height <= 0) return;
    }
    command.polygon = polygon;
    // The pixels it can touch: its corners' box inside the clip (for layers: the whole layer).
    float x0 = polygon.points[0].x, x1 = x0, y0 = polygon.points[0].y, y1 = y0;
    float u0 = polygon.texels[0].x, u1 = u0, v0 = polygon.texels[0].y, v1 = v0;
    for (int i = 1; i < polygon.count; ++i) {
        x0 = std::min(x0, polygon.points[i].x);
        x1 = std::max(x1, polygon.points[i].x);
        y0 = std::min(y0, polygon.points[i].y);
        y1 = std::max(y1, polygon.points[i].y);
        u0 = std::min(u0, polygon.texels[i].x);
        u1 = std::max(u1, polygon.texels[i].x);
        v0 = std::min(v0, polygon.texels[i].y);
        v1 = std::max(v1, polygon.texels[i].y);
    }
    if (shown) {
        // Only where the picture has some alpha: its texels' box mapped to the target, a texel
        // wider each way for smooth sampling, which blends a texel into its neighbours.
        const float su0 = std::max(u0, static_cast<float>(shown[0] - 1));
        const float sv0 = std::max(v0, static_cast<float>(shown[1] - 1));
        const float su1 = std::min(u1, static_cast<float>(shown[2] + 1));
        const float sv1 = std::min(v1, static_cast<float>(shown[3] + 1));
        if (su1 <= su0 || sv1 <= sv0) return; // nothing of it shows
        const Vec2 p0 = polygon.points[0], t0 = polygon.texels[0];
        const Vec2 dp1 = polygon.points[1] - p0, dp2 = polygon.points[2] - p0;
        const Vec2 dt1 = polygon.texels[1] - t0, dt2 = polygon.texels[2] - t0;
        const float det = dt1.x * dt2.y - dt2.x * dt1.y;
        if (std::fabs(det) > 1e-6f) {
            // texel -> pixel: p0 + M (t - t0), M = [dp1 dp2] [dt1 dt2]^-1
            const float i00 = dt2.y / det, i01 = -dt2.x / det, i10 = -dt1.y / det, i11 = dt1.x / det;
            const float m00 = dp1.x * i00 + dp2.x * i10, m01 = dp1.x * i01 + dp2.x * i11;
            const float m10 = dp1.y * i00 + dp2.y * i10, m11 = dp1.y * i01 + dp2.y * i11;
            float bx0 = 1e30f, by0 = 1e30f, bx1 = -1e30f, by1 = -1e30f;
            for (const Vec2& t : {Vec2(su0, sv0), Vec2(su1, sv0), Vec2(su0, sv1), Vec2(su1, sv1)}) {
                const float x = p0.x + m00 * (t.x - t0.x) + m01 * (t.y - t0.y);
                const float y = p0.y + m10 * (t.x - t0.x) + m11 * (t.y - t0.y);
                bx0 = std::min(bx0, x);
                bx1 = std::max(bx1, x);
                by0 = std::min(by0, y);
                by1 = std::max(by1, y);
            }
            x0 = std::max(x0, bx0);
            x1 = std::min(x1, bx1);
            y0 = std::max(y0, by0);
            y1 = std::min(y1, by1);
        }
    }
    const int box[4] = {static_cast<int>(std::floor(x0)) - 2, static_cast<int>(std::floor(y0)) - 2,
                        static_cast<int>(std::ceil(x1 - x0)) + 5, static_cast<int>(std::ceil(y1 - y0)) + 5};
    intersect(box, _clip, command.clip);
    _recording.push_back(command);
}

Image SdlRenderer::readPixels() {
    const int w = getOutputWidth(), h = getOutputHeight();
    if (!_renderer || w <= 0 || h <= 0) return Image();
    // What is recorded so far is drawn now, whole, into the canvas (where it can be read while
    // the window shows the frame before); the rest of the frame follows at its end.
    if (_executed == 0) _executedInto = canvas();
    execute(_executed, _recording.size(), nullptr, _executedInto);
    _executed = _recording.size();
    std::vector<uint8_t> pixels(static_cast<size_t>(w) * h * 4);
    if (SDL_RenderReadPixels(_renderer, nullptr, SDL_PIXELFORMAT_RGBA32, pixels.data(), w * 4) != 0) {
        log("render: cannot read the frame back: %s", SDL_GetError());
        return Image();
    }
    for (size_t i = 3; i < pixels.size(); i += 4)
        pixels[i] = 255; // the window is opaque
    return Image(w, h, std::move(pixels));
}

} // namespace ht
