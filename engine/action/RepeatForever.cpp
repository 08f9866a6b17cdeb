/*
 * Drives an inner action through step() rather than by progress, restarting it whenever it is done
 * and feeding leftover time into the next run.
 */
#include "engine/action/RepeatForever.h"

#include "engine/base/Macros.h"

namespace ht {

RepeatForever* RepeatForever::create(ActionInterval* action) {
    HT_CHECK_RETURN(action, "RepeatForever::create: action is null", nullptr);
    auto* repeat = new RepeatForever();
    repeat->initWithAction(action);
    repeat->autorelease();
    return repeat;
}

bool RepeatForever::initWithAction(ActionInterval* action) {
    _innerAction = action;
    // The total length plays no part in finishing, since isDone() is false regardless.
    _duration = 0;
    return true;
}

RepeatForever* RepeatForever::clone() const { return create(_innerAction->clone()); }

RepeatForever* RepeatForever::reverse() const { return create(_innerAction->reverse()); }

void RepeatForever::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _innerAction->startWithTarget(target);
}

void RepeatForever::stop() {
    if (_target) _innerAction->stop();
    ActionInterval::stop();
}

void RepeatForever::step(float dt) {
    _innerAction->step(dt);
    // Whatever ran during the step may have called abandon(); the inner action must then not be
    // stopped or restarted.
    if (_abandoned) return;
    // Restart as many times as this frame covers; a zero-length inner action runs once a frame.
    for (int guard = 0; guard < 1000 && _innerAction->isDone(); ++guard) {
        // Read before the restart, while the finished run's time is still there. An inner action
        // of 0.5 s that has reached 0.6 s leaves 0.1 s for its next run.
        const double over = _innerAction->getElapsedExact() - _innerAction->getDurationExact();
        _innerAction->stop();
        _innerAction->startWithTarget(_target);
        if (_abandoned || over <= kActionTimeEpsilon) return;
        _innerAction->step(static_cast<float>(over));
        if (_abandoned) return;
    }
}

void RepeatForever::update(float /*t*/) {}

void RepeatForever::abandon() {
    Action::abandon();
    _innerAction->abandon();
}

} // namespace ht
