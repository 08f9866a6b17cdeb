#pragma once
// The tweet pop-up of the home scene: a veil, a frame, a close button and a tweet button.

#include "engine/scene/Layer.h"
#include "game/app/create_func.h"

class TweetLayer : public ht::Layer, public create_func<TweetLayer> {
public:
    using create_func<TweetLayer>::create;

    /// Child tags.
    static constexpr int kTagVeil = 1000;
    static constexpr int kTagFrame = 1001;

    bool init() override;
    /// Fades out and removes the pop-up.
    void close();
};
