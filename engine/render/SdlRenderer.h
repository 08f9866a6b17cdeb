#pragma once
// The renderer of the window: the same drawing through an SDL_Renderer (SDL_RenderGeometry).

#include "engine/render/Image.h"
#include "engine/render/Renderer.h"

#include <string>
#include <unordered_map>
#include <vector>

struct SDL_Renderer;
struct SDL_Texture;

namespace ht {

/// Pictures become SDL textures on first use and are kept while they are drawn. Where the
/// renderer supports it, pictures are uploaded premultiplied and blended so (no dark fringes
/// where they are scaled); otherwise with SDL's ordinary alpha blending. Transitions draw their
/// scenes into target textures. The output size follows the renderer's (the window's pixels).
///
/// A frame is recorded and compared with the last one shown: a frame that would draw exactly
/// what is on screen is neither drawn nor presented (isFramePresented() is false after its
/// endFrame). A frame that differs redraws, where it can, only the rectangle around what changed
/// into a picture of the whole output kept between frames, and presents that picture.
class SdlRenderer : public Renderer {
  public:
    /// Draws with `renderer` (not owned; it must outlive this object).
    explicit SdlRenderer(SDL_Renderer* renderer);
    ~SdlRenderer() override;

    /// The main target as drawn so far in this frame (before endFrame shows it); empty on failure.
    Image readPixels();
    /// True when pictures are blended premultiplied.
    bool isPremultiplied() const { return _premultiplied; }
    /// Pictures kept as SDL textures.
    size_t getCachedTextureCount() const { return _textures.size() + _images.size(); }
    /// Bytes of the pictures kept as SDL textures (4 a pixel), without the layers and the canvas.
    size_t getCachedTextureBytes() const;
    /// Frames a picture is kept after its last use.
    static constexpr uint64_t kKeepFrames = 600;

    /// The next frame is drawn whole and presented even if it shows what the last one did (the
    /// window was uncovered, its pixels may be gone).
    void redrawAll() { _redrawAll = true; }
    /// Redraw only around what changed (on by default); off, every changed frame is drawn whole.
    void setPartialRedraw(bool partial) { _partialRedraw = partial; }
    /// Drops the textures of pictures the last frame did not draw and the texture cache no
    /// longer holds (after a scene change), text lines the last frame did not draw, and the
    /// transitions' layers when the last frame was no transition.
    void releaseUnusedTextures();
    /// Whether a picture's pixels are freed once it is a texture (on by default; a texture made
    /// again reads the file again).
    void setReleasePixelsAfterUpload(bool release) { _releaseUploaded = release; }
    /// Whether a picture drawn smoothly to an output smaller than the design becomes a texture
    /// of the output's size, each texel the average of the pixels it covers (on by default): it
    /// is drawn at that size anyway, and a small window then holds a fraction of the texels.
    /// When the output grows, the pictures are made again at the new size.
    void setShrinkPicturesToOutput(bool shrink) { _shrinkToOutput = shrink; }
    /// The last ended frame was presented (it differed from the one before).
    bool isFramePresented() const { return _lastPresented; }
    uint64_t getPresentedFrames() const { return _presentedFrames; }
    uint64_t getSkippedFrames() const { return _skippedFrames; }
    /// Textures made so far (pictures and text lines), and the seconds spent making them (the
    /// pixels waited for, converted, copied): what a frame's drawing spent on new pictures.
    uint64_t getUploads() const { return _uploads; }
    double getUploadSeconds() const { return _uploadSeconds; }
    /// Output pixels redrawn by the last presented frame.
    Rect getLastRedrawn() const { return _lastRedrawn; }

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
        int width = 0; // of the picture (texture coordinates are fractions of it)
        int height = 0;
        int texelsWide = 0; // of the texture: smaller when the picture was shrunk to the output
        int texelsHigh = 0;
        float madeAt = 1;      // the output scale it was shrunk for
        uint64_t original = 0; // the Texture2D's serial
        SDL_Texture* texture = nullptr;
        uint64_t serial = 0; // of the upload: a texture made again compares unequal
        uint64_t lastUsed = 0;
        int shown[4] = {}; // the texels that are not fully transparent: x0, y0, x1, y1
    };
    /// One recorded step of a frame.
    struct Command {
        enum class Kind : uint8_t { CLEAR, CLIP, FILL, BEGIN_LAYER, END_LAYER };
        Kind kind = Kind::CLEAR;
        int layer = -1;
        Color4B color;    // CLEAR
        int clip[4] = {}; // CLIP: x, y, w, h in target pixels; FILL: its pixels inside the clip
        SDL_Texture* texture = nullptr;
        uint64_t serial = 0; // what the texture shows
        int width = 0;       // of the texture
        int height = 0;
        RenderPolygon polygon; // FILL

