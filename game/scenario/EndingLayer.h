#pragma once
// The ending screen: fades in the ending picture over a freed home scene, resets the progress to
// the first chapter after 6 s and offers one button back to the title.

#include "engine/scene/Layer.h"
#include "engine/scene/Widget.h"
#include "game/app/create_func.h"

#include <string>

namespace ht {
class Ref;
}

class EndingLayer : public ht::Layer, public create_func<EndingLayer> {
  public:
    using create_func<EndingLayer>::create;

    /// Tags of the screen's nodes.
    enum Tag : int {
        kTagModal = 1000,   ///< invisible ModalLayer that swallows every touch
        kTagPicture = 1001, ///< the ending picture (a BackgroundLayer)
        kTagButton = 1002,  ///< the return button, a child of the picture (from 6 s on)
    };

    ~EndingLayer() override;

    /// Same as init("end1"); the game always passes the ending's marker.
    bool init() override;
    /// Builds and starts the screen for an ending marker "end1" … "end4" (also the picture name).
    bool init(std::string name);

    /// Seconds from init until the progress is reset and the button appears.
    static constexpr float kRevealDelay = 6.0f;

  private:
    void reveal();
    void onReturnButton(ht::Ref* sender, ht::Widget::TouchEventType type);
};
