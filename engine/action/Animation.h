#pragma once
// A list of sprite frames shown in turn: the data an Animate action plays.

#include "engine/base/Ref.h"
#include "engine/resource/SpriteFrame.h"

#include <string>
#include <vector>

namespace ht {

class Animation : public Ref {
public:
    /// An empty animation (add frames, set the delay).
    static Animation* create();
    /// Frames shown `delayPerUnit` seconds each, the whole run `loops` times.
    static Animation* createWithSpriteFrames(const std::vector<SpriteFrame*>& frames, float delayPerUnit = 0,
                                             unsigned int loops = 1);

    void addSpriteFrame(SpriteFrame* frame);
    /// Adds a cached frame by name; logs and skips a missing one.
    void addSpriteFrameWithName(const std::string& frameName);
    /// Adds the whole image file at an asset path as a frame; logs and skips a missing one.
    void addSpriteFrameWithFile(const std::string& file);
    const std::vector<RefPtr<SpriteFrame>>& getFrames() const { return _frames; }
    /// Name of each frame as added ("" when added as an object).
    const std::vector<std::string>& getFrameNames() const { return _frameNames; }

    /// Seconds each frame is shown.
    void setDelayPerUnit(float seconds) { _delayPerUnit = seconds; }
    float getDelayPerUnit() const { return _delayPerUnit; }
    /// Times the frames are played through (0 counts as 1).
    void setLoops(unsigned int loops) { _loops = loops; }
    unsigned int getLoops() const { return _loops; }
    /// Put the sprite's original frame back when the animation ends.
    void setRestoreOriginalFrame(bool restore) { _restoreOriginalFrame = restore; }
    bool getRestoreOriginalFrame() const { return _restoreOriginalFrame; }
    /// One run through the frames, in seconds.
    float getDuration() const { return _delayPerUnit * static_cast<float>(_frames.size()); }

    Animation* clone() const;

private:
    Animation() = default;

    std::vector<RefPtr<SpriteFrame>> _frames;
    std::vector<std::string> _frameNames;
    float _delayPerUnit = 0;
    unsigned int _loops = 1;
    bool _restoreOriginalFrame = false;
};

} // namespace ht
