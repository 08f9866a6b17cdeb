#pragma once
// The incoming scene fades in over the outgoing one.

#include "engine/director/TransitionScene.h"

namespace ht {

class TransitionCrossFade : public TransitionScene {
public:
    static TransitionCrossFade* create(float duration, Scene* scene);

    /// Opacity of the incoming scene over the outgoing one now, 0..255.
    uint8_t getInSceneOpacity() const;
    /// Opacity of the outgoing scene now, 255..0.
    uint8_t getOutSceneOpacity() const;
    Orientation getOrientation() const override { return Orientation::IN_ON_TOP; }
    void describe(NodeDescription& out) const override;

protected:
    TransitionCrossFade() = default;
};

} // namespace ht
