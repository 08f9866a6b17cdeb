#pragma once
// Plays an Animation on a Sprite target.

#include "engine/action/ActionInterval.h"
#include "engine/action/Animation.h"

namespace ht {

class Sprite;

class Animate : public ActionInterval {
public:
    /// Lasts the animation's duration times its loops.
    static Animate* create(Animation* animation);
    bool initWithAnimation(Animation* animation);

    Animate* clone() const override;
    /// The frames in reverse order.
    Animate* reverse() const override;
    void startWithTarget(Node* target) override;
    /// Restores the original frame when the animation asks for it.
    void stop() override;
    void update(float t) override;
    void updateTime(double seconds) override;

    Animation* getAnimation() const { return _animation.get(); }
    /// Index of the frame shown last, or -1 before the first.
    int getCurrentFrameIndex() const { return _currentFrame; }

protected:
    Animate() = default;
    void showFrame(int index);

    RefPtr<Animation> _animation;
    RefPtr<SpriteFrame> _originalFrame;
    std::string _originalFrameName;
    Sprite* _sprite = nullptr;
    int _currentFrame = -1;
};

} // namespace ht
