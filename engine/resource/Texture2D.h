#pragma once
// A decoded (or at least measured) image, shared through the TextureCache.

#include "engine/base/Ref.h"
#include "engine/base/Types.h"
#include "engine/resource/PixelBuffer.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace ht {

class TextureDecodeJob;
class TextureDecodeQueue;

/// Pixels are kept premultiplied by their alpha (what both renderers blend), once per picture.
/// A texture knows its size at once (from the file's header); its pixels are decoded when first
/// read (addImage) or arrive from a worker thread (addImageAsync), and getPixels() waits for them.
class Texture2D : public Ref {
  public:
    /// A texture of known size with optional premultiplied RGBA pixels (row 0 at the top).
    static Texture2D* create(const std::string& path, int width, int height, PixelBuffer rgba = {},
                             bool opaque = false);
    ~Texture2D() override;

    const std::string& getPath() const { return _path; }
    int getPixelsWide() const { return _width; }
    int getPixelsHigh() const { return _height; }
    Size getContentSize() const { return Size(static_cast<float>(_width), static_cast<float>(_height)); }
    /// Premultiplied RGBA8 pixels, width × height × 4 bytes, or empty when only the size is known
    /// (or the picture could not be decoded). Waits for a decode still under way.
    const PixelBuffer& getPixels() const;
    /// True when every pixel is fully opaque (what a renderer may copy without blending).
    bool isOpaque() const;
    /// True when the picture has pixels to draw (waits for a decode still under way).
    bool isDrawable() const;
    /// Frees the pixels once a renderer has its own copy (a GPU texture); getPixels() reads the
    /// file again if they are wanted later. False (nothing freed) for a picture not read from a
    /// file or not decoded yet.
    bool releasePixels() const;
    /// releasePixels() for a renderer that copies the pixels in strips of `rows` rows: each strip
    /// goes to `copy(pixels of row y, y, rows)` and its memory back to the system before the next,
    /// so the picture is never held twice in full. False (nothing called, nothing freed) when
    /// releasePixels() would free nothing; the pixels are freed even when a copy fails.
    bool movePixels(int rows, const std::function<void(const uint8_t*, int, int)>& copy) const;
    /// The pixels have been freed by releasePixels().
    bool isReleased() const { return _released; }
    /// A number no other texture of the process shares (an address may be reused).
    uint64_t getSerial() const { return _serial; }
    /// Bytes of pixels held in memory now.
    size_t getPixelBytes() const { return _rgba.size(); }
    /// True while the pixels have not been decoded (or collected from a worker) yet.
    bool isDecodePending() const { return _pending != nullptr; }
    /// getPixels() would not wait for a worker nor read the file: the pixels are in memory, or
    /// a worker has finished decoding them.
    bool arePixelsAtHand() const;

  private:
    friend class TextureCache;
    Texture2D() = default;
    /// Waits for the pending decode and takes its pixels (logging a failure).
    void collect() const;
    /// Stops a pending decode that nobody will draw.
    void cancelDecode();

    std::string _path;
    int _width = 0;
    int _height = 0;
    mutable PixelBuffer _rgba;
    mutable bool _opaque = false;
    mutable std::shared_ptr<TextureDecodeJob> _pending;
    bool _deferred = false;      // _pending is decoded here when first read, not on a worker
    mutable std::string _source; // the file decoded, to read again after releasePixels
    mutable bool _released = false;
    mutable bool _again = false; // _pending reads the file again after releasePixels
    uint64_t _serial = 0;
};

/// Loads images by asset path once and keeps them until they are no longer used.
class TextureCache {
  public:
    static TextureCache* getInstance();
    ~TextureCache();

    /// The texture of an image under the asset root; its pixels are decoded when first read.
    /// Null (with a log line) when the file is missing or is not a picture; a picture damaged
    /// after its header is logged when its pixels are read, and has none.
    Texture2D* addImage(const std::string& path);
    /// The same, but a PNG is decoded on a worker thread (where the build allows): the texture
    /// comes back at once with its size from the file's header, and its pixels are waited for
    /// when first read. Several calls decode in parallel. Null when the file is missing or is
    /// not a readable picture.
    Texture2D* addImageAsync(const std::string& path);
    Texture2D* getTextureForKey(const std::string& path) const;
    /// Number of cached textures.
    size_t size() const { return _textures.size(); }
    /// Bytes of decoded pixels the cached textures hold in memory.
    size_t getPixelBytes() const;
    /// Starts reading again, on a worker thread, the pixels of a cached texture that freed them
    /// (releasePixels): a renderer that wants them again can go on drawing what it has until
    /// arePixelsAtHand(). False (nothing started) when the texture is not cached here, has its
    /// pixels or a decode under way, or cannot be decoded on a worker (then getPixels() reads it).
    bool decodeAgainAhead(const Texture2D* texture);
    /// Releases the textures that nothing but the cache holds (at a scene change); returns how
    /// many were released.
    size_t removeUnusedTextures();
    /// Drops every cached texture (a fresh process in the driver); textures still held elsewhere live on.
    void removeAll();
    /// Whether addImageAsync starts decoding at once on the workers (frames are drawn: the
    /// director has a draw hook) or, like addImage, when a picture is first drawn (headless
    /// runs decode only what they draw).
    void setDecodeAhead(bool ahead) { _decodeAhead = ahead; }
    bool isDecodeAhead() const { return _decodeAhead; }
    /// While held, the decodes ahead are only noted (the file's header read, no pixel decoded)
    /// until startHeldDecodes(): a first screen that does not draw the sheets does not keep their
    /// decoded pixels waiting. A held picture drawn before then is decoded where it is drawn.
    void setDecodeAheadHeld(bool held) { _holdAhead = held; }
    /// Starts the held decodes on the workers (at once, in parallel) and stops holding new ones.
    /// Returns how many were started.
    size_t startHeldDecodes();

  private:
    TextureCache();
    TextureDecodeQueue& queue();

    std::unordered_map<std::string, RefPtr<Texture2D>> _textures;
    std::unique_ptr<TextureDecodeQueue> _queue;
    bool _decodeAhead = false;
    bool _holdAhead = false;
    std::vector<std::string> _held; // paths whose decode ahead waits for startHeldDecodes
};

} // namespace ht
