// The tree walk and the look of every kind of node.
//
// [SECTION] helpers      polygon clipping, colours, picture mappings
// [SECTION] geometry     design resolution, output size, the show-all view
// [SECTION] frames       begin / draw / end, the clip stack
// [SECTION] walk         draw order, transforms, clipping scroll views
// [SECTION] nodes        sprites, colour layers, nine-slice sprites, progress bars, labels
// [SECTION] transitions  fade, tiled fade, cross-fade, page turn
// [SECTION] emitting     local polygons to target pixels and texels

#include "engine/render/Renderer.h"

#include "engine/director/Director.h"
#include "engine/director/TransitionCrossFade.h"
#include "engine/director/TransitionFade.h"
#include "engine/director/TransitionFadeTR.h"
#include "engine/director/TransitionPageTurn.h"
#include "engine/director/TransitionScene.h"
#include "engine/resource/Texture2D.h"
#include "engine/scene/Label.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/ProgressTimer.h"
#include "engine/scene/Scale9Sprite.h"
#include "engine/scene/Scene.h"
#include "engine/scene/ScrollView.h"
#include "engine/scene/Sprite.h"

#include <algorithm>
#include <cmath>

namespace ht {

// [SECTION] helpers -------------------------------------------------------------------------

namespace {

/// Keeps the part of a convex polygon where dot(normal, p) >= offset.
std::vector<Vec2> clipHalfPlane(const std::vector<Vec2>& polygon, const Vec2& normal, float offset) {
    std::vector<Vec2> out;
    const size_t n = polygon.size();
    if (n == 0) return out;
    out.reserve(n + 2);
    auto side = [&](const Vec2& p) { return normal.x * p.x + normal.y * p.y - offset; };
    for (size_t i = 0; i < n; ++i) {
        const Vec2& a = polygon[i];
        const Vec2& b = polygon[(i + 1) % n];
        const float sa = side(a);
        const float sb = side(b);
        if (sa >= 0) out.push_back(a);
        if ((sa >= 0) != (sb >= 0)) {
            const float t = sa / (sa - sb);
            out.push_back(a + (b - a) * t);
        }
    }
    return out;
}

std::vector<Vec2> clipToRect(std::vector<Vec2> polygon, const Rect& r) {
    polygon = clipHalfPlane(polygon, Vec2(1, 0), r.getMinX());
    polygon = clipHalfPlane(polygon, Vec2(-1, 0), -r.getMaxX());
    polygon = clipHalfPlane(polygon, Vec2(0, 1), r.getMinY());
    polygon = clipHalfPlane(polygon, Vec2(0, -1), -r.getMaxY());
    return polygon;
}

std::vector<Vec2> rectPoints(const Rect& r) {
    return {Vec2(r.getMinX(), r.getMinY()), Vec2(r.getMaxX(), r.getMinY()), Vec2(r.getMaxX(), r.getMaxY()),
            Vec2(r.getMinX(), r.getMaxY())};
}

uint8_t mul8(int a, int b) {
    return static_cast<uint8_t>((a * b + 127) / 255);
}

/// A node's tint: its displayed colour with its displayed opacity.
Color4B tintOf(const Node* node) {
    return Color4B(node->getDisplayedColor(), node->getDisplayedOpacity());
}

Color4B multiply(const Color4B& a, const Color4B& b) {
    return Color4B(mul8(a.r, b.r), mul8(a.g, b.g), mul8(a.b, b.b), mul8(a.a, b.a));
}

/// How a picture (a sheet frame or a rectangle of an image) lies in its texture.
struct Picture {
    Rect rect;            ///< texels: top-left corner, y down; size as displayed
    bool rotated = false; ///< stored turned 90° clockwise (see SpriteFrame)

