#pragma once
// The reward-video pop-up of the home scene.

#include "engine/scene/Layer.h"
#include "game/app/create_func.h"

class MoviePopLayer : public ht::Layer, public create_func<MoviePopLayer> {
public:
    using create_func<MoviePopLayer>::create;

    /// Child tags.
    static constexpr int kTagVeil = 1000;
    static constexpr int kTagPopup = 1001;

    bool init() override;
    /// Fades out and removes the pop-up.
    void close();
};
