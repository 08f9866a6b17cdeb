#pragma once
// Base of scene transitions: holds the outgoing and incoming scenes for a duration, then makes
// the incoming one the running scene.

#include "engine/scene/Scene.h"

namespace ht {

class TransitionScene : public Scene {
public:
    /// Which scene a transition draws on top.
    enum class Orientation { OUT_ON_TOP, IN_ON_TOP };

    /// A plain transition (the incoming scene shows at once, switched after `duration` seconds).
    static TransitionScene* create(float duration, Scene* scene);
    /// Takes the running scene as the outgoing one (an empty scene when there is none).
    virtual bool initWithDuration(float duration, Scene* scene);

    /// The outgoing scene exits at the start, the incoming enters.
    void onEnter() override;
    /// The outgoing scene exits; the incoming one hears that its transition has finished.
    void onExit() override;
    /// Cleans up the outgoing scene (when the Director asks for cleanup).
    void cleanup() override;
    /// Advances the transition; at the end, hands the incoming scene to the Director.
    void update(float dt) override;

    Scene* getInScene() const { return _inScene; }
    Scene* getOutScene() const { return _outScene; }
    /// Length in seconds.
    float getDuration() const { return _duration; }
    /// Seconds run so far.
    double getElapsed() const { return _elapsed; }
    /// Progress 0..1.
    float getProgress() const;
    /// The duration has passed and the incoming scene has been handed over.
    bool isFinished() const { return _finished; }
    /// The scene to draw first (under the other).
    virtual Orientation getOrientation() const { return Orientation::IN_ON_TOP; }
    /// Ends the transition now (as if its duration had passed).
    void finish();
    /// Drops the transition without handing over: on exit both scenes just exit, and the
    /// incoming one never hears that its transition finished (a process that is killed).
    void abandon() { _abandoned = true; }

    void describe(NodeDescription& out) const override;

    ~TransitionScene() override;

protected:
    TransitionScene() = default;

    Scene* _inScene = nullptr;  // retained
    Scene* _outScene = nullptr; // retained
    float _duration = 0;
    double _elapsed = 0;
    bool _finished = false;
    bool _enteredOut = false; // the outgoing scene was told its exit started
    bool _abandoned = false;  // exit without handing over to the incoming scene
};

} // namespace ht