    /// Displayed picture pixels (u right, v down) to texels.
    AffineTransform displayedToTexel() const {
        const float ox = rect.origin.x;
        const float oy = rect.origin.y;
        if (!rotated) return AffineTransform(1, 0, 0, 1, ox, oy);
        // (u, v) -> (ox + H - v, oy + u)
        return AffineTransform(0, 1, -1, 0, ox + rect.size.height, oy);
    }
    /// The texels the picture occupies in the texture.
    Rect texelBounds() const {
        if (!rotated) return rect;
        return Rect(rect.origin.x, rect.origin.y, rect.size.height, rect.size.width);
    }
};

/// A sprite's local points to its picture's displayed pixels: the trimmed picture sits at
/// `offset` (bottom-left, y up) inside the content; flips mirror it in place.
AffineTransform spriteLocalToDisplayed(const Vec2& offset, const Size& size, bool flipX, bool flipY) {
    const float a = flipX ? -1.0f : 1.0f;
    const float tx = flipX ? size.width + offset.x : -offset.x;
    const float d = flipY ? 1.0f : -1.0f;
    const float ty = flipY ? -offset.y : size.height + offset.y;
    return AffineTransform(a, 0, 0, d, tx, ty);
}

bool drawable(const Texture2D* texture) {
    // A picture whose pixels went to a GPU texture still draws (from there).
    return texture && texture->isDrawable();
}

} // namespace

// [SECTION] geometry ------------------------------------------------------------------------

Renderer::Renderer() = default;

Renderer::~Renderer() = default;

void Renderer::setDesignSize(const Size& size) {
    _designSize = size;
}

Size Renderer::getDesignSize() const {
    if (_designSize.width > 0 && _designSize.height > 0) return _designSize;
    const Size win = Director::getInstance()->getWinSize();
    if (win.width > 0 && win.height > 0) return win;
    return Size(640, 1136);
}

void Renderer::setOutputSize(int width, int height) {
    _outputWidth = std::max(0, width);
    _outputHeight = std::max(0, height);
}

float Renderer::getScale() const {
    const Size design = getDesignSize();
    if (_outputWidth <= 0 || _outputHeight <= 0) return 1.0f;
    return std::min(static_cast<float>(_outputWidth) / design.width,
                    static_cast<float>(_outputHeight) / design.height);
}

Rect Renderer::getViewport() const {
    const Size design = getDesignSize();
    const float s = getScale();
    const float w = design.width * s;
    const float h = design.height * s;
    return Rect((static_cast<float>(_outputWidth) - w) / 2, (static_cast<float>(_outputHeight) - h) / 2, w,
                h);
}

Vec2 Renderer::designToPixel(const Vec2& point) const {
    const Rect vp = getViewport();
    const float s = getScale();
    return Vec2(vp.origin.x + point.x * s, vp.origin.y + vp.size.height - point.y * s);
}

Vec2 Renderer::pixelToDesign(const Vec2& pixel) const {
    const Rect vp = getViewport();
    const float s = getScale();
    return Vec2((pixel.x - vp.origin.x) / s, (vp.origin.y + vp.size.height - pixel.y) / s);
}

// [SECTION] frames --------------------------------------------------------------------------

void Renderer::beginFrame() {
    _stats = Stats();
    onBeginFrame();
    const Rect vp = getViewport();
    const float s = getScale();
    _view = AffineTransform(s, 0, 0, -s, vp.origin.x, vp.origin.y + vp.size.height);
    _clips.clear();
    _layerDepth = 0;
    _inFrame = true;
    setClip(Rect(0, 0, static_cast<float>(_outputWidth), static_cast<float>(_outputHeight)));
    clearTarget(Color4B::BLACK);
    // Nothing of the game reaches the letterbox margins.
    pushClip(vp);
}

void Renderer::drawScene(Scene* scene) {
    if (!_inFrame || !scene) return;
    if (auto* transition = dynamic_cast<TransitionScene*>(scene)) {
        drawTransition(transition);
        return;
    }
    drawSceneTree(scene);
}

void Renderer::drawNode(Node* root) {
    if (!_inFrame || !root) return;
    const Node* parent = root->getParent();
    visit(root, parent ? parent->getNodeToWorldTransform() : AffineTransform::IDENTITY);
}

void Renderer::endFrame() {
    if (!_inFrame) return;
    _inFrame = false;
    _clips.clear();
    _textCache.endFrame();
    onEndFrame();
}

void Renderer::renderFrame(Scene* scene) {
    beginFrame();
    drawScene(scene);
    endFrame();
}

void Renderer::pushClip(const Rect& pixels) {
    Rect clip = pixels;
    if (!_clips.empty()) {
        const Rect& top = _clips.back();
        const float x0 = std::max(top.getMinX(), pixels.getMinX());
        const float y0 = std::max(top.getMinY(), pixels.getMinY());
        const float x1 = std::min(top.getMaxX(), pixels.getMaxX());
        const float y1 = std::min(top.getMaxY(), pixels.getMaxY());
        clip = Rect(x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0));
    }
    _clips.push_back(clip);
    setClip(clip);
}

