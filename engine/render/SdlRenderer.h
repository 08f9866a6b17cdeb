#pragma once
// The renderer of the window: the same drawing through an SDL_Renderer (SDL_RenderGeometry).

#include "engine/render/Image.h"
#include "engine/render/Renderer.h"

#include <string>
#include <unordered_map>

struct SDL_Renderer;
struct SDL_Texture;

namespace ht {

/// Pictures become SDL textures on first use and are kept while they are drawn. Where the
/// renderer supports it, pictures are uploaded premultiplied and blended so (no dark fringes
/// where they are scaled); otherwise with SDL's ordinary alpha blending. Transitions draw their
/// scenes into target textures. The output size follows the renderer's (the window's pixels).
class SdlRenderer : public Renderer {
  public:
    /// Draws with `renderer` (not owned; it must outlive this object).
    explicit SdlRenderer(SDL_Renderer* renderer);
    ~SdlRenderer() override;

    /// The main target as drawn so far in this frame (before endFrame shows it); empty on failure.
    Image readPixels() const;
    /// True when pictures are blended premultiplied.
    bool isPremultiplied() const { return _premultiplied; }
    /// Pictures kept as SDL textures.
    size_t getCachedTextureCount() const { return _textures.size() + _images.size(); }
    /// Frames a picture is kept after its last use.
    static constexpr uint64_t kKeepFrames = 600;

  protected:
    void onBeginFrame() override;
    void clearTarget(const Color4B& color) override;
    void fillPolygon(const RenderPolygon& polygon) override;
    void setClip(const Rect& pixels) override;
    bool beginLayer(int layer) override;
    void endLayer() override;
    void onEndFrame() override;

  private:
    struct Cached {
        std::string path;
        int width = 0;
        int height = 0;
        const uint8_t* original = nullptr;
        SDL_Texture* texture = nullptr;
        uint64_t lastUsed = 0;
    };

    /// The SDL texture for the polygon's picture (made on first use), with its size; null when
    /// it cannot be made.
    SDL_Texture* textureFor(const RenderPolygon& polygon, int& width, int& height);
    /// A texture of RGBA8 pixels, straight or (`premultipliedPixels`) premultiplied.
    SDL_Texture* upload(const uint8_t* rgba, int width, int height, const std::string& what,
                        bool premultipliedPixels);

    SDL_Renderer* _renderer;
    SDL_Texture* _layers[kLayerCount] = {};
    int _layerWidth = 0;
    int _layerHeight = 0;
    bool _layersFailed = false;
    int _premultipliedBlend = 0; // SDL_BlendMode
    bool _premultiplied = false;
    bool _geometryFailed = false; // a refused polygon was logged
    std::unordered_map<const Texture2D*, Cached> _textures;
    std::unordered_map<uint64_t, Cached> _images;
    uint64_t _frame = 0;
};

} // namespace ht
