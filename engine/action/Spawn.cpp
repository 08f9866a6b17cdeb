/*
 * Starts its child actions together and feeds them the same elapsed seconds, while each child ends
 * at its own duration. _finished runs parallel to _actions and records which children have already
 * been stopped, so update and stop share the job of stopping a child once per run. startWithTarget
 * clears those flags, so it has to come before the updates of a new run.
 */
#include "engine/action/Spawn.h"

#include <algorithm>

namespace ht {

Spawn* Spawn::create(const std::vector<FiniteTimeAction*>& actions) {
    auto* spawn = new Spawn();
    spawn->init(actions);
    spawn->autorelease();
    return spawn;
}

Spawn* Spawn::createWithTwoActions(FiniteTimeAction* one, FiniteTimeAction* two) {
    return create(std::vector<FiniteTimeAction*>{one, two});
}

bool Spawn::init(const std::vector<FiniteTimeAction*>& actions) {
    _actions.clear();
    double longest = 0;
    for (FiniteTimeAction* action : actions) {
        if (!action) continue;
        _actions.emplace_back(action);
        // The longest child sets the total: children of 1 and 3 seconds give a duration of 3.
        longest = std::max(longest, action->getDurationExact());
    }
    _finished.assign(_actions.size(), false);
    _duration = longest;
    _elapsed = 0;
    return true;
}

Spawn::~Spawn() = default;

Spawn* Spawn::clone() const {
    std::vector<FiniteTimeAction*> copies;
    for (const auto& action : _actions) copies.push_back(action->clone());
    return create(copies);
}

Spawn* Spawn::reverse() const {
    std::vector<FiniteTimeAction*> reversed;
    for (const auto& action : _actions) reversed.push_back(action->reverse());
    return create(reversed);
}

void Spawn::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _finished.assign(_actions.size(), false);
    for (auto& action : _actions) {
        action->startWithTarget(target);
        // Starting a child may abandon this spawn, and the remaining children must then not be
        // started.
        if (_abandoned) return;
    }
}

void Spawn::stop() {
    for (size_t i = 0; i < _actions.size(); ++i)
        if (!_finished[i]) {
            // Marked before the call, so a nested stop or update skips this child.
            _finished[i] = true;
            _actions[i]->stop();
        }
    ActionInterval::stop();
}

// Turns the 0 to 1 fraction into seconds, because children of different lengths would need
// different fractions. With children of 1 and 3 seconds, 0.5 becomes 1.5 seconds: the first is
// finished at 1, the second is moved to 1.5.
void Spawn::update(float t) { updateTime(static_cast<double>(t) * _duration); }

void Spawn::updateTime(double seconds) {
    if (seconds < 0) seconds = 0;
    for (size_t i = 0; i < _actions.size(); ++i) {
        if (_finished[i]) continue;
        FiniteTimeAction* action = _actions[i].get();
        const double duration = action->getDurationExact();
        // The tolerance lets a child end despite rounding; it still gets its exact duration, so it
        // lands on its end state before it is stopped.
        if (seconds >= duration - kActionTimeEpsilon) {
            action->updateTime(duration);
            if (_abandoned) return;
            _finished[i] = true;
            action->stop();
        } else {
            action->updateTime(seconds);
            if (_abandoned) return;
        }
    }
}

void Spawn::abandon() {
    Action::abandon();
    for (auto& action : _actions) action->abandon();
}

} // namespace ht
