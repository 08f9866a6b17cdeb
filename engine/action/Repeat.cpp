#include "engine/action/Repeat.h"

#include "engine/base/Macros.h"

namespace ht {

Repeat* Repeat::create(FiniteTimeAction* action, unsigned int times) {
    HT_CHECK_RETURN(action, "Repeat::create: action is null", nullptr);
    auto* repeat = new Repeat();
    repeat->initWithAction(action, times);
    repeat->autorelease();
    return repeat;
}

bool Repeat::initWithAction(FiniteTimeAction* action, unsigned int times) {
    _innerAction = action;
    _times = times;
    // In double: 4294967295 runs of a 2 s blink is 8.6e9 s, far past float's exact range.
    _duration = action->getDurationExact() * static_cast<double>(times);
    _elapsed = 0;
    return true;
}

Repeat* Repeat::clone() const { return create(_innerAction->clone(), _times); }

Repeat* Repeat::reverse() const { return create(_innerAction->reverse(), _times); }

void Repeat::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _completed = 0;
    if (_times > 0) _innerAction->startWithTarget(target);
}

void Repeat::stop() {
    if (_completed < _times && _target) _innerAction->stop();
    _completed = _times;
    ActionInterval::stop();
}

void Repeat::update(float t) { updateTime(static_cast<double>(t) * _duration); }

void Repeat::updateTime(double seconds) {
    const double innerDuration = _innerAction->getDurationExact();
    while (_completed < _times) {
        // Each run is placed by time from the start, so the time past one run's end carries into
        // the next run within the same frame.
        const double local = seconds - static_cast<double>(_completed) * innerDuration;
        if (local >= innerDuration - kActionTimeEpsilon) {
            _innerAction->updateTime(innerDuration);
            if (_abandoned) return;
            _innerAction->stop();
            ++_completed;
            if (_completed < _times) {
                _innerAction->startWithTarget(_target);
                if (_abandoned) return;
            }
            continue;
        }
        _innerAction->updateTime(local > 0 ? local : 0);
        return;
    }
}

bool Repeat::isDone() const { return _completed >= _times; }

void Repeat::abandon() {
    Action::abandon();
    _innerAction->abandon();
}

} // namespace ht
