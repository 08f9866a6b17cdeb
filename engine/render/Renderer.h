#pragma once
// Draws the engine's node tree: the walk in draw order with transforms, colour and opacity, the
// look of each kind of node, the five transitions. Backends (software, SDL) only fill polygons.

#include "engine/base/Types.h"
#include "engine/render/RenderPolygon.h"
#include "engine/render/TextCache.h"
#include "engine/scene/AffineTransform.h"

#include <vector>

namespace ht {

class Label;
class LayerColor;
class Node;
class ProgressTimer;
class Scale9Sprite;
class Scene;
class Sprite;
class Texture2D;
class TransitionScene;

/// A frame is beginFrame(), any number of drawScene()/drawNode() calls, endFrame(). The design
/// resolution (the director's, 640 × 1136 for the game) is fitted into the output with the
/// show-all policy: scaled to fit, centred, the margins black; nothing is drawn in the margins.
///
/// Draw order: a node's children of negative z first, then the node, then the other children (z
/// ascending, insertion order among equals). An invisible node hides its subtree; opacity and
/// colour are the nodes' displayed ones (the engine cascades them). A clipping scroll view (table
/// views) clips its children to its view rectangle.
class Renderer {
  public:
    /// Offscreen layers a backend keeps for transitions (one per scene drawn as a picture).
    static constexpr int kLayerCount = 2;

    /// Counts of the last frame, for tests and benchmarks.
    struct Stats {
        int nodes = 0;     ///< nodes visited (visible ones)
        int polygons = 0;  ///< polygons handed to the backend
        int textLines = 0; ///< lines of label text drawn
        int layers = 0;    ///< scenes drawn into offscreen layers
        int covered = 0;   ///< nodes not drawn because an opaque full-screen picture hides them
    };

    Renderer();
    virtual ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    // --- geometry -------------------------------------------------------------------------
    /// The logical screen in points; Size::ZERO (the default) follows the director's design size.
    void setDesignSize(const Size& size);
    /// The design size in use now.
    Size getDesignSize() const;
    /// Size of what is drawn into, in pixels.
    void setOutputSize(int width, int height);
    int getOutputWidth() const { return _outputWidth; }
    int getOutputHeight() const { return _outputHeight; }
    /// Where the design sits in the output, in pixels (x right, y down from the top-left).
    Rect getViewport() const;
    /// Output pixels per design point.
    float getScale() const;
    /// A design point (y up) as an output pixel position (y down), and back.
    Vec2 designToPixel(const Vec2& point) const;
    Vec2 pixelToDesign(const Vec2& pixel) const;

    // --- frames ---------------------------------------------------------------------------
    /// Starts a frame: the output is cleared to black.
    void beginFrame();
    /// Draws a scene (a transition draws both of its scenes as it stands); null draws nothing.
    void drawScene(Scene* scene);
    /// Draws a node tree over what is drawn (the host's overlay), placed by its world transform.
    void drawNode(Node* root);
    /// Ends the frame (the window backend shows it).
    void endFrame();
    /// beginFrame, drawScene, endFrame.
    void renderFrame(Scene* scene);

    /// Bilinear sampling for scaled or turned pictures (on by default); nearest when off.
    /// Pictures drawn 1:1 on whole pixels are copied exactly either way.
    void setSmoothSampling(bool smooth) { _smooth = smooth; }
    bool isSmoothSampling() const { return _smooth; }

    const Stats& getStats() const { return _stats; }
    /// The rasterised text lines kept between frames.
    TextCache& getTextCache() { return _textCache; }

  protected:
    // --- backend --------------------------------------------------------------------------
    /// Prepares the main target for a frame (a backend may call setOutputSize here).
    virtual void onBeginFrame() = 0;
    /// Fills the whole current target (clip ignored).
    virtual void clearTarget(const Color4B& color) = 0;
    /// Fills a convex polygon inside the current clip.
    virtual void fillPolygon(const RenderPolygon& polygon) = 0;
    /// The clip rectangle in target pixels (x right, y down); drawing stays inside it.
    virtual void setClip(const Rect& pixels) = 0;
    /// Sends drawing into offscreen layer `layer` (0 .. kLayerCount-1) of the output's size;
    /// false when the backend cannot (the transition then draws more simply).
    virtual bool beginLayer(int layer) = 0;
    /// Sends drawing back to the main target.
    virtual void endLayer() = 0;
    /// Finishes the frame.
    virtual void onEndFrame() = 0;
    /// Pixels per point at which label text is rasterised (sharp text when scaled).
    virtual float textScale() const { return getScale(); }

  private:
    /// What a polygon is filled from, with its tint.
    struct Fill {
        RenderPolygon::Source source = RenderPolygon::Source::COLOR;
        const Texture2D* texture = nullptr;
        const Image* image = nullptr;
        int layer = -1;
        Rect texelBounds;
        Color4B color = Color4B::WHITE;
    };

    // The walk.
    void visit(Node* node, const AffineTransform& parentToWorld);
    void drawSelf(Node* node, const AffineTransform& world);
    void drawSceneTree(Scene* scene);
    /// Sets _firstShown to the draw-order index of the last node that hides the whole clip.
    void findCover(Node* node, const AffineTransform& parentToWorld, bool clipped, int& ordinal);
    /// True when the node draws opaque over every pixel of the clip.
    bool coversClip(Node* node, const AffineTransform& world) const;

    // Kinds of node.
    void drawSprite(Sprite* sprite, const AffineTransform& world);
    void drawLayerColor(LayerColor* layer, const AffineTransform& world);
    void drawScale9(Scale9Sprite* sprite, const AffineTransform& world);
    void drawProgressTimer(ProgressTimer* timer, const AffineTransform& world);
    void drawLabel(Label* label, const AffineTransform& world);

    // Transitions.
    void drawTransition(TransitionScene* transition);
    /// Draws a scene into a layer; false when the backend has no layers.
    bool drawSceneToLayer(int layer, Scene* scene);
    /// Fills a design-space polygon from a layer (texels are the layer's pixels).
    void drawLayerPolygon(int layer, const std::vector<Vec2>& designPoints,
                          const std::vector<Vec2>& sourcePoints, uint8_t opacity);
    void drawPageTurn(int layer, float turn);

    // Emitting polygons.
    /// A polygon given in a node's local points: `toTexel` maps them to texels, `world` to the scene.
    void emit(const Fill& fill, const std::vector<Vec2>& local, const AffineTransform& world,
              const AffineTransform& toTexel);
    void emitRect(const Fill& fill, const Rect& local, const AffineTransform& world,
                  const AffineTransform& toTexel);
    /// A text line picture with its top-left corner at (left, top) in local points, `texelsPerPoint`
    /// texels a point across (x) and down (y).
    void emitTextImage(const Image* image, float left, float top, const Vec2& texelsPerPoint,
                       const Color4B& color, const AffineTransform& world);

    void pushClip(const Rect& pixels);
    void popClip();

    Size _designSize;
    int _outputWidth = 0;
    int _outputHeight = 0;
    bool _smooth = true;
    bool _inFrame = false;
    int _layerDepth = 0;
    AffineTransform _view; // design points -> output pixels
    std::vector<Rect> _clips;
    int _ordinal = 0;    // draw-order index of the node being visited
    int _firstShown = 0; // nodes before this index are hidden by an opaque cover
    TextCache _textCache;
    Stats _stats;
};

} // namespace ht
