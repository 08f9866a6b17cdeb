#include "engine/resource/Texture2D.h"

namespace ht {

Texture2D* Texture2D::create(const std::string& path, int width, int height, std::vector<uint8_t> rgba) {
    auto* texture = new Texture2D();
    texture->_path = path;
    texture->_width = width;
    texture->_height = height;
    texture->_rgba = std::move(rgba);
    texture->autorelease();
    return texture;
}

TextureCache* TextureCache::getInstance() {
    static TextureCache cache;
    return &cache;
}

Texture2D* TextureCache::getTextureForKey(const std::string& path) const {
    auto it = _textures.find(path);
    return it == _textures.end() ? nullptr : it->second.get();
}

void TextureCache::removeAll() { _textures.clear(); }

} // namespace ht
