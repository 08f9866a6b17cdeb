#pragma once
// A decoded (or at least measured) image, shared through the TextureCache.

#include "engine/base/Ref.h"
#include "engine/base/Types.h"

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

namespace ht {

class Texture2D : public Ref {
public:
    /// A texture of known size with optional RGBA pixels (row 0 at the top).
    static Texture2D* create(const std::string& path, int width, int height,
                             std::vector<uint8_t> rgba = {});

    const std::string& getPath() const { return _path; }
    int getPixelsWide() const { return _width; }
    int getPixelsHigh() const { return _height; }
    Size getContentSize() const { return Size(static_cast<float>(_width), static_cast<float>(_height)); }
    /// RGBA8 pixels, width × height × 4 bytes, or empty when only the size is known.
    const std::vector<uint8_t>& getPixels() const { return _rgba; }

private:
    Texture2D() = default;

    std::string _path;
    int _width = 0;
    int _height = 0;
    std::vector<uint8_t> _rgba;
};

/// Loads images by asset path once and keeps them for the process.
class TextureCache {
public:
    static TextureCache* getInstance();

    /// The texture of an image under the asset root, decoded on first use; null (with a log
    /// line) when the file is missing or cannot be decoded.
    Texture2D* addImage(const std::string& path);
    Texture2D* getTextureForKey(const std::string& path) const;
    /// Number of cached textures.
    size_t size() const { return _textures.size(); }
    /// Drops every cached texture (a fresh process in the driver); textures still held elsewhere live on.
    void removeAll();

private:
    std::unordered_map<std::string, RefPtr<Texture2D>> _textures;
};

} // namespace ht
