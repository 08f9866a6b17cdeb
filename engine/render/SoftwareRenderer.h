#pragma once
// The renderer that draws into an image in memory: headless screenshots, tests, benchmarks.

#include "engine/render/Image.h"
#include "engine/render/Renderer.h"

#include <string>
#include <unordered_map>
#include <vector>

namespace ht {

/// Draws with affinely mapped, alpha-blended polygons into an RGBA8 image; needs no display.
/// Pictures are sampled bilinearly (nearest when they sit 1:1 on whole pixels) from their
/// premultiplied pixels.
///
///   SoftwareRenderer renderer;                       // 640 × 1136 for the game
///   std::string error = renderer.saveScreenshot("title.png");
class SoftwareRenderer : public Renderer {
  public:
    /// Frames of the design size (the director's, 640 × 1136 for the game), one pixel a point.
    SoftwareRenderer();
    /// Frames of width × height pixels, the design fitted into them with black margins.
    SoftwareRenderer(int width, int height);
    ~SoftwareRenderer() override;

    /// The frame drawn last (black before the first).
    const Image& getImage() const { return _canvas; }
    /// Draws one frame of the scene and returns it.
    const Image& render(Scene* scene);
    /// Draws one frame of the director's running scene (black when there is none).
    const Image& renderRunningScene();
    /// Draws the running scene and writes the frame as a PNG at a file-system path; "" or what
    /// went wrong.
    std::string saveScreenshot(const std::string& path);
    /// Draws every frame the director runs into getImage() (its draw hook) until detached or
    /// destroyed.
    void attachToDirector();
    void detachFromDirector();

    /// Text pictures kept premultiplied between frames (textures are premultiplied already).
    size_t getCachedPictureCount() const { return _images.size(); }

  protected:
    void onBeginFrame() override;
    void clearTarget(const Color4B& color) override;
    void fillPolygon(const RenderPolygon& polygon) override;
    void setClip(const Rect& pixels) override;
    bool beginLayer(int layer) override;
    void endLayer() override;
    void onEndFrame() override;

  private:
    /// Premultiplied pixels of a text picture.
    struct Cached {
        int width = 0;
        int height = 0;
        std::vector<uint8_t> premultiplied;
        uint64_t lastUsed = 0;
    };
    /// Pixels to sample: premultiplied RGBA8, row 0 at the top.
    struct Source {
        const uint8_t* pixels = nullptr;
        int width = 0;
        int height = 0;
        bool opaque = false; ///< every alpha is 255
    };

    Source sourceOf(const RenderPolygon& polygon);
    void ensureSize(Image& image) const;

    bool _fixedSize = false;
    Image _canvas;
    Image _layers[kLayerCount];
    Image* _target = &_canvas;
    int _clipX0 = 0, _clipY0 = 0, _clipX1 = 0, _clipY1 = 0; // pixels, end exclusive
    std::unordered_map<uint64_t, Cached> _images;
    uint64_t _frame = 0;
    bool _attached = false;
};

} // namespace ht