        bool operator==(const Command& other) const;
    };

    /// The SDL texture for the polygon's picture (made on first use), with its size and serial;
    /// null when it cannot be made.
    SDL_Texture* textureFor(const RenderPolygon& polygon, int& width, int& height, uint64_t& serial,
                            const int*& shown);
    /// A texture of RGBA8 pixels, straight or (`premultipliedPixels`) premultiplied.
    SDL_Texture* upload(const uint8_t* rgba, int width, int height, const std::string& what,
                        bool premultipliedPixels);
    /// An empty texture with the blend and sampling of the renderer's pictures; null (with a log
    /// line) when the renderer cannot make it.
    SDL_Texture* makeTexture(int width, int height, const std::string& what);
    /// Writes `rows` rows of RGBA8 pixels at row `y` of a texture made by makeTexture(), converted
    /// to what the renderer blends.
    void write(SDL_Texture* texture, const uint8_t* rgba, int width, int y, int rows,
               bool premultipliedPixels);
    /// The picture of the whole output kept between frames; null when the renderer has none.
    SDL_Texture* canvas();
    /// Draws commands [from, to) of this frame into `target` (the canvas, or null: the window),
    /// inside `damage` (x, y, w, h); whole when `damage` is null.
    void execute(size_t from, size_t to, const int* damage, SDL_Texture* target);
    /// The rectangle (x, y, w, h) that differs between the last frame shown and this one; false
    /// when the whole output must be drawn.
    bool changedRect(int* out) const;
    void evictUnused();
    /// The scale pictures are made at now: the output's pixels per design point, at most 1
    /// (1 when pictures are not shrunk).
    float pictureScale() const;
    /// Output pixels per texel of a textured polygon, the least of its two directions (0 when it
    /// cannot tell).
    static float magnification(const RenderPolygon& polygon);

    SDL_Renderer* _renderer;
    SDL_Texture* _layers[kLayerCount] = {};
    int _layerWidth = 0;
    int _layerHeight = 0;
    bool _layersFailed = false;
    SDL_Texture* _canvas = nullptr;
    int _canvasWidth = 0;
    int _canvasHeight = 0;
    bool _canvasFailed = false;
    int _premultipliedBlend = 0; // SDL_BlendMode
    bool _premultiplied = false;
    bool _geometryFailed = false; // a refused polygon was logged
    std::unordered_map<const Texture2D*, Cached> _textures;
    std::unordered_map<uint64_t, Cached> _images;
    uint64_t _frame = 0;
    uint64_t _uploads = 0;
    double _uploadSeconds = 0;

    std::vector<Command> _recording; // this frame
    std::vector<Command> _shown;     // the frame on screen
    int _shownSize[2] = {0, 0};
    int _clip[4] = {};                    // the clip while recording
    size_t _executed = 0;                 // commands of this frame already drawn whole (readPixels)
    SDL_Texture* _executedInto = nullptr; // where they were drawn
    bool _canvasCurrent = false;          // the canvas holds the frame on screen
    int _lastRedrawnPixels[4] = {};
    bool _redrawAll = true;
    bool _partialRedraw = true;
    bool _releaseUploaded = true;
    bool _shrinkToOutput = true;
    bool _lastPresented = false;
    uint64_t _presentedFrames = 0;
    uint64_t _skippedFrames = 0;
    Rect _lastRedrawn;
};

} // namespace ht
