#include "engine/resource/Texture2D.h"

#include "engine/base/Log.h"
#include "engine/resource/TextureDecodeQueue.h"

#include <algorithm>

#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace ht {

Texture2D* Texture2D::create(const std::string& path, int width, int height, PixelBuffer rgba, bool opaque) {
    static uint64_t serials = 0;
    auto* texture = new Texture2D();
    texture->_serial = ++serials;
    texture->_path = path;
    texture->_width = width;
    texture->_height = height;
    texture->_rgba = std::move(rgba);
    texture->_opaque = opaque && !texture->_rgba.empty();
    texture->autorelease();
    return texture;
}

Texture2D::~Texture2D() {
    cancelDecode();
}

const PixelBuffer& Texture2D::getPixels() const {
    if (_pending) collect();
    if (_released) {
        _released = false;
        DecodedPicture decoded = TextureDecoder::decode(_source);
        if (!decoded.error.empty() || decoded.width != _width || decoded.height != _height) {
            log("texture: cannot decode %s again: %s", _path.c_str(),
                decoded.error.empty() ? "its size changed" : decoded.error.c_str());
            return _rgba;
        }
        _rgba = std::move(decoded.rgba);
    }
    return _rgba;
}

bool Texture2D::isDrawable() const {
    // Read again on a worker: it was drawn before, and a renderer still has its copy.
    if (_pending && _again) return true;
    if (_pending) collect();
    return _width > 0 && _height > 0 &&
           (_released || _rgba.size() == static_cast<size_t>(_width) * static_cast<size_t>(_height) * 4);
}

bool Texture2D::releasePixels() const {
    if (_pending || _released || _source.empty() || _rgba.empty()) return false;
    PixelBuffer().swap(_rgba);
    _released = true;
    return true;
}

bool Texture2D::movePixels(int rows, const std::function<void(const uint8_t*, int, int)>& copy) const {
    if (_pending || _released || _source.empty() || _rgba.empty() || rows <= 0) return false;
    const size_t stride = static_cast<size_t>(_width) * 4;
    for (int y = 0; y < _height; y += rows) {
        const int n = std::min(rows, _height - y);
        copy(_rgba.data() + static_cast<size_t>(y) * stride, y, n);
        returnPixelPages(_rgba, static_cast<size_t>(y) * stride, static_cast<size_t>(y + n) * stride);
    }
    return releasePixels();
}

bool Texture2D::arePixelsAtHand() const {
    if (_pending) return !_deferred && _pending->isFinished();
    return !_released;
}

bool Texture2D::isOpaque() const {
    if (_pending && !_again) collect();
    return _opaque;
}

void Texture2D::collect() const {
    std::shared_ptr<TextureDecodeJob> job = std::move(_pending);
    _pending.reset();
    _again = false;
    _source = job->getFullPath();
    if (_deferred) job->run(); // decoded here, now that it is wanted
    DecodedPicture decoded = job->take();
    if (decoded.cancelled) return;
    if (!decoded.error.empty()) {
        log("texture: cannot decode %s: %s", _path.c_str(), decoded.error.c_str());
        return;
    }
    if (decoded.width != _width || decoded.height != _height) {
        log("texture: %s: decoded %dx%d, but its header said %dx%d", _path.c_str(), decoded.width,
            decoded.height, _width, _height);
        return;
    }
    _rgba = std::move(decoded.rgba);
    _opaque = decoded.opaque;
}

void Texture2D::cancelDecode() {
    if (_pending) _pending->cancel();
}

TextureCache* TextureCache::getInstance() {
    static TextureCache cache;
    return &cache;
}

TextureCache::TextureCache() {
#ifdef __GLIBC__
    // Pictures come and go in blocks of megabytes. glibc raises its mapping threshold after the
    // first such block is freed and keeps the later ones on the heap, where freed pictures stay
    // resident; a fixed threshold keeps them in mappings that are returned when freed.
    mallopt(M_MMAP_THRESHOLD, 256 * 1024);
#endif
}

TextureCache::~TextureCache() {
    // Textures first: those nobody holds cancel their decodes; then the workers are joined.
    _textures.clear();
    _queue.reset();
}

TextureDecodeQueue& TextureCache::queue() {
    if (!_queue) _queue = std::make_unique<TextureDecodeQueue>();
    return *_queue;
}

Texture2D* TextureCache::getTextureForKey(const std::string& path) const {
    auto it = _textures.find(path);
    return it == _textures.end() ? nullptr : it->second.get();
}

size_t TextureCache::getPixelBytes() const {
    size_t bytes = 0;
    for (const auto& entry : _textures)
        bytes += entry.second->getPixelBytes();
    return bytes;
}

size_t TextureCache::removeUnusedTextures() {
    size_t removed = 0;
    for (auto it = _textures.begin(); it != _textures.end();) {
        if (it->second->getReferenceCount() == 1) {
            it->second->cancelDecode();
            // A later picture of the same name is not this held decode.
            _held.erase(std::remove(_held.begin(), _held.end(), it->first), _held.end());
            it = _textures.erase(it);
            ++removed;
        } else {
            ++it;
        }
    }
    return removed;
}

void TextureCache::removeAll() {
    for (auto& [path, texture] : _textures)
        if (texture->getReferenceCount() == 1) texture->cancelDecode();
    _textures.clear();
    _held.clear();
}

} // namespace ht