void Renderer::popClip() {
    if (!_clips.empty()) _clips.pop_back();
    setClip(_clips.empty() ? Rect(0, 0, static_cast<float>(_outputWidth), static_cast<float>(_outputHeight))
                           : _clips.back());
}

// [SECTION] walk ----------------------------------------------------------------------------

void Renderer::drawSceneTree(Scene* scene) {
    // What an opaque picture over the whole screen hides is not drawn: the walk first finds the
    // last such node in draw order, then draws from it on.
    int ordinal = 0;
    _firstShown = 0;
    findCover(scene, AffineTransform::IDENTITY, false, ordinal);
    _ordinal = 0;
    visit(scene, AffineTransform::IDENTITY);
    _firstShown = 0;
}

void Renderer::findCover(Node* node, const AffineTransform& parentToWorld, bool clipped, int& ordinal) {
    if (!node->isVisible()) return;
    const AffineTransform world = parentToWorld.concat(node->getNodeToParentTransform());
    node->sortAllChildren();
    const std::vector<Node*>& children = node->getChildren();
    if (auto* scroll = dynamic_cast<ScrollView*>(node); scroll && scroll->isClippingToBounds())
        clipped = true;
    size_t i = 0;
    for (; i < children.size() && children[i]->getLocalZOrder() < 0; ++i)
        findCover(children[i], world, clipped, ordinal);
    if (!clipped && coversClip(node, world)) _firstShown = ordinal;
    ++ordinal;
    for (; i < children.size(); ++i)
        findCover(children[i], world, clipped, ordinal);
}

bool Renderer::coversClip(Node* node, const AffineTransform& world) const {
    Rect local;
    if (auto* sprite = dynamic_cast<Sprite*>(node)) {
        if (tintOf(sprite).a != 255) return false;
        const Rect& rect = sprite->getTextureRect();
        local = Rect(sprite->getOffsetPosition().x, sprite->getOffsetPosition().y, rect.size.width,
                     rect.size.height);
        if (!sprite->getTexture() && !sprite->getTextureFile().empty()) return false; // not drawn
    } else if (auto* layer = dynamic_cast<LayerColor*>(node)) {
        if (tintOf(layer).a != 255) return false;
        local = Rect(0, 0, layer->getContentSize().width, layer->getContentSize().height);
    } else {
        return false;
    }
    if (local.size.width <= 0 || local.size.height <= 0 || _clips.empty()) return false;
    const AffineTransform toPixel = _view.concat(world);
    if (std::fabs(toPixel.b) > 1e-6f || std::fabs(toPixel.c) > 1e-6f) return false;
    const Rect covered = toPixel.apply(local);
    const Rect& clip = _clips.back();
    if (covered.getMinX() > clip.getMinX() || covered.getMinY() > clip.getMinY() ||
        covered.getMaxX() < clip.getMaxX() || covered.getMaxY() < clip.getMaxY())
        return false;
    // Last, as it may wait for the picture's decode: only a wholly opaque picture hides what is below.
    if (auto* sprite = dynamic_cast<Sprite*>(node); sprite && sprite->getTexture()) {
        const Texture2D* texture = sprite->getTexture();
        return drawable(texture) && texture->isOpaque();
    }
    return true;
}

