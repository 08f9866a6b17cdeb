#pragma once
// The chapter's character: wanders to random points, trots to a tapped item and poses, walks to
// the middle for the story; in event mode it only loops its four frames in place.

#include "engine/base/Types.h"
#include "engine/scene/Sprite.h"
#include "game/app/create_func.h"

#include <array>
#include <string>
#include <vector>

class PlayerSprite : public ht::Sprite, public create_func<PlayerSprite> {
public:
    using create_func<PlayerSprite>::create;

    /// States.
    enum State : int {
        kStateIdle = 1,  ///< standing; wanders when the idle wait runs out
        kStateWalk = 2,  ///< wander walk or walk to the middle
        kStateTap = 3,   ///< trotting to a tapped item and posing
        kStateEvent = 4, ///< four-frame loop in place
    };

    ~PlayerSprite() override;
    /// A character by number; `event` makes it loop its frames in place and never move.
    bool init(int character, bool event = false);
    bool init() override { return init(1, false); }
    /// Fills the four frame names of the current character.
    void makeDefautlAnimeName();
    /// Loops frames 0 … 3 for ever, 0.5 s each.
    void makeEventAction();
    /// Swaps in another character and stands still.
    void reset(int character);
    /// Stops everything, stands (frame 0), state 1 and a new idle wait of 1 … 3 s.
    void stop();
    /// Faces the target: frames are drawn facing left, so a target to the right mirrors them.
    void autoDirection(ht::Vec2 target);
    /// The wander walk to a point, 2.5 s whatever the distance.
    void move(ht::Vec2 target);
    /// Walks to the middle of the screen in 1.5 s and stays 3 s.
    void moveCenter();
    /// Trots to a point in 0.2 s, poses, then stands.
    void tapAction(ht::Vec2 target);
    /// The idle timer (dt in s).
    void update(float dt) override;

    int getState() const { return _state; }
    int getCharacter() const { return _character; }
    /// Sixtieths of a second left before the next wander.
    double getIdleWait() const { return _idleWait; }
    /// Frame name 0 … 3.
    const std::string& getAnimeName(int i) const { return _animeNames[static_cast<size_t>(i & 3)]; }

    /// Node name of the character.
    static constexpr const char* kName = "SP_PLAYER";

private:
    void runFrames(const std::vector<int>& frames, float delay);

    std::array<std::string, 4> _animeNames;
    int _state = 0;
    int _character = 0;
    double _idleWait = 0;
};
