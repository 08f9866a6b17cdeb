#pragma once
// An action with a known duration, the kind that sequences, spawns and repeats combine.

#include "engine/action/Action.h"

namespace ht {

/// Margin for "the time has been reached" checks (seconds), so float frame steps that add up to
/// a duration (18 × 1/60 = 0.3) count as reaching it.
constexpr double kActionTimeEpsilon = 1e-5;

class FiniteTimeAction : public Action {
public:
    /// Duration in seconds.
    float getDuration() const { return static_cast<float>(_duration); }
    void setDuration(float duration) { _duration = duration; }
    /// Duration in seconds at full precision (repeats of huge counts exceed float's range of exact
    /// steps).
    double getDurationExact() const { return _duration; }

    FiniteTimeAction* clone() const override;
    FiniteTimeAction* reverse() const override;

    /// Moves the action to `seconds` since its start (clamped to 0..duration); composite actions
    /// place their children by time here. The default applies update(progress).
    virtual void updateTime(double seconds);

protected:
    FiniteTimeAction() = default;
    /// Progress for a time, 1 when within kActionTimeEpsilon of the end.
    double progressAt(double seconds) const;

    double _duration = 0;
};

} // namespace ht
