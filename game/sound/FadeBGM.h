#pragma once
// Interval action: moves the BGM's volume linearly from wherever it is when the action starts to
// a target volume.

#include "engine/action/ActionInterval.h"

class FadeBGM : public ht::ActionInterval {
  public:
    /// An autoreleased fade over `duration` seconds to `volume` (0.0 … 1.0); null on failure.
    static FadeBGM* create(float duration, float volume);
    /// Sets the duration and the target volume.
    bool initWithDuration(float duration, float volume);

    ~FadeBGM() override;
    FadeBGM* clone() const override;
    /// A fade of the same duration towards the same target (not an inverted fade).
    FadeBGM* reverse() const override;
    /// Samples the BGM's current volume as the start.
    void startWithTarget(ht::Node* target) override;
    void update(float t) override;

    /// Volume the fade ends at.
    float getTargetVolume() const { return _targetVolume; }
    /// Volume sampled when the fade started.
    float getStartVolume() const { return _startVolume; }

  protected:
    FadeBGM() = default;

  private:
    float _targetVolume = 0;
    float _startVolume = 0;
};
