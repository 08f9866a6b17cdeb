#pragma once
// The item slots of the home scene; item i has tag 1000 + i.

#include "engine/scene/Layer.h"
#include "game/app/create_func.h"

class ItemLayer : public ht::Layer, public create_func<ItemLayer> {
public:
    using create_func<ItemLayer>::create;

    /// Tag of slot 0's item; slot i has kTagFirstItem + i.
    static constexpr int kTagFirstItem = 1000;

    /// One item per slot ("max_item").
    bool init() override;
    /// Every slot ready now; waiting and faded items come back, items on screen stay.
    void resetAll();
    /// Fades every item out (the story clears the screen).
    void fadeOut();
};
