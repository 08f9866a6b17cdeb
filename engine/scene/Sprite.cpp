/*
 * Turns an image file, a sheet frame, a texture or nothing into a node that knows which rectangle
 * of which image it shows. Creation runs one init method: file and texture sources end in
 * initWithTexture, frames in setSpriteFrame. Both paths rewrite the same state (image path,
 * rectangle, rotation, content size), so a later call replaces the earlier source. A frame brings
 * only its sheet's path; the texture itself is fetched when getTexture is first called.
 */
#include "engine/scene/Sprite.h"

#include "engine/base/Log.h"
#include "engine/resource/SpriteFrameCache.h"

namespace ht {

namespace {
// Success hands the node to the autorelease pool, so a caller that wants to keep it must retain it
// or add it to a parent. A failed node was never autoreleased, which is why it can be deleted
// directly.
template <typename Init>
Sprite* make(Sprite* sprite, Init init) {
    if (init(sprite)) {
        sprite->autorelease();
        return sprite;
    }
    delete sprite;
    return nullptr;
}
} // namespace

Sprite::Sprite() { _anchorPoint = Vec2(0.5f, 0.5f); }

Sprite* Sprite::create() { auto* node = new Sprite();
    if (node->init()) {
        node->autorelease();
        return node;
    }
    delete node;
    return nullptr; }

Sprite* Sprite::create(const std::string& file) {
    return make(new Sprite(), [&](Sprite* s) { return s->initWithFile(file); });
}

Sprite* Sprite::create(const std::string& file, const Rect& rect) {
    return make(new Sprite(), [&](Sprite* s) { return s->initWithFile(file, rect); });
}

Sprite* Sprite::createWithSpriteFrameName(const std::string& frameName) {
    return make(new Sprite(), [&](Sprite* s) { return s->initWithSpriteFrameName(frameName); });
}

Sprite* Sprite::createWithSpriteFrame(SpriteFrame* frame) {
    return make(new Sprite(), [&](Sprite* s) { return s->initWithSpriteFrame(frame); });
}

Sprite* Sprite::createWithTexture(Texture2D* texture) {
    return make(new Sprite(), [&](Sprite* s) { return s->initWithTexture(texture); });
}

bool Sprite::init() { return initWithTexture(nullptr, Rect::ZERO); }

bool Sprite::initWithFile(const std::string& file) {
    Texture2D* texture = TextureCache::getInstance()->addImage(file);
    if (!texture) {
        log("Sprite: cannot load image \"%s\"", file.c_str());
        return false;
    }
    if (!initWithTexture(texture)) return false;
    // Comes after initWithTexture, which sets the path from the texture and would overwrite the
    // requested one.
    _textureFile = file;
    return true;
}

bool Sprite::initWithFile(const std::string& file, const Rect& rect) {
    Texture2D* texture = TextureCache::getInstance()->addImage(file);
    if (!texture) {
        log("Sprite: cannot load image \"%s\"", file.c_str());
        return false;
    }
    if (!initWithTexture(texture, rect)) return false;
    _textureFile = file;
    return true;
}

bool Sprite::initWithSpriteFrameName(const std::string& frameName) {
    SpriteFrame* frame = SpriteFrameCache::getInstance()->getSpriteFrameByName(frameName);
    if (!frame) {
        log("Sprite: no sprite frame named \"%s\" in the loaded sheets", frameName.c_str());
        return false;
    }
    if (!initWithSpriteFrame(frame)) return false;
    // Stored last because setSpriteFrame(SpriteFrame*) clears the name.
    _spriteFrameName = frameName;
    return true;
}

bool Sprite::initWithSpriteFrame(SpriteFrame* frame) {
    if (!frame) {
        log("Sprite: sprite frame is null");
        return false;
    }
    if (!Node::init()) return false;
    setSpriteFrame(frame);
    return true;
}

bool Sprite::initWithTexture(Texture2D* texture) {
    const Rect rect = texture ? Rect(Vec2::ZERO, texture->getContentSize()) : Rect::ZERO;
    return initWithTexture(texture, rect);
}

bool Sprite::initWithTexture(Texture2D* texture, const Rect& rect) {
    // Calls Node::init, not Sprite::init, which itself leads here and would recurse without end.
    if (!Node::init()) return false;
    _texture = texture;
    _textureFile = texture ? texture->getPath() : std::string();
    _spriteFrame = nullptr;
    _spriteFrameName.clear();
    _rectRotated = false;
    setTextureRect(rect);
    return true;
}

void Sprite::setSpriteFrame(const std::string& frameName) {
    SpriteFrame* frame = SpriteFrameCache::getInstance()->getSpriteFrameByName(frameName);
    if (!frame) {
        log("Sprite: no sprite frame named \"%s\" in the loaded sheets", frameName.c_str());
        return;
    }
    setSpriteFrame(frame);
    _spriteFrameName = frameName;
}

void Sprite::setSpriteFrame(SpriteFrame* frame) {
    if (!frame) {
        log("Sprite: sprite frame is null");
        return;
    }
    // Holds the frame for the whole call, so that replacing the sprite's own references cannot
    // free it before its rectangle and size are read.
    RefPtr<SpriteFrame> hold(frame);
    // Frames of the same sheet keep the loaded texture, so switching between them costs no lookup.
    // Another sheet drops it and allows a new load attempt.
    if (_textureFile != frame->getTextureFile()) {
        _texture = nullptr;
        _textureMissing = false;
        _textureFile = frame->getTextureFile();
    }
    _spriteFrame = frame;
    _spriteFrameName.clear();
    _rect = frame->getRect();
    _rectRotated = frame->isRotated();
    // The node takes the untrimmed size while _rect keeps the trimmed one, so frames trimmed
    // differently do not change the node's size.
    setContentSize(frame->getOriginalSize());
}

void Sprite::setTexture(const std::string& file) {
    Texture2D* texture = TextureCache::getInstance()->addImage(file);
    if (!texture) {
        log("Sprite: cannot load image \"%s\"", file.c_str());
        return;
    }
    setTexture(texture);
    _textureFile = file;
}

void Sprite::setTexture(Texture2D* texture) {
    // The texture passed in may be the sprite's own, as in setTexture(getTexture()); the extra
    // reference keeps it alive while _texture is reassigned.
    RefPtr<Texture2D> hold(texture);
    _texture = texture;
    _textureMissing = false;
    _textureFile = texture ? texture->getPath() : std::string();
    _spriteFrame = nullptr;
    _spriteFrameName.clear();
    _rectRotated = false;
    setTextureRect(texture ? Rect(Vec2::ZERO, texture->getContentSize()) : Rect::ZERO);
}

Texture2D* Sprite::getTexture() const {
    // Loads on demand, hence the mutable members. A failure is remembered so that repeated calls
    // do not retry the load; setTexture or a frame from another sheet clears the flag.
    if (!_texture && !_textureFile.empty() && !_textureMissing) {
        _texture = TextureCache::getInstance()->addImage(_textureFile);
        if (!_texture) _textureMissing = true;
    }
    return _texture.get();
}

void Sprite::setTextureRect(const Rect& rect) {
    _rect = rect;
    setContentSize(rect.size);
}

Vec2 Sprite::getOffsetPosition() const {
    if (!_spriteFrame) return Vec2::ZERO;
    const Size& original = _spriteFrame->getOriginalSize();
    const Vec2& offset = _spriteFrame->getOffset();
    // Centres the trimmed picture, then shifts it by the frame's offset, mirrored when flipped.
    // With an original width of 100, a trimmed width of 60 and offset 5, x is 20 + 5 = 25; flipped
    // it is 20 - 5 = 15, the former right margin.
    float x = (original.width - _rect.size.width) / 2 + (_flippedX ? -offset.x : offset.x);
    float y = (original.height - _rect.size.height) / 2 + (_flippedY ? -offset.y : offset.y);
    return Vec2(x, y);
}

void Sprite::describe(NodeDescription& out) const {
    Node::describe(out);
    out.className = "Sprite";
    // The name is tested first because a frame sprite also has a file, its sheet. A frame set as
    // an object has no name and is reported by that file.
    if (!_spriteFrameName.empty())
        out.addText("frame", _spriteFrameName);
    else if (!_textureFile.empty())
        out.addText("file", _textureFile);
    if (_flippedX) out.add("flippedX", true);
    if (_flippedY) out.add("flippedY", true);
}

} // namespace ht
