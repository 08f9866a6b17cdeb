#pragma once
// Per-frame updates in priority order and timed callbacks, driven by the Director's frame.

#include "engine/base/Ref.h"

#include <climits>
#include <cstdint>
#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

namespace ht {

class Scheduler : public Ref {
public:
    /// Priority of the engine's own per-frame work (the ActionManager): before everything else.
    static constexpr int PRIORITY_SYSTEM = INT_MIN;
    /// Lowest priority a game target may use.
    static constexpr int PRIORITY_NON_SYSTEM_MIN = INT_MIN + 1;

    Scheduler();
    ~Scheduler() override;

    /// Calls `callback(dt)` every frame for `target`, lower priorities first (equal priorities in
    /// the order scheduled). A second call for the same target replaces the first.
    void scheduleUpdate(Ref* target, int priority, bool paused, std::function<void(float)> callback);
    /// As above, calling target->update(dt).
    template <typename T>
    void scheduleUpdate(T* target, int priority, bool paused) {
        scheduleUpdate(target, priority, paused, [target](float dt) { target->update(dt); });
    }
    void unscheduleUpdate(Ref* target);

    /// Calls `callback(elapsed)` for `target` after `delay` seconds, then every `interval` seconds
    /// (0: every frame), `repeat` more times (CC_REPEAT_FOREVER or UINT_MAX: for ever). A key
    /// already scheduled for the target is replaced.
    void schedule(std::function<void(float)> callback, Ref* target, float interval, unsigned int repeat,
                  float delay, bool paused, const std::string& key);
    /// Every `interval` seconds for ever.
    void schedule(std::function<void(float)> callback, Ref* target, float interval, bool paused,
                  const std::string& key);
    void unschedule(const std::string& key, Ref* target);
    bool isScheduled(const std::string& key, const Ref* target) const;
    /// Drops the target's per-frame update and timers.
    void unscheduleAllForTarget(Ref* target);
    /// Drops everything except the engine's own (system-priority) updates.
    void unscheduleAll();
    /// Drops everything, the engine's own updates included (a full reset).
    void unscheduleAllWithSystem();

    void pauseTarget(Ref* target);
    void resumeTarget(Ref* target);
    bool isTargetPaused(const Ref* target) const;

    /// Runs one frame of `dt` seconds: updates by priority, then timers in the order scheduled.
    /// Anything scheduled during the frame starts in the next one.
    void update(float dt);

    /// Number of live per-frame updates and timers (for tests and stats).
    size_t getUpdateCount() const;
    size_t getTimerCount() const;

private:
    struct TargetState {
        bool paused = false;
        int entries = 0; // live and pending entries pointing here
    };
    struct UpdateEntry {
        Ref* target = nullptr;
        TargetState* state = nullptr;
        int priority = 0;
        uint64_t order = 0;
        bool dead = false;
        std::function<void(float)> callback;
    };
    struct TimerEntry {
        Ref* target = nullptr;
        TargetState* state = nullptr;
        std::string key;
        std::function<void(float)> callback;
        double interval = 0;
        double delay = 0;
        double elapsed = 0;
        uint64_t timesExecuted = 0;
        uint64_t repeat = 0; // runs after the first
        bool forever = false;
        bool useDelay = false;
        bool dead = false;
    };

    TargetState* stateFor(Ref* target, bool paused);
    TargetState* findState(const Ref* target) const;
    void insertUpdate(UpdateEntry&& entry);
    void mergePending();
    void sweep();
    void killUpdate(UpdateEntry& entry);
    void killTimer(TimerEntry& entry);

    // unordered_map keeps element addresses stable, so entries can point at their state.
    std::unordered_map<const Ref*, TargetState> _targets;
    std::vector<UpdateEntry> _updates; // sorted by priority, then order
    std::vector<UpdateEntry> _pendingUpdates;
    std::vector<TimerEntry> _timers;   // in the order scheduled
    std::vector<TimerEntry> _pendingTimers;
    uint64_t _nextOrder = 0;
    bool _locked = false;
    bool _needsSweep = false;
};

} // namespace ht
