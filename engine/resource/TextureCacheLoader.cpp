/*
 * Fills the texture cache from image files and decides when, and on which thread, a picture is
 * decoded. A load looks for the path in the cache, then reads the size from the file's header and
 * stores the texture with a pending job, so callers know width and height before the pixels exist.
 * That job is either deferred, to be run by the thread that first reads the pixels, or handed to
 * the worker queue. A held decode is a deferred one whose path is noted, so that
 * startHeldDecodes() can hand it over later.
 */
#include "engine/base/Log.h"
#include "engine/resource/FileUtils.h"
#include "engine/resource/Texture2D.h"
#include "engine/resource/TextureDecodeQueue.h"

#include <optional>

namespace ht {

namespace {

std::optional<std::string> existingFullPath(const std::string& path) {
    std::string why;
    auto full = FileUtils::getInstance()->fullPathOfFile(path, &why);
    if (!full) log("texture: cannot load %s: %s", path.c_str(), why.c_str());
    return full;
}

bool hasPngName(const std::string& path) {
    // Shorter names must leave here, because size() - 4 would wrap around and substr would throw.
    if (path.size() < 4) return false;
    std::string ext = path.substr(path.size() - 4);
    for (char& c : ext)
        c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    return ext == ".png";
}

} // namespace

Texture2D* TextureCache::addImage(const std::string& path) {
    if (Texture2D* existing = getTextureForKey(path)) return existing;
    auto full = existingFullPath(path);
    if (!full) return nullptr;
    // A PNG or JPEG whose header gives its size is decoded when its pixels are first wanted
    // (drawn), on the thread that wants them: a picture that is never drawn is never decoded.
    int width = 0, height = 0;
    if (TextureDecoder::pictureSize(*full, width, height)) {
        Texture2D* texture = Texture2D::create(path, width, height);
        texture->_pending = std::make_shared<TextureDecodeJob>(*full);
        texture->_deferred = true;
        _textures.emplace(path, RefPtr<Texture2D>(texture));
        return texture;
    }
    // Reached when the header gives no size: the whole picture is decoded now, since the texture
    // needs its width and height at creation. A failure leaves nothing in the cache, so the next
    // call for this path tries again.
    DecodedPicture decoded = TextureDecoder::decode(*full);
    if (!decoded.error.empty()) {
        log("texture: cannot decode %s: %s", path.c_str(), decoded.error.c_str());
        return nullptr;
    }
    Texture2D* texture =
        Texture2D::create(path, decoded.width, decoded.height, std::move(decoded.rgba), decoded.opaque);
    _textures.emplace(path, RefPtr<Texture2D>(texture));
    return texture;
}

Texture2D* TextureCache::addImageAsync(const std::string& path) {
    if (Texture2D* existing = getTextureForKey(path)) return existing;
    if (!TextureDecoder::decodesPngOnAnyThread() || !HONEYTALE_DECODE_THREADS || !hasPngName(path))
        return addImage(path);
    auto full = existingFullPath(path);
    if (!full) return nullptr;
    int width = 0, height = 0;
    // Not a PNG after all (or a damaged header): the plain path decodes it or says why not.
    if (!TextureDecoder::pngSize(*full, width, height)) return addImage(path);
    Texture2D* texture = Texture2D::create(path, width, height);
    if (_decodeAhead && _holdAhead) {
        texture->_pending = std::make_shared<TextureDecodeJob>(*full);
        texture->_deferred = true;
        _held.push_back(path);
    } else if (_decodeAhead) {
        texture->_pending = queue().submit(*full);
    } else {
        texture->_pending = std::make_shared<TextureDecodeJob>(*full);
        texture->_deferred = true;
    }
    _textures.emplace(path, RefPtr<Texture2D>(texture));
    return texture;
}

bool TextureCache::decodeAgainAhead(const Texture2D* texture) {
    Texture2D* cached = texture ? getTextureForKey(texture->getPath()) : nullptr;
    if (!cached || cached != texture) return false;
    if (!cached->_released || cached->_pending || cached->_source.empty()) return false;
    if (!TextureDecoder::decodesPngOnAnyThread() || !HONEYTALE_DECODE_THREADS || !hasPngName(cached->_source))
        return false;
    // Clearing _released keeps getPixels() from reading the file a second time after it has
    // collected this job, while _again lets isDrawable() and isOpaque() answer without waiting for
    // the worker.
    cached->_released = false;
    cached->_deferred = false;
    cached->_again = true;
    cached->_pending = queue().submit(cached->_source);
    return true;
}

size_t TextureCache::startHeldDecodes() {
    _holdAhead = false;
    size_t started = 0;
    for (const std::string& path : _held) {
        Texture2D* texture = getTextureForKey(path);
        // Gone with a scene change, or decoded already because it was drawn.
        if (!texture || !texture->_pending || !texture->_deferred) continue;
        // Must be cleared for a job given to a worker: collect() runs a deferred job itself, so
        // the picture would be decoded twice.
        texture->_deferred = false;
        queue().submit(texture->_pending);
        ++started;
    }
    _held.clear();
    return started;
}

} // namespace ht