void Renderer::visit(Node* node, const AffineTransform& parentToWorld) {
    if (!node->isVisible()) return;
    ++_stats.nodes;
    const AffineTransform world = parentToWorld.concat(node->getNodeToParentTransform());
    node->sortAllChildren();
    const std::vector<Node*>& children = node->getChildren();

    bool clipped = false;
    if (auto* scroll = dynamic_cast<ScrollView*>(node); scroll && scroll->isClippingToBounds()) {
        const Size view = scroll->getViewSize();
        pushClip(_view.concat(world).apply(Rect(0, 0, view.width, view.height)));
        clipped = true;
    }

    size_t i = 0;
    for (; i < children.size() && children[i]->getLocalZOrder() < 0; ++i)
        visit(children[i], world);
    if (_ordinal++ >= _firstShown)
        drawSelf(node, world);
    else
        ++_stats.covered;
    for (; i < children.size(); ++i)
        visit(children[i], world);

    if (clipped) popClip();
}

void Renderer::drawSelf(Node* node, const AffineTransform& world) {
    // Most specific kinds first: a progress bar and a nine-slice sprite are plain nodes.
    if (auto* timer = dynamic_cast<ProgressTimer*>(node))
        drawProgressTimer(timer, world);
    else if (auto* nine = dynamic_cast<Scale9Sprite*>(node))
        drawScale9(nine, world);
    else if (auto* sprite = dynamic_cast<Sprite*>(node))
        drawSprite(sprite, world);
    else if (auto* label = dynamic_cast<Label*>(node))
        drawLabel(label, world);
    else if (auto* layer = dynamic_cast<LayerColor*>(node))
        drawLayerColor(layer, world);
}

// [SECTION] nodes ---------------------------------------------------------------------------

void Renderer::drawSprite(Sprite* sprite, const AffineTransform& world) {
    const Color4B tint = tintOf(sprite);
    if (tint.a == 0) return;
    const Rect& rect = sprite->getTextureRect();
    if (rect.size.width <= 0 || rect.size.height <= 0) return;
    const Vec2 offset = sprite->getOffsetPosition();
    const Rect local(offset.x, offset.y, rect.size.width, rect.size.height);

    Texture2D* texture = sprite->getTexture();
    if (!texture) {
        // An untextured sprite is a rectangle of its colour; a picture that failed to load is
        // left out (it was logged when it was looked up).
        if (!sprite->getTextureFile().empty()) return;
        Fill fill;
        fill.color = tint;
        emitRect(fill, local, world, AffineTransform::IDENTITY);
        return;
    }
    if (!drawable(texture)) return;
    Picture picture{rect, sprite->isTextureRectRotated()};
    Fill fill;
    fill.source = RenderPolygon::Source::TEXTURE;
    fill.texture = texture;
    fill.texelBounds = picture.texelBounds();
    fill.color = tint;
    const AffineTransform toTexel = picture.displayedToTexel().concat(
        spriteLocalToDisplayed(offset, rect.size, sprite->isFlippedX(), sprite->isFlippedY()));
    emitRect(fill, local, world, toTexel);
}

void Renderer::drawLayerColor(LayerColor* layer, const AffineTransform& world) {
    Fill fill;
    fill.color = tintOf(layer);
    if (fill.color.a == 0) return;
    const Size& size = layer->getContentSize();
    emitRect(fill, Rect(0, 0, size.width, size.height), world, AffineTransform::IDENTITY);
}

