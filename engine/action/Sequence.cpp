/*
 * Lays its children out on one timeline of start times and plays them by time in seconds.
 * updateTime() walks forward from the current child, starting, finishing and stopping as many as
 * the given time covers. The index never moves back during a run, so an earlier time does not
 * replay finished children; startWithTarget() resets it.
 */
#include "engine/action/Sequence.h"

namespace ht {

Sequence* Sequence::create(const std::vector<FiniteTimeAction*>& actions) {
    auto* sequence = new Sequence();
    sequence->init(actions);
    sequence->autorelease();
    return sequence;
}

Sequence* Sequence::createWithTwoActions(FiniteTimeAction* one, FiniteTimeAction* two) {
    return create(std::vector<FiniteTimeAction*>{one, two});
}

bool Sequence::init(const std::vector<FiniteTimeAction*>& actions) {
    _actions.clear();
    _starts.clear();
    _actions.reserve(actions.size());
    _starts.reserve(actions.size());
    double start = 0;
    for (FiniteTimeAction* action : actions) {
        if (!action) continue;
        _actions.emplace_back(action);
        // Durations of 1, 0 and 2 s give starts of 0, 1 and 1 and a total of 3.
        _starts.push_back(start);
        start += action->getDurationExact();
    }
    _duration = start;
    _elapsed = 0;
    return true;
}

Sequence::~Sequence() = default;

Sequence* Sequence::clone() const {
    std::vector<FiniteTimeAction*> copies;
    for (const auto& action : _actions) copies.push_back(action->clone());
    return create(copies);
}

Sequence* Sequence::reverse() const {
    std::vector<FiniteTimeAction*> reversed;
    for (auto it = _actions.rbegin(); it != _actions.rend(); ++it) reversed.push_back((*it)->reverse());
    return create(reversed);
}

void Sequence::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _current = 0;
    _currentStarted = false;
}

void Sequence::stop() {
    // A child that was reached but not yet started has nothing to stop.
    if (_current < _actions.size() && _currentStarted) _actions[_current]->stop();
    // An index past the end makes later updateTime() calls do nothing until the next start.
    _current = _actions.size();
    ActionInterval::stop();
}

void Sequence::update(float t) { updateTime(static_cast<double>(t) * _duration); }

void Sequence::updateTime(double seconds) {
    if (seconds < 0) seconds = 0;
    // Children are started only when reached (a move starts from wherever the target is then),
    // and every child that ends within this time is finished before the next one starts.
    while (_current < _actions.size()) {
        FiniteTimeAction* action = _actions[_current].get();
        if (!_currentStarted) {
            action->startWithTarget(_target);
            _currentStarted = true;
            // Starting or updating a child may lead to abandon() on this sequence, so the flag is
            // checked before going on with the children.
            if (_abandoned) return;
        }
        const double local = seconds - _starts[_current];
        const double duration = action->getDurationExact();
        if (local >= duration - kActionTimeEpsilon) {
            // The child is given its full duration, so it lands on its end state even when the
            // frame overshoots. With children of 1 s and 2 s, a time of 1.25 finishes the first
            // and places the second at 0.25.
            action->updateTime(duration);
            if (_abandoned) return;
            action->stop();
            ++_current;
            _currentStarted = false;
            continue;
        }
        action->updateTime(local > 0 ? local : 0);
        return;
    }
}

void Sequence::abandon() {
    Action::abandon();
    for (auto& action : _actions) action->abandon();
}

} // namespace ht
