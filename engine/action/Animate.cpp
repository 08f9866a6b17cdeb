/*
 * Plays an Animation's frames on a Sprite by turning elapsed seconds into a frame index. Both
 * update() and the inherited step() lead to updateTime(), which calls showFrame() only when the
 * index changes. startWithTarget() remembers the sprite's frame and name so that stop() can put
 * them back, and resets _currentFrame so that a restart shows its first frame again. With a target
 * that is not a sprite, time still runs but no frame is set.
 */
#include "engine/action/Animate.h"

#include "engine/base/Log.h"
#include "engine/scene/Sprite.h"

#include <cmath>

namespace ht {

Animate* Animate::create(Animation* animation) {
    auto* action = new Animate();
    if (!action->initWithAnimation(animation)) {
        delete action;
        return nullptr;
    }
    action->autorelease();
    return action;
}

bool Animate::initWithAnimation(Animation* animation) {
    if (!animation) {
        log("Animate: animation is null");
        return false;
    }
    _animation = animation;
    const double loops = animation->getLoops() == 0 ? 1.0 : static_cast<double>(animation->getLoops());
    // Total running time: four frames of 0.1 s with two loops last 0.8 s.
    _duration = static_cast<double>(animation->getDelayPerUnit()) * static_cast<double>(animation->getFrames().size()) *
                loops;
    _elapsed = 0;
    return true;
}

Animate* Animate::clone() const { return create(_animation->clone()); }

Animate* Animate::reverse() const {
    Animation* reversed = Animation::create();
    const auto& frames = _animation->getFrames();
    const auto& names = _animation->getFrameNames();
    // Tests i before decrementing it, so the unsigned index runs 2, 1, 0 for three frames and the
    // loop ends there.
    for (size_t i = frames.size(); i-- > 0;) {
        if (!names[i].empty())
            reversed->addSpriteFrameWithName(names[i]);
        else
            reversed->addSpriteFrame(frames[i].get());
    }
    reversed->setDelayPerUnit(_animation->getDelayPerUnit());
    reversed->setLoops(_animation->getLoops());
    reversed->setRestoreOriginalFrame(_animation->getRestoreOriginalFrame());
    return create(reversed);
}

void Animate::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _sprite = dynamic_cast<Sprite*>(target);
    if (!_sprite && target) log("Animate: the target is not a sprite; nothing is shown");
    _originalFrame = _sprite ? _sprite->getSpriteFrame() : nullptr;
    _originalFrameName = _sprite ? _sprite->getSpriteFrameName() : std::string();
    _currentFrame = -1;
}

void Animate::stop() {
    if (_sprite && _animation->getRestoreOriginalFrame() && _originalFrame) {
        _sprite->setSpriteFrame(_originalFrame.get());
        _sprite->_spriteFrameName = _originalFrameName;
    }
    _sprite = nullptr;
    ActionInterval::stop();
}

void Animate::update(float t) { updateTime(static_cast<double>(t) * _duration); }

void Animate::updateTime(double seconds) {
    const auto& frames = _animation->getFrames();
    if (frames.empty() || !_sprite) return;
    const int count = static_cast<int>(frames.size());
    const double delay = _animation->getDelayPerUnit();
    int index;
    // At the end the last frame is held, since the remainder below would wrap to frame 0. A delay
    // of zero goes here too, which avoids dividing by it.
    if (seconds >= _duration - kActionTimeEpsilon || delay <= 0) {
        index = count - 1;
    } else {
        // Frames elapsed, with the same margin as the end check so 30 × 1/60 s counts as 0.5 s.
        const double units = std::floor((seconds + kActionTimeEpsilon) / delay);
        // The remainder restarts the list for each loop: with four frames of 0.1 s and two loops,
        // 0.55 s gives 5 units and shows index 1.
        index = static_cast<int>(std::fmod(units < 0 ? 0 : units, static_cast<double>(count)));
    }
    if (index != _currentFrame) showFrame(index);
}

void Animate::showFrame(int index) {
    _currentFrame = index;
    _sprite->setSpriteFrame(_animation->getFrames()[static_cast<size_t>(index)].get());
    _sprite->_spriteFrameName = _animation->getFrameNames()[static_cast<size_t>(index)];
}

} // namespace ht