void Renderer::drawScale9(Scale9Sprite* sprite, const AffineTransform& world) {
    const Color4B tint = tintOf(sprite);
    if (tint.a == 0) return;
    Texture2D* texture = sprite->getTexture();
    if (!drawable(texture)) return;
    const SpriteFrame* frame = sprite->getSpriteFrame();
    Picture picture{sprite->getTextureRect(), frame != nullptr && frame->isRotated()};
    const AffineTransform displayedToTexel = picture.displayedToTexel();
    for (const Scale9Sprite::Slice& slice : sprite->getSlices()) {
        const Rect& src = slice.source; // displayed pixels, y down
        const Rect& dst = slice.dest;   // local points, y up
        // local (x, y) -> displayed (src.x + (x - dst.x) * sx, src.y + (dst.maxY - y) * sy)
        const float sx = src.size.width / dst.size.width;
        const float sy = src.size.height / dst.size.height;
        const AffineTransform localToDisplayed(sx, 0, 0, -sy, src.origin.x - dst.origin.x * sx,
                                               src.origin.y + dst.getMaxY() * sy);
        Fill fill;
        fill.source = RenderPolygon::Source::TEXTURE;
        fill.texture = texture;
        fill.color = tint;
        // Each slice samples only its own pixels, so a stretched centre never blurs into the caps.
        fill.texelBounds = displayedToTexel.apply(src);
        emitRect(fill, dst, world, displayedToTexel.concat(localToDisplayed));
    }
}

void Renderer::drawProgressTimer(ProgressTimer* timer, const AffineTransform& world) {
    const Color4B tint = tintOf(timer);
    Sprite* sprite = timer->getSprite();
    if (tint.a == 0 || !sprite) return;
    const Rect& rect = sprite->getTextureRect();
    if (rect.size.width <= 0 || rect.size.height <= 0) return;
    Texture2D* texture = sprite->getTexture();
    if (!texture && !sprite->getTextureFile().empty()) return;
    if (texture && !drawable(texture)) return;

    // The sprite's picture, in the timer's content space (the sprite's own), cut to the progress.
    const Vec2 offset = sprite->getOffsetPosition();
    const Rect pictureLocal(offset.x, offset.y, rect.size.width, rect.size.height);
    Fill fill;
    fill.color = tint;
    AffineTransform toTexel = AffineTransform::IDENTITY;
    if (texture) {
        Picture picture{rect, sprite->isTextureRectRotated()};
        fill.source = RenderPolygon::Source::TEXTURE;
        fill.texture = texture;
        fill.texelBounds = picture.texelBounds();
        toTexel = picture.displayedToTexel().concat(
            spriteLocalToDisplayed(offset, rect.size, sprite->isFlippedX(), sprite->isFlippedY()));
    }

    if (timer->getType() == ProgressTimer::Type::BAR) {
        const std::vector<Vec2> visible = clipToRect(rectPoints(timer->getBarVisibleRect()), pictureLocal);
        if (visible.size() >= 3) emit(fill, visible, world, toTexel);
        return;
    }
    // The dial's region is a fan about its centre; each triangle is convex.
    const std::vector<Vec2> fan = timer->getRadialPolygon();
    for (size_t i = 1; i + 1 < fan.size(); ++i) {
        const std::vector<Vec2> piece = clipToRect({fan[0], fan[i], fan[i + 1]}, pictureLocal);
        if (piece.size() >= 3) emit(fill, piece, world, toTexel);
    }
}

