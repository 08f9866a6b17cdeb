/*
 * Splits a loop frame's time between phases and measures how long after its first step's due time
 * a picture was presented. begin() charges elapsed time to the phase that ends, stepRun() keeps a
 * due time, drawn() judges it and endFrame() writes the log line and clears the frame's figures.
 * The pending step survives endFrame(), so a step run in a frame without drawing still counts for
 * the next picture.
 */
#include "FramePacing.h"

#include <algorithm>

namespace ht::window {

namespace {
const char* const kPhaseNames[FramePacing::kPhases] = {"wait", "input", "logic", "draw", "present"};
}

FramePacing::FramePacing(Source now) : _now(std::move(now)) {
    _phaseStart = _frameStart = _now();
}

FramePacing::~FramePacing() {
    if (_log) std::fclose(_log);
}

std::string FramePacing::openLog(const std::string& path, Extra extra) {
    if (_log) std::fclose(_log);
    _log = std::fopen(path.c_str(), "w");
    if (!_log) return "cannot write the pacing log " + path;
    _extra = std::move(extra);
    std::fprintf(_log, "# frames presented or long: start_ns presented_ns late_ms steps");
    for (const char* name : kPhaseNames)
        std::fprintf(_log, " %s_ms", name);
    std::fprintf(_log, " [drawing]\n");
    return "";
}

void FramePacing::begin(Phase phase) {
    const double now = _now();
    // The time belongs to the phase that ends, so it is added before _phase changes.
    _phaseTime[static_cast<int>(_phase)] += now - _phaseStart;
    _phase = phase;
    _phaseStart = now;
}

void FramePacing::stepRun(double due) {
    ++_steps;
    // Steps due at 1.000 and 1.017 and shown at 1.040 count as 40 ms late, from the first.
    if (!_pending) {
        _pending = true;
        _pendingDue = due;
    }
}

void FramePacing::drawn(bool presented) {
    if (presented) {
        _shown = true;
        _shownAt = _now();
        ++_presented;
        // The first picture has no picture before it to be late after; how long it takes is
        // the start-up's own figure ("first frame shown").
        if (_pending && _presented > 1) {
            _lateness = std::max(0.0, _shownAt - _pendingDue);
            _worst = std::max(_worst, _lateness);
            if (_lateness > kLateAfter) ++_lateFrames;
        }
    }
    _pending = false;
}

void FramePacing::endFrame() {
    // Restarting the same phase books its time so far, which the sums below need.
    begin(_phase);
    const double now = _now();
    const double work = now - _frameStart - _phaseTime[static_cast<int>(Phase::WAIT)];
    if (_log && (_shown || work > kLongWork)) {
        const auto ns = [](double seconds) { return static_cast<long long>(seconds * 1e9); };
        std::fprintf(_log, "%lld %lld %.2f %d", ns(_frameStart), _shown ? ns(_shownAt) : 0LL,
                     _lateness < 0 ? 0.0 : _lateness * 1000, _steps);
        for (double t : _phaseTime)
            std::fprintf(_log, " %.2f", t * 1000);
        if (_extra) std::fprintf(_log, " %s", _extra().c_str());
        std::fputc('\n', _log);
        std::fflush(_log); // a window killed keeps its log
    }
    _frameStart = now;
    std::fill(std::begin(_phaseTime), std::end(_phaseTime), 0.0);
    _steps = 0;
    _shown = false;
    _lateness = -1;
}

} // namespace ht::window
