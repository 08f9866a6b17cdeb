#pragma once
// The tweet pop-up of the home scene: a veil, a frame, a close button and a tweet button.
// It opens in 0.2 s, and closes in 0.2 s by its close button or when the share was sent; it
// removes itself at the end of its closing.

#include "engine/scene/Layer.h"
#include "game/app/create_func.h"

class TweetLayer : public ht::Layer, public create_func<TweetLayer> {
  public:
    using create_func<TweetLayer>::create;

    /// Child tags.
    static constexpr int kTagVeil = 1000;
    static constexpr int kTagFrame = 1001;
    /// Tag of the closing action on the veil (a second close() while it runs does nothing).
    static constexpr int kActionClose = 100;

    /// Builds the veil, the frame and its two buttons and starts the 0.2 s opening.
    bool init() override;
    /// Fades out in 0.2 s, then removes the pop-up from its parent.
    void close();
};
