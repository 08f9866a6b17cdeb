/*
 * Builds and copies the frame list that an Animate action plays. Frames and names are parallel
 * vectors: each add method appends to both or, when the frame or image is missing, to neither, so
 * one index serves both. Only a frame added by name stores its name; the others get an empty one.
 */
#include "engine/action/Animation.h"

#include "engine/base/Log.h"
#include "engine/resource/SpriteFrameCache.h"
#include "engine/resource/Texture2D.h"

namespace ht {

Animation* Animation::create() {
    auto* animation = new Animation();
    animation->autorelease();
    return animation;
}

Animation* Animation::createWithSpriteFrames(const std::vector<SpriteFrame*>& frames, float delayPerUnit,
                                             unsigned int loops) {
    Animation* animation = create();
    // Going through addSpriteFrame() leaves out null entries, so the animation can have fewer
    // frames than the list passed in and run shorter.
    for (SpriteFrame* frame : frames) animation->addSpriteFrame(frame);
    animation->_delayPerUnit = delayPerUnit;
    animation->_loops = loops;
    return animation;
}

void Animation::addSpriteFrame(SpriteFrame* frame) {
    if (!frame) {
        log("Animation: sprite frame is null, skipped");
        return;
    }
    _frames.emplace_back(frame);
    _frameNames.emplace_back();
}

void Animation::addSpriteFrameWithName(const std::string& frameName) {
    SpriteFrame* frame = SpriteFrameCache::getInstance()->getSpriteFrameByName(frameName);
    if (!frame) {
        log("Animation: no sprite frame named \"%s\" in the loaded sheets, skipped", frameName.c_str());
        return;
    }
    _frames.emplace_back(frame);
    _frameNames.push_back(frameName);
}

void Animation::addSpriteFrameWithFile(const std::string& file) {
    Texture2D* texture = TextureCache::getInstance()->addImage(file);
    if (!texture) {
        log("Animation: cannot load image \"%s\", skipped", file.c_str());
        return;
    }
    const Size size = texture->getContentSize();
    _frames.emplace_back(SpriteFrame::create(file, Rect(Vec2::ZERO, size), false, Vec2::ZERO, size));
    _frameNames.emplace_back();
}

// Copies the list of references, not the frames, so both animations show the same SpriteFrame
// objects, while later additions to one do not affect the other.
Animation* Animation::clone() const {
    Animation* copy = create();
    copy->_frames = _frames;
    copy->_frameNames = _frameNames;
    copy->_delayPerUnit = _delayPerUnit;
    copy->_loops = _loops;
    copy->_restoreOriginalFrame = _restoreOriginalFrame;
    return copy;
}

} // namespace ht
