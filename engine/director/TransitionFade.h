#pragma once
// Fades the outgoing scene to a colour (black), then the incoming scene in from it.

#include "engine/base/Types.h"
#include "engine/director/TransitionScene.h"

namespace ht {

class TransitionFade : public TransitionScene {
public:
    /// Through black over `duration` seconds.
    static TransitionFade* create(float duration, Scene* scene);
    static TransitionFade* create(float duration, Scene* scene, const Color3B& color);
    using TransitionScene::initWithDuration;
    bool initWithDuration(float duration, Scene* scene, const Color3B& color);

    const Color3B& getFadeColor() const { return _color; }
    /// Opacity of the colour over the scenes now: 0 → 255 in the first half, 255 → 0 after.
    uint8_t getOverlayOpacity() const;
    /// The incoming scene is the one showing (second half).
    bool isShowingInScene() const;
    void describe(NodeDescription& out) const override;

protected:
    TransitionFade() = default;

    Color3B _color = Color3B::BLACK;
};

} // namespace ht
