#pragma once
// One named picture inside a sprite-sheet image.

#include "engine/base/Ref.h"
#include "engine/base/Types.h"

#include <string>

namespace ht {

/// A rectangle of a sheet image, with the trimming and rotation the packer applied.
///
/// Geometry, all in sheet-image pixels:
/// - rect.origin is the top-left corner of the frame's pixels in the sheet, x right and y DOWN
///   (row 0 is the top row, as in Texture2D::getPixels), whatever Rect says about y elsewhere.
/// - rect.size is the trimmed picture's size as it is displayed (width W, height H), also for a
///   rotated frame.
/// - rotated: the picture is stored turned 90° clockwise, so in the sheet it occupies H pixels
///   across and W pixels down starting at rect.origin. The displayed pixel (u, v) (u right, v down,
///   0 <= u < W, 0 <= v < H) is the sheet pixel (origin.x + H - 1 - v, origin.y + u); the
///   displayed top-left corner is the top-right corner of the stored block. To draw, turn the
///   block 90° counter-clockwise.
/// - offset: the centre of the trimmed picture minus the centre of the original, in points with
///   y UP (a trimmed picture that sits right of and below the original's centre has x > 0, y < 0).
/// - originalSize: the untrimmed size; the trimmed picture is drawn at
///   ((originalSize - rect.size) / 2 + (offset.x, offset.y)) from the bottom-left of a node of
///   that size (bottom-left of the trimmed picture, y up).
class SpriteFrame : public Ref {
public:
    /// A frame of the sheet image `textureFile` (an asset path); see the class comment for the
    /// meaning of rect, rotated, offset and originalSize.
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
