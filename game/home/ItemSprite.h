#pragma once
// One collectable item of the home scene: waits for its slot's ready time, fades in, hops every
// four seconds, is collected with a tap and gives its slot a new ready time.

#include "engine/base/Types.h"
#include "engine/scene/Sprite.h"
#include "game/app/create_func.h"

#include <string>

namespace ht {
class EventListenerTouchOneByOne;
}

class ItemSprite : public ht::Sprite, public create_func<ItemSprite> {
  public:
    using create_func<ItemSprite>::create;

    /// What the item is doing.
    enum ActionStatus : int {
        kStatusWait = 0,    ///< waiting for the slot's ready time; hidden
        kStatusRest = 1,    ///< on screen, touchable
        kStatusHop = 2,     ///< hopping, touchable
        kStatusTapped = 4,  ///< being collected
        kStatusFadeOut = 5, ///< faded out by the story
    };

    ~ItemSprite() override;
    /// An item of a stage's look (0 is taken as 1) for a slot.
    bool init(int kind, int slot);
    bool init() override { return init(1, 0); }
    /// The slot index.
    int getCharaIndex() const { return _slot; }
    ActionStatus getStatus() const { return _status; }
    void setStatus(ActionStatus status) { _status = status; }
    /// The stage whose look the item has.
    int getKind() const { return _kind; }
    /// A random point inside the items' area.
    ht::Vec2 getMovePotion();
    /// Back to waiting, hidden; takes another stage's look when the kind differs.
    void reset(int kind, int slot);
    /// reset() only for a waiting or faded-out item.
    void reset2(int kind, int slot);
    /// Hops to a point in 1.0 s, animating, then rests.
    void move(ht::Vec2 target);
    /// Stops every action and rests.
    void stop();
    /// Collection (the tap has saved the slot's ready time): stops, and 0.3 s later plays the
    /// sound and hides.
    void tapAction();
    /// Fades out over 0.3 s (the story clears the screen).
    void fadeOut();
    /// Per-frame logic by status (dt in s).
    void update(float dt) override;

  private:
    /// Looks of the current kind.
    void fillFrameNames();

    ActionStatus _status = kStatusWait;
    int _kind = 0;
    int _slot = 0;
    std::string _frameA;
    std::string _frameB;
    ht::EventListenerTouchOneByOne* _touchListener = nullptr;
};
