#pragma once
// One named picture inside a sprite-sheet image.

#include "engine/base/Ref.h"
#include "engine/base/Types.h"

#include <string>

namespace ht {

/// A rectangle of a sheet image, with the trimming and rotation the packer applied.
class SpriteFrame : public Ref {
public:
    /// rect: the frame's pixels in the sheet, as displayed (before rotation is undone);
    /// rotated: stored turned 90° clockwise in the sheet; offset: centre of the trimmed
    /// rectangle from the centre of the original, y up; originalSize: untrimmed size.
    static SpriteFrame* create(const std::string& textureFile, const Rect& rect, bool rotated,
                               const Vec2& offset, const Size& originalSize);

    /// Path of the sheet image under the asset root.
    const std::string& getTextureFile() const { return _textureFile; }
    const Rect& getRect() const { return _rect; }
    bool isRotated() const { return _rotated; }
    const Vec2& getOffset() const { return _offset; }
    /// The untrimmed size: the content size of sprites and buttons made from this frame.
    const Size& getOriginalSize() const { return _originalSize; }

private:
    SpriteFrame() = default;

    std::string _textureFile;
    Rect _rect;
    bool _rotated = false;
    Vec2 _offset;
    Size _originalSize;
};

} // namespace ht
