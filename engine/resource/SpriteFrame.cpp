/*
 * Builds a frame from ready geometry, stored unchecked, and returns it autoreleased, so a caller
 * that keeps it must take its own reference.
 */
#include "engine/resource/SpriteFrame.h"

namespace ht {

SpriteFrame* SpriteFrame::create(const std::string& textureFile, const Rect& rect, bool rotated,
                                 const Vec2& offset, const Size& originalSize) {
    auto* frame = new SpriteFrame();
    frame->_textureFile = textureFile;
    frame->_rect = rect;
    frame->_rotated = rotated;
    frame->_offset = offset;
    frame->_originalSize = originalSize;
    frame->autorelease();
    return frame;
}

} // namespace ht
