#pragma once
// The reward-video pop-up of the home scene: watch a video, and the item recovery becomes ready
// at once ("W1A5IQKK013"). It opens in 0.2 s and removes itself at the end of its 0.2 s closing.

#include "engine/scene/Layer.h"
#include "game/app/create_func.h"

#include <memory>

class MoviePopLayer : public ht::Layer, public create_func<MoviePopLayer> {
  public:
    using create_func<MoviePopLayer>::create;

    /// Child tags.
    static constexpr int kTagVeil = 1000;
    static constexpr int kTagPopup = 1001;
    /// Tag of the closing action on the veil (a second close() while it runs does nothing).
    static constexpr int kActionClose = 100;

    ~MoviePopLayer() override;

    /// Builds the dimmer, the pop-up and its two buttons and starts the 0.2 s opening.
    bool init() override;
    /// Fades out in 0.2 s, then removes the pop-up from its parent.
    void close();

  private:
    /// Points at this pop-up while it exists; the video callback, which the plug-in keeps after
    /// the pop-up is gone, reaches the pop-up only through it.
    std::shared_ptr<MoviePopLayer*> _self;
};