void Renderer::drawLabel(Label* label, const AffineTransform& world) {
    const uint8_t opacity = label->getDisplayedOpacity();
    const std::vector<std::string>& lines = label->getLines();
    const float fontSize = label->getSystemFontSize();
    if (opacity == 0 || lines.empty() || fontSize <= 0) return;

    // Text is rasterised at the output's resolution and mapped back to points, at the whole pixel
    // size below rather than above: a picture stretched a little keeps every stroke, one squeezed
    // by a renderer that samples the nearest texel loses some.
    const int pixelSize = static_cast<int>(std::floor(fontSize * std::max(0.05f, textScale()) + 0.01f));
    if (pixelSize <= 0) return;
    const float k = static_cast<float>(pixelSize) / fontSize; // texels per point
    const int outlinePx = label->isOutlineEnabled()
                              ? std::max(1, static_cast<int>(std::lround(label->getOutlineSize() * k)))
                              : 0;
    const float outlinePts = static_cast<float>(outlinePx) / k;
    const std::string& font = label->getSystemFontName();

    const Color4B nodeTint = tintOf(label);
    const Color4B textColor = multiply(label->getTextColor(), nodeTint);
    const Color4B opacityOnly(255, 255, 255, opacity);
    const Color4B outlineColor = multiply(label->getOutlineColor(), opacityOnly);
    const Color4B shadowColor = multiply(label->getShadowColor(), opacityOnly);
    const int blurPx =
        label->isShadowEnabled() ? static_cast<int>(std::lround(label->getShadowBlurRadius() * k)) : 0;
    const Size shadowOffset = label->getShadowOffset();

    const std::vector<float>& widths = label->getLineWidths();
    for (size_t i = 0; i < lines.size(); ++i) {
        if (lines[i].empty()) continue;
        const Image* plain = _textCache.line(font, pixelSize, lines[i]);
        if (!plain) continue;
        // Glyph advances are whole pixels at every size, so a line set at the output's size is
        // not the layout's width scaled: it is fitted across to the width it was laid out with.
        const float measured = i < widths.size() ? widths[i] : 0;
        const Vec2 texelsPerPoint(measured > 0 ? static_cast<float>(plain->getWidth()) / measured : k, k);
        const Vec2 origin = label->getLineOrigin(i);
        const float top = origin.y + label->getLineHeight();
        ++_stats.textLines;
        if (label->isShadowEnabled() && shadowColor.a > 0) {
            // The shadow is the silhouette (the outline when there is one), shifted and softened.
            const Image* shadow = _textCache.line(font, pixelSize, lines[i], outlinePx, blurPx);
            const float pad = static_cast<float>(outlinePx + blurPx);
            emitTextImage(shadow, origin.x - pad / texelsPerPoint.x + shadowOffset.width,
                          top + pad / k + shadowOffset.height, texelsPerPoint, shadowColor, world);
        }
        if (outlinePx > 0 && outlineColor.a > 0) {
            const Image* outline = _textCache.line(font, pixelSize, lines[i], outlinePx, 0);
            emitTextImage(outline, origin.x - static_cast<float>(outlinePx) / texelsPerPoint.x,
                          top + outlinePts, texelsPerPoint, outlineColor, world);
        }
        if (textColor.a > 0) emitTextImage(plain, origin.x, top, texelsPerPoint, textColor, world);
    }
}

// [SECTION] transitions ---------------------------------------------------------------------

