/*
 * Runs per-frame update callbacks and keyed interval timers, each tied to a target object. A frame
 * goes through update(): live updates in priority order, then timers, then entries scheduled
 * meanwhile are merged in and dead ones swept out. While _locked is set the main lists are neither
 * grown nor compacted; scheduling goes to the pending lists and unscheduling just marks entries
 * dead. All entries of a target share one TargetState, which carries its pause flag and counts
 * them.
 */
#include "engine/director/Scheduler.h"

#include "engine/base/Macros.h"

#include <algorithm>

namespace ht {

namespace {
// Margin for "the interval has passed", so 18 frames of 1/60 s count as 0.3 s.
constexpr double kTimeEpsilon = 1e-5;
} // namespace

Scheduler::Scheduler() = default;

Scheduler::~Scheduler() = default;

// Null means no entry of the target remains, not even a dead one awaiting the sweep. A null target
// is never registered, so the unschedule calls return early for it.
Scheduler::TargetState* Scheduler::findState(const Ref* target) const {
    auto it = _targets.find(target);
    return it == _targets.end() ? nullptr : const_cast<TargetState*>(&it->second);
}

Scheduler::TargetState* Scheduler::stateFor(Ref* target, bool paused) {
    auto [it, inserted] = _targets.try_emplace(target);
    // A target already known keeps its pause state; `paused` applies to a new one.
    if (inserted) it->second.paused = paused;
    // Entries store this address, so the state must stay put until the last of them is swept.
    return &it->second;
}

// Only marks the entry, since this may run while update() walks the list, or inside the very
// callback being killed. sweep() removes it later.
void Scheduler::killUpdate(UpdateEntry& entry) {
    if (entry.dead) return;
    entry.dead = true;
    _needsSweep = true;
}

void Scheduler::killTimer(TimerEntry& entry) {
    if (entry.dead) return;
    entry.dead = true;
    _needsSweep = true;
}

// [SECTION] per-frame updates -----------------------------------------------------------------

void Scheduler::scheduleUpdate(Ref* target, int priority, bool paused, std::function<void(float)> callback) {
    HT_CHECK_RETURN(target, "Scheduler::scheduleUpdate: target is null");
    HT_CHECK_RETURN(callback, "Scheduler::scheduleUpdate: callback is empty");
    for (auto& entry : _updates)
        if (entry.target == target) killUpdate(entry);
    for (auto& entry : _pendingUpdates)
        if (entry.target == target) killUpdate(entry);
    UpdateEntry entry;
    entry.target = target;
    entry.state = stateFor(target, paused);
    // Counted before the sweep below: replacing a target's only update takes the count from 1 to 2
    // and back to 1, so the state and its pause flag survive.
    entry.state->entries++;
    entry.priority = priority;
    entry.order = ++_nextOrder;
    entry.callback = std::move(callback);
    // Growing _updates now could move the entry whose callback is running in update(), so the new
    // one waits and gets its first call next frame.
    if (_locked) {
        _pendingUpdates.push_back(std::move(entry));
    } else {
        sweep();
        insertUpdate(std::move(entry));
    }
}

void Scheduler::insertUpdate(UpdateEntry&& entry) {
    // Lower priority numbers run first, equal ones in scheduling order: a new 0 put into -1, 0, 5
    // lands between 0 and 5. The search relies on _updates staying sorted.
    auto at = std::upper_bound(_updates.begin(), _updates.end(), entry, [](const UpdateEntry& a, const UpdateEntry& b) {
        return a.priority != b.priority ? a.priority < b.priority : a.order < b.order;
    });
    _updates.insert(at, std::move(entry));
}

void Scheduler::unscheduleUpdate(Ref* target) {
    if (!findState(target)) return;
    for (auto& entry : _updates)
        if (entry.target == target) killUpdate(entry);
    for (auto& entry : _pendingUpdates)
        if (entry.target == target) killUpdate(entry);
    if (!_locked) sweep();
}

// [SECTION] timers ----------------------------------------------------------------------------

void Scheduler::schedule(std::function<void(float)> callback, Ref* target, float interval, unsigned int repeat,
                         float delay, bool paused, const std::string& key) {
    HT_CHECK_RETURN(target, "Scheduler::schedule: target is null");
    HT_CHECK_RETURN(callback, "Scheduler::schedule: callback is empty");
    // Scheduling a key again replaces it (a fresh timer with the new settings).
    for (auto& entry : _timers)
        if (entry.target == target && entry.key == key) killTimer(entry);
    for (auto& entry : _pendingTimers)
        if (entry.target == target && entry.key == key) killTimer(entry);
    TimerEntry entry;
    entry.target = target;
    entry.state = stateFor(target, paused);
    entry.state->entries++;
    entry.key = key;
    entry.callback = std::move(callback);
    entry.interval = interval > 0 ? interval : 0;
    entry.delay = delay > 0 ? delay : 0;
    entry.useDelay = delay > 0;
    entry.forever = repeat >= 0xFFFFFFFEu; // CC_REPEAT_FOREVER and UINT_MAX
    // Counts the calls after the first one: 0 gives one call in total, 2 gives three.
    entry.repeat = repeat;
    if (_locked) {
        _pendingTimers.push_back(std::move(entry));
    } else {
        sweep();
        _timers.push_back(std::move(entry));
    }
}

void Scheduler::schedule(std::function<void(float)> callback, Ref* target, float interval, bool paused,
                         const std::string& key) {
    schedule(std::move(callback), target, interval, 0xFFFFFFFEu, 0, paused, key);
}

void Scheduler::unschedule(const std::string& key, Ref* target) {
    if (!findState(target)) return;
    for (auto& entry : _timers)
        if (entry.target == target && entry.key == key) killTimer(entry);
    for (auto& entry : _pendingTimers)
        if (entry.target == target && entry.key == key) killTimer(entry);
    if (!_locked) sweep();
}

// Dead entries don't count, so a timer making its last call already reads as not scheduled inside
// its callback.
bool Scheduler::isScheduled(const std::string& key, const Ref* target) const {
    if (!findState(target)) return false;
    for (const auto& entry : _timers)
        if (!entry.dead && entry.target == target && entry.key == key) return true;
    for (const auto& entry : _pendingTimers)
        if (!entry.dead && entry.target == target && entry.key == key) return true;
    return false;
}

void Scheduler::unscheduleAllForTarget(Ref* target) {
    if (!findState(target)) return;
    for (auto& entry : _updates)
        if (entry.target == target) killUpdate(entry);
    for (auto& entry : _pendingUpdates)
        if (entry.target == target) killUpdate(entry);
    for (auto& entry : _timers)
        if (entry.target == target) killTimer(entry);
    for (auto& entry : _pendingTimers)
        if (entry.target == target) killTimer(entry);
    if (!_locked) sweep();
}

void Scheduler::unscheduleAll() {
    // System updates stay in place; the Director registers the ActionManager at this priority, so
    // actions keep running.
    for (auto& entry : _updates)
        if (entry.priority != PRIORITY_SYSTEM) killUpdate(entry);
    for (auto& entry : _pendingUpdates)
        if (entry.priority != PRIORITY_SYSTEM) killUpdate(entry);
    for (auto& entry : _timers) killTimer(entry);
    for (auto& entry : _pendingTimers) killTimer(entry);
    if (!_locked) sweep();
}

void Scheduler::unscheduleAllWithSystem() {
    for (auto& entry : _updates) killUpdate(entry);
    for (auto& entry : _pendingUpdates) killUpdate(entry);
    for (auto& entry : _timers) killTimer(entry);
    for (auto& entry : _pendingTimers) killTimer(entry);
    if (!_locked) sweep();
}

// [SECTION] pause -----------------------------------------------------------------------------

void Scheduler::pauseTarget(Ref* target) {
    // A target with no entries is skipped, and the pause is not remembered for what it schedules
    // later.
    if (TargetState* state = findState(target)) state->paused = true;
}

void Scheduler::resumeTarget(Ref* target) {
    if (TargetState* state = findState(target)) state->paused = false;
}

bool Scheduler::isTargetPaused(const Ref* target) const {
    const TargetState* state = findState(target);
    return state && state->paused;
}

// [SECTION] frame -----------------------------------------------------------------------------

void Scheduler::update(float dt) {
    // A nested run would clear _locked at its end while the outer loop still holds references into
    // the lists.
    HT_CHECK_RETURN(!_locked, "Scheduler::update: called from inside a scheduler callback");
    _locked = true;

    for (size_t i = 0; i < _updates.size(); ++i) {
        UpdateEntry& entry = _updates[i];
        // Both flags are read when the entry's turn comes, so an earlier callback in this frame
        // can still kill or pause it.
        if (entry.dead || entry.state->paused) continue;
        // Held during its call: an update may remove its own node from the scene.
        Ref* target = entry.target;
        target->retain();
        entry.callback(dt);
        target->release();
    }

    for (size_t i = 0; i < _timers.size(); ++i) {
        TimerEntry& timer = _timers[i];
        if (timer.dead || timer.state->paused) continue;
        timer.elapsed += dt;
        double fired;
        if (timer.useDelay) {
            if (timer.elapsed + kTimeEpsilon < timer.delay) continue;
            // The callback gets the whole time waited, and the excess counts toward the next
            // interval: with a 0.5 s delay and 0.2 s frames it fires on the third frame with 0.6
            // and carries 0.1 over.
            fired = timer.elapsed;
            timer.elapsed -= timer.delay;
            if (timer.elapsed < 0) timer.elapsed = 0;
            timer.useDelay = false;
        } else {
            if (timer.elapsed + kTimeEpsilon < timer.interval) continue;
            // With a 0.5 s interval and 0.2 s frames the first call gets 0.6 and carries 0.1 over,
            // so the next comes two frames later with 0.5. The margin can leave a tiny negative
            // rest, which is cut to 0.
            fired = timer.elapsed;
            timer.elapsed -= timer.interval;
            // One call a frame; a long frame does not queue a burst of calls.
            if (timer.elapsed < 0 || timer.elapsed >= timer.interval) timer.elapsed = 0;
        }
        ++timer.timesExecuted;
        // Marked done before the call, so the callback may schedule the same key again.
        if (!timer.forever && timer.timesExecuted > timer.repeat) killTimer(timer);
        Ref* target = timer.target;
        target->retain();
        _timers[i].callback(static_cast<float>(fired));
        target->release();
    }

    _locked = false;
    mergePending();
    sweep();
}

void Scheduler::mergePending() {
    std::vector<UpdateEntry> updates;
    updates.swap(_pendingUpdates);
    for (auto& entry : updates) insertUpdate(std::move(entry));
    std::vector<TimerEntry> timers;
    timers.swap(_pendingTimers);
    for (auto& entry : timers) _timers.push_back(std::move(entry));
}

void Scheduler::sweep() {
    if (!_needsSweep || _locked) return;
    _needsSweep = false;
    auto dropState = [this](Ref* target, TargetState* state) {
        // The last entry takes the target's state with it, pause flag included, so a later
        // schedule starts from its own paused argument.
        if (--state->entries <= 0) _targets.erase(target);
    };
    // Callbacks are destroyed here, after the loop, never while one of them runs.
    std::vector<std::function<void(float)>> graveyard;
    auto sweepUpdates = [&](std::vector<UpdateEntry>& list) {
        // Live entries slide down over dead ones in their old order, which keeps _updates sorted.
        size_t kept = 0;
        for (size_t i = 0; i < list.size(); ++i) {
            if (list[i].dead) {
                graveyard.push_back(std::move(list[i].callback));
                dropState(list[i].target, list[i].state);
            } else {
                if (kept != i) list[kept] = std::move(list[i]);
                ++kept;
            }
        }
        list.resize(kept);
    };
    auto sweepTimers = [&](std::vector<TimerEntry>& list) {
        size_t kept = 0;
        for (size_t i = 0; i < list.size(); ++i) {
            if (list[i].dead) {
                graveyard.push_back(std::move(list[i].callback));
                dropState(list[i].target, list[i].state);
            } else {
                if (kept != i) list[kept] = std::move(list[i]);
                ++kept;
            }
        }
        list.resize(kept);
    };
    // The graveyard is emptied on return, when all four lists are compacted, so a captured object
    // whose destructor unschedules something finds them consistent.
    sweepUpdates(_updates);
    sweepUpdates(_pendingUpdates);
    sweepTimers(_timers);
    sweepTimers(_pendingTimers);
}

// Pending and paused entries count; dead ones awaiting the sweep don't.
size_t Scheduler::getUpdateCount() const {
    size_t count = 0;
    for (const auto& entry : _updates) count += entry.dead ? 0 : 1;
    for (const auto& entry : _pendingUpdates) count += entry.dead ? 0 : 1;
    return count;
}

size_t Scheduler::getTimerCount() const {
    size_t count = 0;
    for (const auto& entry : _timers) count += entry.dead ? 0 : 1;
    for (const auto& entry : _pendingTimers) count += entry.dead ? 0 : 1;
    return count;
}

} // namespace ht
