/*
 * Draws polygons through an SDL_Renderer, with their pictures cached as SDL textures between
 * frames. onBeginFrame binds the window and takes its size; onEndFrame drops idle textures and
 * presents. In between, fillPolygon asks textureFor for a texture, which calls upload when the
 * cache has no match. The constructor's probe settles _premultiplied, and both upload and the tint
 * in fillPolygon must follow it, or colours come out wrong. beginLayer sends drawing into a target
 * texture until endLayer, and a later polygon can use that layer as its picture.
 */
#include "engine/render/SdlRenderer.h"

#include "engine/base/Log.h"
#include "engine/base/Macros.h"
#include "engine/resource/Texture2D.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace ht {

namespace {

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

// The textures belong to the SDL_Renderer, and destroying that frees them too, so this has to run
// while the renderer still exists.
SdlRenderer::~SdlRenderer() {
    for (auto& entry : _textures)
        SDL_DestroyTexture(entry.second.texture);
    for (auto& entry : _images)
        SDL_DestroyTexture(entry.second.texture);
    for (SDL_Texture* layer : _layers)
        if (layer) SDL_DestroyTexture(layer);
}

void SdlRenderer::onBeginFrame() {
    int w = 0, h = 0;
    if (_renderer) {
        // The window is bound before the size is asked for, since SDL reports the size of the
        // bound target. Without a renderer the size becomes 0 x 0, which makes beginLayer and
        // readPixels give up early.
        SDL_SetRenderTarget(_renderer, nullptr);
        SDL_GetRendererOutputSize(_renderer, &w, &h);
        // Polygons without a texture are blended with this draw mode; textured ones use the mode
        // set on their texture.
        SDL_SetRenderDrawBlendMode(_renderer, SDL_BLENDMODE_BLEND);
    }
    setOutputSize(w, h);
}

void SdlRenderer::clearTarget(const Color4B& color) {
    if (!_renderer) return;
    SDL_SetRenderDrawColor(_renderer, color.r, color.g, color.b, color.a);
    SDL_RenderClear(_renderer);
}

void SdlRenderer::setClip(const Rect& pixels) {
    if (!_renderer) return;
    // Pixels whose centres lie inside, as the software renderer draws.
    auto first = [](float edge) { return static_cast<int>(std::ceil(edge - 0.5f)); };
    // Pixel n has its centre at n + 0.5, so an edge at 10.5 starts with pixel 10 and one at 10.6
    // with pixel 11. Both ends use the same rule, so rectangles that touch share no pixel.
    const int x0 = std::max(0, first(pixels.getMinX()));
    const int y0 = std::max(0, first(pixels.getMinY()));
    const int x1 = std::min(getOutputWidth(), first(pixels.getMaxX()));
    const int y1 = std::min(getOutputHeight(), first(pixels.getMaxY()));
    SDL_Rect rect{x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
    // SDL may take an empty rectangle as clipping turned off, which would let everything through.
    // This one lies outside the target.
    if (rect.w == 0 || rect.h == 0) rect = SDL_Rect{-1, -1, 1, 1}; // nothing, but still a clip
    SDL_RenderSetClipRect(_renderer, &rect);
}

// On true the layer stays bound until endLayer. It is not cleared here, so it still holds what was
// last drawn into it. A failure of SDL sets _layersFailed, after which each call returns false at
// once and the log is not repeated.
bool SdlRenderer::beginLayer(int layer) {
    if (!_renderer || _layersFailed || layer < 0 || layer >= kLayerCount) return false;
    const int w = getOutputWidth(), h = getOutputHeight();
    if (w <= 0 || h <= 0) return false;
    // A new output size drops all the layers together, because _layerWidth and _layerHeight are
    // shared and textureFor hands them out as the size of whichever layer is asked for.
    if (_layerWidth != w || _layerHeight != h) {
        // Taken by reference so that the null lands in the array; otherwise the check below would
        // find a destroyed texture.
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
        // Layers are blended straight even where pictures are premultiplied, which is why
        // fillPolygon leaves their tint unmultiplied.
        SDL_SetTextureBlendMode(_layers[layer], SDL_BLENDMODE_BLEND);
    }
    if (SDL_SetRenderTarget(_renderer, _layers[layer]) != 0) {
        log("render: cannot draw into an offscreen layer (%s); transitions are drawn plainly",
            SDL_GetError());
        _layersFailed = true;
        return false;
    }
    return true;
}

void SdlRenderer::endLayer() {
    if (_renderer) SDL_SetRenderTarget(_renderer, nullptr);
}

void SdlRenderer::onEndFrame() {
    ++_frame;
    auto evict = [this](auto& map, uint64_t keep) {
        for (auto it = map.begin(); it != map.end();) {
            // lastUsed was stamped before the count went up. With keep = 600, a picture last drawn
            // at count 10 is still there when the count is 610 and goes when it reaches 611.
            if (_frame - it->second.lastUsed > keep) {
                SDL_DestroyTexture(it->second.texture);
                it = map.erase(it);
            } else {
                ++it;
            }
        }
    };
    evict(_textures, kKeepFrames);
    // Text pictures follow the text cache's own span, not the longer or shorter one of textures.
    evict(_images, TextCache::kKeepFrames);
    if (_renderer) SDL_RenderPresent(_renderer);
}

// The pixels are converted only when their form differs from the one the renderer blends, and the
// blend mode is set to match. Returns null, after logging, when SDL cannot make the texture.
SDL_Texture* SdlRenderer::upload(const uint8_t* rgba, int width, int height, const std::string& what,
                                 bool premultipliedPixels) {
    SDL_Texture* texture =
        SDL_CreateTexture(_renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, width, height);
    if (!texture) {
        log("render: cannot make a texture of %s (%d x %d): %s", what.c_str(), width, height, SDL_GetError());
        return nullptr;
    }
    const size_t bytes = static_cast<size_t>(width) * static_cast<size_t>(height) * 4;
    if (_premultiplied) {
        if (premultipliedPixels) {
            SDL_UpdateTexture(texture, nullptr, rgba, width * 4);
        } else {
            // SDL_UpdateTexture copies the pixels, so the converted buffer may go at the end of
            // the block.
            const std::vector<uint8_t> pixels = premultiplied(rgba, bytes);
            SDL_UpdateTexture(texture, nullptr, pixels.data(), width * 4);
        }
        SDL_SetTextureBlendMode(texture, static_cast<SDL_BlendMode>(_premultipliedBlend));
    } else {
        if (premultipliedPixels) {
            const std::vector<uint8_t> pixels = unpremultiplied(rgba, bytes);
            SDL_UpdateTexture(texture, nullptr, pixels.data(), width * 4);
        } else {
            SDL_UpdateTexture(texture, nullptr, rgba, width * 4);
        }
        SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    }
    // The filter is chosen once here; a cached texture keeps it until it is uploaded again.
    SDL_SetTextureScaleMode(texture, isSmoothSampling() ? SDL_ScaleModeLinear : SDL_ScaleModeNearest);
    return texture;
}

// Width and height are written only on the paths that reach a picture, so the caller starts them
// at 0. The texture stays owned by the cache or the layer array.
SDL_Texture* SdlRenderer::textureFor(const RenderPolygon& polygon, int& width, int& height) {
    switch (polygon.source) {
    case RenderPolygon::Source::COLOR:
        return nullptr;
    case RenderPolygon::Source::TEXTURE: {
        const Texture2D* texture = polygon.texture;
        if (!texture) return nullptr;
        const PixelBuffer& pixels = texture->getPixels();
        // upload reads width * height * 4 bytes, so a buffer of another size is refused: 64 x 32
        // needs exactly 8192.
        if (pixels.size() !=
            static_cast<size_t>(texture->getPixelsWide()) * static_cast<size_t>(texture->getPixelsHigh()) * 4)
            return nullptr;
        // A missing key creates an empty entry, whose null texture leads into the upload below.
        // The same happens after a failed upload, so the next use tries again.
        Cached& cached = _textures[texture];
        // The address may belong to a texture that replaced a freed one: compare what it shows.
        if (!cached.texture || cached.original != pixels.data() || cached.path != texture->getPath() ||
            cached.width != texture->getPixelsWide() || cached.height != texture->getPixelsHigh()) {
            if (cached.texture) SDL_DestroyTexture(cached.texture);
            cached.path = texture->getPath();
            cached.width = texture->getPixelsWide();
            cached.height = texture->getPixelsHigh();
            cached.original = pixels.data();
            cached.texture = upload(pixels.data(), cached.width, cached.height, cached.path, true);
        }
        // Stamping each use is what keeps the entry from being evicted in onEndFrame.
        cached.lastUsed = _frame;
        width = cached.width;
        height = cached.height;
        return cached.texture;
    }
    case RenderPolygon::Source::IMAGE: {
        const Image* image = polygon.image;
        if (!image || image->isEmpty()) return nullptr;
        // The serial identifies the image, so its contents are not compared as they are for
        // textures.
        Cached& cached = _images[image->getSerial()];
        if (!cached.texture) {
            cached.width = image->getWidth();
            cached.height = image->getHeight();
            cached.texture =
                upload(image->getPixels().data(), cached.width, cached.height, "a line of text", false);
        }
        cached.lastUsed = _frame;
        width = cached.width;
        height = cached.height;
        return cached.texture;
    }
    case RenderPolygon::Source::LAYER:
        if (polygon.layer < 0 || polygon.layer >= kLayerCount) return nullptr;
        width = _layerWidth;
        height = _layerHeight;
        // Null while the layer has not been begun at the current size; fillPolygon then draws
        // nothing.
        return _layers[polygon.layer];
    }
    return nullptr;
}

void SdlRenderer::fillPolygon(const RenderPolygon& polygon) {
    if (!_renderer || polygon.count < 3 || polygon.color.a == 0) return;
    int width = 0, height = 0;
    SDL_Texture* texture = nullptr;
    if (polygon.source != RenderPolygon::Source::COLOR) {
        texture = textureFor(polygon, width, height);
        if (!texture || width <= 0 || height <= 0) return;
    }
    // Pictures blended premultiplied take a premultiplied tint; layers and plain colours are
    // blended straight.
    const Color4B& c = polygon.color;
    SDL_Color color{c.r, c.g, c.b, c.a};
    // SDL multiplies each texel by the vertex colour, so the tint needs its alpha in its colours
    // for the product to stay premultiplied. Green 128 at alpha 128 becomes (16384 + 127) / 255 =
    // 64.
    if (texture && _premultiplied && polygon.source != RenderPolygon::Source::LAYER) {
        color.r = static_cast<uint8_t>((c.r * c.a + 127) / 255);
        color.g = static_cast<uint8_t>((c.g * c.a + 127) / 255);
        color.b = static_cast<uint8_t>((c.b * c.a + 127) / 255);
    }
    // Fixed arrays: the polygon's count must not exceed kMaxPoints.
    SDL_Vertex vertices[RenderPolygon::kMaxPoints];
    for (int i = 0; i < polygon.count; ++i) {
        vertices[i].position = SDL_FPoint{polygon.points[i].x, polygon.points[i].y};
        vertices[i].color = color;
        // SDL refuses the whole polygon when a coordinate lies a rounding error outside the picture.
        vertices[i].tex_coord =
            texture ? SDL_FPoint{std::clamp(polygon.texels[i].x / static_cast<float>(width), 0.0f, 1.0f),
                                 std::clamp(polygon.texels[i].y / static_cast<float>(height), 0.0f, 1.0f)}
                    : SDL_FPoint{0, 0};
    }
    int indices[(RenderPolygon::kMaxPoints - 2) * 3];
    int n = 0;
    // A fan around point 0, which covers the shape only if it is convex. Five points give (0,1,2),
    // (0,2,3), (0,3,4): nine indices, or (5 - 2) * 3.
    for (int i = 1; i + 1 < polygon.count; ++i) {
        indices[n++] = 0;
        indices[n++] = i;
        indices[n++] = i + 1;
    }
    if (SDL_RenderGeometry(_renderer, texture, vertices, polygon.count, indices, n) != 0 &&
        !_geometryFailed) {
        log("render: a polygon was not drawn: %s", SDL_GetError());
        _geometryFailed = true; // once: it would repeat every frame
    }
}

Image SdlRenderer::readPixels() const {
    const int w = getOutputWidth(), h = getOutputHeight();
    if (!_renderer || w <= 0 || h <= 0) return Image();
    std::vector<uint8_t> pixels(static_cast<size_t>(w) * h * 4);
    // SDL reads whichever target is bound, so a layer must have been ended first.
    if (SDL_RenderReadPixels(_renderer, nullptr, SDL_PIXELFORMAT_RGBA32, pixels.data(), w * 4) != 0) {
        log("render: cannot read the frame back: %s", SDL_GetError());
        return Image();
    }
    for (size_t i = 3; i < pixels.size(); i += 4)
        pixels[i] = 255; // the window is opaque
    return Image(w, h, std::move(pixels));
}

} // namespace ht