void Renderer::drawTransition(TransitionScene* transition) {
    Scene* in = transition->getInScene();
    Scene* out = transition->getOutScene();
    const Size design = getDesignSize();
    const std::vector<Vec2> screen = rectPoints(Rect(0, 0, design.width, design.height));

    if (auto* fade = dynamic_cast<TransitionFade*>(transition)) {
        // Out to the colour in the first half, in from it in the second.
        drawSceneTree(fade->isShowingInScene() ? in : out);
        Fill fill;
        fill.color = Color4B(fade->getFadeColor(), fade->getOverlayOpacity());
        if (fill.color.a > 0) emit(fill, screen, AffineTransform::IDENTITY, AffineTransform::IDENTITY);
        return;
    }
    if (auto* tiles = dynamic_cast<TransitionFadeTR*>(transition)) {
        drawSceneTree(in);
        if (!drawSceneToLayer(0, out)) {
            if (tiles->getProgress() < 0.5f) drawSceneTree(out);
            return;
        }
        const int columns = std::max(1, tiles->getGridColumns());
        const int rows = std::max(1, tiles->getGridRows());
        for (int row = 0; row < rows; ++row) {
            for (int column = 0; column < columns; ++column) {
                const float fade = tiles->getTileFade(column, row);
                if (fade >= 1.0f) continue;
                const auto opacity =
                    static_cast<uint8_t>(std::lround(255.0f * (1.0f - std::max(0.0f, fade))));
                if (opacity == 0) continue;
                const float x0 = design.width * static_cast<float>(column) / static_cast<float>(columns);
                const float x1 = design.width * static_cast<float>(column + 1) / static_cast<float>(columns);
                const float y0 = design.height * static_cast<float>(row) / static_cast<float>(rows);
                const float y1 = design.height * static_cast<float>(row + 1) / static_cast<float>(rows);
                const std::vector<Vec2> tile = rectPoints(Rect(x0, y0, x1 - x0, y1 - y0));
                drawLayerPolygon(0, tile, tile, opacity);
            }
        }
        return;
    }
    if (auto* cross = dynamic_cast<TransitionCrossFade*>(transition)) {
        drawSceneTree(out);
        const uint8_t opacity = cross->getInSceneOpacity();
        if (opacity == 0) return;
        if (!drawSceneToLayer(0, in)) {
            if (opacity >= 128) drawSceneTree(in);
            return;
        }
        drawLayerPolygon(0, screen, screen, opacity);
        return;
    }
    if (auto* page = dynamic_cast<TransitionPageTurn*>(transition)) {
        Scene* turning = page->getTurningScene();
        Scene* still = turning == in ? out : in;
        drawSceneTree(still);
        const float turn = std::clamp(page->getTurn(), 0.0f, 1.0f);
        if (turn >= 1.0f) return;
        if (!drawSceneToLayer(0, turning)) {
            if (turn < 0.5f) drawSceneTree(turning);
            return;
        }
        drawPageTurn(0, turn);
        return;
    }
    // A plain transition shows the incoming scene at once.
    drawSceneTree(in);
}

bool Renderer::drawSceneToLayer(int layer, Scene* scene) {
    if (_layerDepth > 0 || !beginLayer(layer)) return false;
    ++_layerDepth;
    ++_stats.layers;
    clearTarget(Color4B::BLACK);
    setClip(_clips.empty() ? Rect(0, 0, static_cast<float>(_outputWidth), static_cast<float>(_outputHeight))
                           : _clips.back());
    drawSceneTree(scene);
    endLayer();
    --_layerDepth;
    setClip(_clips.empty() ? Rect(0, 0, static_cast<float>(_outputWidth), static_cast<float>(_outputHeight))
                           : _clips.back());
    return true;
}

void Renderer::drawLayerPolygon(int layer, const std::vector<Vec2>& designPoints,
                                const std::vector<Vec2>& sourcePoints, uint8_t opacity) {
    if (designPoints.size() < 3 || designPoints.size() != sourcePoints.size()) return;
    RenderPolygon polygon;
    polygon.source = RenderPolygon::Source::LAYER;
    polygon.layer = layer;
    polygon.texelBounds = getViewport();
    polygon.color = Color4B(255, 255, 255, opacity);
    for (size_t i = 0; i < designPoints.size(); ++i)
        polygon.add(_view.apply(designPoints[i]), _view.apply(sourcePoints[i]));
    ++_stats.polygons;
    fillPolygon(polygon);
}

