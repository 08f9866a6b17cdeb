#pragma once
// A page turn: forwards the outgoing scene turns away; backwards the incoming one turns in.

#include "engine/director/TransitionScene.h"

namespace ht {

class TransitionPageTurn : public TransitionScene {
public:
    /// `backwards`: the incoming scene turns back over the outgoing one.
    static TransitionPageTurn* create(float duration, Scene* scene, bool backwards);
    using TransitionScene::initWithDuration;
    bool initWithDuration(float duration, Scene* scene, bool backwards);

    bool isBackwards() const { return _backwards; }
    /// The scene that is the turning page.
    Scene* getTurningScene() const;
    /// How far the page has turned away from flat over the other scene: 0 flat, 1 gone.
    float getTurn() const;
    Orientation getOrientation() const override;
    void describe(NodeDescription& out) const override;

protected:
    TransitionPageTurn() = default;

    bool _backwards = false;
};

} // namespace ht
