/*
 * Drives one character as a small state machine on top of engine actions. While idle, update()
 * counts a wait down and then starts a walk to a random point; each walk or trot ends in a
 * callback that calls stop(), which returns to idle with a new wait. Every change of movement
 * first stops all running actions, because the frame loop never ends by itself and an old move
 * would pull against the new one. In any state but idle update() does nothing, so a wander cannot
 * cut into a walk, a pose or the event loop.
 */
#include "game/home/PlayerSprite.h"

#include "engine/action/Actions.h"
#include "engine/director/Director.h"
#include "game/app/GameManager.h"
#include "game/data/ResoucesManager.h"

namespace {

/// Seconds of a wander walk, whatever its length.
constexpr float kWalkSeconds = 2.5f;
/// Seconds each walking frame shows on a wander walk.
constexpr float kWalkFrameSeconds = 0.5f;
/// Seconds of the walk to the middle, and of the stay there.
constexpr float kCenterWalkSeconds = 1.5f;
constexpr float kCenterStaySeconds = 3.0f;
/// The trot to a tapped item: frame time, run time, wait on arrival, pose time (s).
constexpr float kTrotFrameSeconds = 0.1f;
constexpr float kTrotSeconds = 0.2f;
constexpr float kTrotArriveSeconds = 0.2f;
constexpr float kPoseSeconds = 0.5f;
/// Seconds each frame shows in the event loop.
constexpr float kEventFrameSeconds = 0.5f;
/// Idle wait between walks, in sixtieths of a second.
constexpr int kIdleMin = 60;
constexpr int kIdleMax = 180;

} // namespace

PlayerSprite::~PlayerSprite() = default;

bool PlayerSprite::init(int character, bool event) {
    _character = character;
    // No wait at first, so the character sets off on its first idle update.
    _idleWait = 0;
    // Must come before the sprite is initialised, which needs frame name 0.
    makeDefautlAnimeName();
    // A missing frame has been reported by the frame cache; the character still exists.
    if (!initWithSpriteFrameName(_animeNames[0]) && !ht::Sprite::init()) return false;
    // The position is the middle of the bottom edge, the character's feet.
    setAnchorPoint(ht::Vec2(0.5f, 0));
    const ht::Size visible = ht::Director::getInstance()->getVisibleSize();
    setPosition(ht::Vec2(visible.width / 2, visible.height / 2));
    setName(kName);
    if (event) {
        _state = kStateEvent;
        makeEventAction();
    } else {
        _state = kStateIdle;
    }
    scheduleUpdate();
    return true;
}

void PlayerSprite::makeDefautlAnimeName() {
    ResoucesManager* rm = ResoucesManager::getInstance();
    for (int i = 0; i < 4; ++i)
        _animeNames[static_cast<size_t>(i)] = rm->getCharaAnimeFileName(_character, i);
}

// Runs beside a move action, so the frames change while the character travels. It repeats until
// stopAllActions(). Frame numbers must be 0 to 3, as they index the name array unchecked.
void PlayerSprite::runFrames(const std::vector<int>& frames, float delay) {
    ht::Animation* animation = ht::Animation::create();
    for (int frame : frames)
        animation->addSpriteFrameWithName(_animeNames[static_cast<size_t>(frame)]);
    animation->setDelayPerUnit(delay);
    runAction(ht::RepeatForever::create(ht::Animate::create(animation)));
}

void PlayerSprite::makeEventAction() {
    runFrames({0, 1, 2, 3}, kEventFrameSeconds);
}

void PlayerSprite::reset(int character) {
    stopAllActions();
    _character = character;
    // Has to precede stop(), which shows frame 0 of the names held at that moment. Since stop()
    // also sets the idle state, a character in event mode starts wandering after a reset.
    makeDefautlAnimeName();
    stop();
}

void PlayerSprite::stop() {
    stopAllActions();
    _state = kStateIdle;
    _idleWait = GameManager::getInstance()->getRand(kIdleMin, kIdleMax);
    setSpriteFrame(_animeNames[0]);
}

void PlayerSprite::autoDirection(ht::Vec2 target) {
    // The frames face left; a target to the right mirrors them.
    setScaleX(getPositionX() < target.x ? -1.0f : 1.0f);
}

void PlayerSprite::move(ht::Vec2 target) {
    stopAllActions();
    _state = kStateWalk;
    autoDirection(target);
    runFrames({1, 2}, kWalkFrameSeconds);
    runAction(ht::Sequence::create(ht::MoveTo::create(kWalkSeconds, target),
                                   ht::CallFunc::create([this] { stop(); }), nullptr));
}

void PlayerSprite::moveCenter() {
    stopAllActions();
    _state = kStateWalk;
    setScaleX(1.0f);
    setSpriteFrame(_animeNames[0]);
    const ht::Size visible = ht::Director::getInstance()->getVisibleSize();
    // The anchor is at the feet, so half the height is taken off to centre the body: a 200 high
    // character in a 1000 high area stands at 400.
    const ht::Vec2 centre(visible.width / 2, visible.height / 2 - getContentSize().height / 2);
    runAction(ht::Sequence::create(ht::MoveTo::create(kCenterWalkSeconds, centre),
                                   ht::DelayTime::create(kCenterStaySeconds),
                                   ht::CallFunc::create([this] { stop(); }), nullptr));
}

// Busy for 0.9 s in all: 0.2 s of running, 0.2 s of waiting and 0.5 s of pose.
void PlayerSprite::tapAction(ht::Vec2 target) {
    stopAllActions();
    _state = kStateTap;
    autoDirection(target);
    runFrames({1, 2}, kTrotFrameSeconds);
    runAction(ht::Sequence::create(ht::MoveTo::create(kTrotSeconds, target),
                                   ht::DelayTime::create(kTrotArriveSeconds), ht::CallFunc::create([this] {
                                       // Ends the trot's frame loop, which would otherwise replace
                                       // the pose frame at its next step.
                                       stopAllActions();
                                       setSpriteFrame(_animeNames[3]);
                                       runAction(ht::Sequence::create(ht::DelayTime::create(kPoseSeconds),
                                                                      ht::CallFunc::create([this] {
                                                                          stop();
                                                                          _state = kStateIdle;
                                                                      }),
                                                                      nullptr));
                                   }),
                                   nullptr));
}

void PlayerSprite::update(float dt) {
    if (_state != kStateIdle) return;
    setVisible(true);
    if (_idleWait > 0) {
        // Scales seconds to sixtieths, so the wait does not depend on the frame rate: a wait of
        // 120 lasts two seconds at 30 or 60 frames per second.
        _idleWait -= static_cast<double>(dt) * 60;
        return;
    }
    stop();
    GameManager* gm = GameManager::getInstance();
    const ht::Size visible = ht::Director::getInstance()->getVisibleSize();
    // Keeps the walk clear of the screen's edges: a 640 x 1136 area gives x from 100 to 540 and y
    // from 350 to 736.
    const int x = gm->getRand(100, static_cast<int>(visible.width - 100));
    const int y = gm->getRand(350, static_cast<int>(visible.height - 400));
    move(ht::Vec2(static_cast<float>(x), static_cast<float>(y)));
}
