/*
 * Cuts a picture into up to nine pieces and lays them out over the node's content size. The create
 * functions build a sprite and run one of the init functions, which find the image or frame,
 * record its file, rectangle and size, and then fit the cap insets to that size. The picture's
 * size has to be known before the insets are normalised, because they are clipped against it.
 * getSlices computes the pieces afresh from the stored insets and the current content size, so
 * resizing needs no further bookkeeping.
 */
#include "engine/scene/Scale9Sprite.h"

#include "engine/base/Log.h"
#include "engine/base/Macros.h"
#include "engine/resource/FileUtils.h"
#include "engine/resource/SpriteFrameCache.h"

#include <algorithm>

namespace ht {

namespace {

// Takes over the newly made sprite: a failed init deletes it and gives null, while success leaves
// it to the autorelease pool, so a caller who wants to keep it must retain it or add it to a
// parent.
Scale9Sprite* finish(Scale9Sprite* sprite, bool ok) {
    if (!ok) {
        delete sprite;
        return nullptr;
    }
    sprite->autorelease();
    return sprite;
}

} // namespace

Scale9Sprite* Scale9Sprite::create() {
    auto* sprite = new Scale9Sprite();
    return finish(sprite, sprite->init());
}

Scale9Sprite* Scale9Sprite::create(const std::string& file) {
    return create(file, Rect::ZERO, Rect::ZERO);
}

Scale9Sprite* Scale9Sprite::create(const std::string& file, const Rect& rect) {
    return create(file, rect, Rect::ZERO);
}

Scale9Sprite* Scale9Sprite::create(const std::string& file, const Rect& rect, const Rect& capInsets) {
    auto* sprite = new Scale9Sprite();
    return finish(sprite, sprite->initWithFile(file, rect, capInsets));
}

Scale9Sprite* Scale9Sprite::create(const Rect& capInsets, const std::string& file) {
    return create(file, Rect::ZERO, capInsets);
}

Scale9Sprite* Scale9Sprite::createWithSpriteFrameName(const std::string& frameName, const Rect& capInsets) {
    auto* sprite = new Scale9Sprite();
    return finish(sprite, sprite->initWithSpriteFrameName(frameName, capInsets));
}

Scale9Sprite* Scale9Sprite::createWithSpriteFrame(SpriteFrame* frame, const Rect& capInsets) {
    auto* sprite = new Scale9Sprite();
    return finish(sprite, sprite->initWithSpriteFrame(frame, capInsets));
}

bool Scale9Sprite::init() {
    if (!Node::init()) return false;
    setAnchorPoint(Vec2::ANCHOR_MIDDLE);
    return true;
}

bool Scale9Sprite::initWithFile(const std::string& file, const Rect& rect, const Rect& capInsets) {
    if (!init()) return false;
    _pictureName = file;
    // The existence test comes first so that a plain frame name is not passed to the texture
    // loader as a path.
    Texture2D* texture =
        FileUtils::getInstance()->isFileExist(file) ? TextureCache::getInstance()->addImage(file) : nullptr;
    if (texture) {
        _texture = texture;
        _textureFile = file;
        _textureRect = rect == Rect::ZERO
                           ? Rect(0, 0, texture->getContentSize().width, texture->getContentSize().height)
                           : rect;
        _originalSize = _textureRect.size;
    } else if (SpriteFrame* frame = SpriteFrameCache::getInstance()->getSpriteFrameByName(file)) {
        // A name that is no file but a loaded frame is taken as the frame.
        setSpriteFrame(frame, capInsets);
        // setSpriteFrame leaves the content size alone, so the first size has to be set here.
        Node::setContentSize(_originalSize);
        return true;
    } else {
        log("Scale9Sprite: no image file or sprite frame \"%s\"; drawn empty", file.c_str());
        // With _textureFile left empty, getSlices returns nothing, but the node still takes up the
        // requested rectangle. For Rect::ZERO that means a size of zero.
        _originalSize = rect.size;
    }
    _capInsets = normalizeInsets(capInsets);
    Node::setContentSize(_originalSize);
    return true;
}

bool Scale9Sprite::initWithSpriteFrameName(const std::string& frameName, const Rect& capInsets) {
    if (!init()) return false;
    _pictureName = frameName;
    SpriteFrame* frame = SpriteFrameCache::getInstance()->getSpriteFrameByName(frameName);
    if (!frame) {
        log("Scale9Sprite: no sprite frame \"%s\" in the loaded sheets; drawn empty", frameName.c_str());
        // Still a success: the caller gets a usable node without a picture, and its insets stay
        // unset.
        return true;
    }
    setSpriteFrame(frame, capInsets);
    Node::setContentSize(_originalSize);
    return true;
}

bool Scale9Sprite::initWithSpriteFrame(SpriteFrame* frame, const Rect& capInsets) {
    if (!init()) return false;
    HT_CHECK_RETURN(frame, "Scale9Sprite::initWithSpriteFrame: frame is null", false);
    setSpriteFrame(frame, capInsets);
    Node::setContentSize(_originalSize);
    return true;
}

void Scale9Sprite::setSpriteFrame(SpriteFrame* frame, const Rect& capInsets) {
    HT_CHECK_RETURN(frame, "Scale9Sprite::setSpriteFrame: frame is null");
    _spriteFrame = frame;
    // Drops the texture of the previous picture; otherwise getTexture would keep returning it
    // instead of loading the new frame's sheet.
    _texture = nullptr;
    _textureFile = frame->getTextureFile();
    _textureRect = frame->getRect();
    // Slices cut the trimmed picture as stored.
    _originalSize = frame->getRect().size;
    _capInsets = normalizeInsets(capInsets);
}

Texture2D* Scale9Sprite::getTexture() const {
    // A frame's sheet is fetched on first use and then kept in the mutable _texture. If loading
    // gives null, the next call tries again.
    if (!_texture && !_textureFile.empty()) _texture = TextureCache::getInstance()->addImage(_textureFile);
    return _texture.get();
}

// Limits the origin first and then the size to what is left, so the centre never reaches outside
// the picture. For a 90 x 60 picture, Rect::ZERO becomes (30, 20, 30, 20), and (80, 0, 40, 60)
// becomes (80, 0, 10, 60).
Rect Scale9Sprite::normalizeInsets(const Rect& capInsets) const {
    float w = _originalSize.width;
    float h = _originalSize.height;
    if (capInsets == Rect::ZERO) return Rect(w / 3, h / 3, w / 3, h / 3);
    float x = std::clamp(capInsets.origin.x, 0.0f, w);
    float y = std::clamp(capInsets.origin.y, 0.0f, h);
    float cw = std::clamp(capInsets.size.width, 0.0f, w - x);
    float ch = std::clamp(capInsets.size.height, 0.0f, h - y);
    return Rect(x, y, cw, ch);
}

void Scale9Sprite::setCapInsets(const Rect& capInsets) {
    _capInsets = normalizeInsets(capInsets);
}

void Scale9Sprite::setContentSize(const Size& size) {
    // Negative sizes become 0, which getSlices relies on when it scales the caps.
    Node::setContentSize(Size(std::max(0.0f, size.width), std::max(0.0f, size.height)));
}

std::vector<Scale9Sprite::Slice> Scale9Sprite::getSlices() const {
    std::vector<Slice> slices;
    float w = _originalSize.width;
    float h = _originalSize.height;
    if (w <= 0 || h <= 0 || _textureFile.empty()) return slices;

    // Picture space: x right, y down.
    float left = _capInsets.origin.x;
    float top = _capInsets.origin.y;
    // The right and bottom caps are whatever the centre rectangle leaves over.
    float right = w - _capInsets.getMaxX();
    float bottom = h - _capInsets.getMaxY();

    const Size& size = getContentSize();
    // Caps that do not fit shrink in proportion; the centre then vanishes.
    float sx = left + right > size.width && left + right > 0 ? size.width / (left + right) : 1;
    // Each axis shrinks on its own. With caps of 30 and 30 on a node 40 wide, sx is 40 / 60, both
    // caps become 20 wide and the centre gets 0.
    float sy = top + bottom > size.height && top + bottom > 0 ? size.height / (top + bottom) : 1;
    float dl = left * sx, dr = right * sx, dt = top * sy, db = bottom * sy;
    float centreW = std::max(0.0f, size.width - dl - dr);
    float centreH = std::max(0.0f, size.height - dt - db);

    // For a picture 90 wide with thirds as insets on a node 150 wide, the source columns start at
    // 0, 30 and 60, and the target columns at 0, 30 and 120 with a centre 90 wide.
    const float srcX[3] = {0, left, _capInsets.getMaxX()};
    const float srcW[3] = {left, _capInsets.size.width, right};
    const float srcY[3] = {0, top, _capInsets.getMaxY()}; // rows top to bottom
    const float srcH[3] = {top, _capInsets.size.height, bottom};
    const float dstX[3] = {0, dl, dl + centreW};
    const float dstW[3] = {dl, centreW, dr};
    // Row 0 is the top of the picture, so it gets the highest y. At height 100 with caps of 20,
    // the rows start at 80, 20 and 0.
    const float dstY[3] = {db + centreH, db, 0}; // the same rows, y up
    const float dstH[3] = {dt, centreH, db};

    for (int row = 0; row < 3; ++row) {
        for (int col = 0; col < 3; ++col) {
            // An inset of zero or a vanished centre leaves a column or row without area, which
            // gives nothing to draw.
            if (srcW[col] <= 0 || srcH[row] <= 0 || dstW[col] <= 0 || dstH[row] <= 0) continue;
            slices.push_back({Rect(srcX[col], srcY[row], srcW[col], srcH[row]),
                              Rect(dstX[col], dstY[row], dstW[col], dstH[row])});
        }
    }
    return slices;
}

void Scale9Sprite::describe(NodeDescription& out) const {
    Node::describe(out);
    out.className = "Scale9Sprite";
    // The label follows what was actually found, so a name given as a file but resolved to a
    // cached frame is reported as a frame. A sprite made straight from a frame object has no name
    // to report.
    if (!_pictureName.empty()) out.addText(_spriteFrame ? "frame" : "file", _pictureName);
    out.add("capInsets", "(" + NodeDescription::formatNumber(_capInsets.origin.x) + "," +
                             NodeDescription::formatNumber(_capInsets.origin.y) + "," +
                             NodeDescription::formatNumber(_capInsets.size.width) + "," +
                             NodeDescription::formatNumber(_capInsets.size.height) + ")");
}

} // namespace ht