void Renderer::drawPageTurn(int layer, float turn) {
    // The page is peeled from its bottom-right corner towards the top-left along the diagonal:
    // the fold is the line perpendicular to `axis` at distance `fold` from that corner. What lies
    // before the fold is flipped over it and shows the page's back; the rest lies flat.
    const Size design = getDesignSize();
    const Vec2 corner(design.width, 0);
    const Vec2 axis = Vec2(-design.width, design.height).getNormalized();
    const float diagonal = std::hypot(design.width, design.height);
    const float fold = turn * diagonal;
    const float offset = axis.x * corner.x + axis.y * corner.y + fold; // dot(axis, p) >= offset: flat
    const std::vector<Vec2> page = rectPoints(Rect(0, 0, design.width, design.height));

    const std::vector<Vec2> flat = clipHalfPlane(page, axis, offset);
    if (flat.size() >= 3) drawLayerPolygon(layer, flat, flat, 255);

    const std::vector<Vec2> folded = clipHalfPlane(page, -axis, -offset);
    if (folded.size() < 3) return;
    // The lifted page's shadow on the scene it uncovers: bands fading away from the fold.
    for (int band = 0; band < 4; ++band) {
        const float near = offset - 10.0f * static_cast<float>(band);
        std::vector<Vec2> strip = clipHalfPlane(clipHalfPlane(page, -axis, -near), axis, near - 10.0f);
        Fill shade;
        shade.color = Color4B(0, 0, 0, static_cast<uint8_t>(56 - 14 * band));
        emit(shade, strip, AffineTransform::IDENTITY, AffineTransform::IDENTITY);
    }
    std::vector<Vec2> back;
    back.reserve(folded.size());
    for (const Vec2& p : folded) {
        const float distance = offset - (axis.x * p.x + axis.y * p.y);
        back.push_back(p + axis * (2 * distance));
    }
    // The back of the page: paper, with the picture showing through faintly, mirrored.
    Fill paper;
    paper.color = Color4B(238, 234, 226, 255);
    emit(paper, back, AffineTransform::IDENTITY, AffineTransform::IDENTITY);
    drawLayerPolygon(layer, back, folded, 64);
}

// [SECTION] emitting ------------------------------------------------------------------------

void Renderer::emit(const Fill& fill, const std::vector<Vec2>& local, const AffineTransform& world,
                    const AffineTransform& toTexel) {
    if (local.size() < 3 || fill.color.a == 0) return;
    const AffineTransform toPixel = _view.concat(world);
    RenderPolygon polygon;
    polygon.source = fill.source;
    polygon.texture = fill.texture;
    polygon.image = fill.image;
    polygon.layer = fill.layer;
    polygon.texelBounds = fill.texelBounds;
    polygon.color = fill.color;
    for (const Vec2& p : local)
        polygon.add(toPixel.apply(p), toTexel.apply(p));
    ++_stats.polygons;
    fillPolygon(polygon);
}

void Renderer::emitRect(const Fill& fill, const Rect& local, const AffineTransform& world,
                        const AffineTransform& toTexel) {
    if (local.size.width <= 0 || local.size.height <= 0) return;
    emit(fill, rectPoints(local), world, toTexel);
}

void Renderer::emitTextImage(const Image* image, float left, float top, const Vec2& texelsPerPoint,
                             const Color4B& color, const AffineTransform& world) {
    if (!image || image->isEmpty() || color.a == 0) return;
    Fill fill;
    fill.source = RenderPolygon::Source::IMAGE;
    fill.image = image;
    fill.color = color;
    fill.texelBounds =
        Rect(0, 0, static_cast<float>(image->getWidth()), static_cast<float>(image->getHeight()));
    const float kx = texelsPerPoint.x, ky = texelsPerPoint.y;
    const float w = static_cast<float>(image->getWidth()) / kx;
    const float h = static_cast<float>(image->getHeight()) / ky;
    // local (x, y) -> texel ((x - left) * kx, (top - y) * ky)
    const AffineTransform toTexel(kx, 0, 0, -ky, -left * kx, top * ky);
    emitRect(fill, Rect(left, top - h, w, h), world, toTexel);
}

} // namespace ht
