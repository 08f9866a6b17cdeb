#pragma once
// The window's account of its frames against the steps they show: frames presented late, and
// (a debugging option) a log of every frame presented or long, with the time of each phase.

#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>

namespace ht::window {

/// A frame is late when the first logic step it shows (the first run since the last picture was
/// drawn) was due more than kLateAfter before the picture was presented: two steps' time, so a
/// picture that waits for the display's next refresh is not late, one that skips a refresh is.
/// The first picture is not judged (the start-up's figure times it). The times are seconds on
/// the same monotonic timer as the FrameClock's.
class FramePacing {
  public:
    /// What the loop is doing; each frame's time is split between them.
    enum class Phase : uint8_t { WAIT, INPUT, LOGIC, DRAW, PRESENT };
    static constexpr int kPhases = 5;
    static constexpr double kLateAfter = 2.0 / 60 + 0.0005;
    /// A frame whose work (all but the wait) takes longer is logged even when nothing shows.
    static constexpr double kLongWork = 1.0 / 60;

    using Source = std::function<double()>;
    /// Extra figures of the frame's drawing for the log (texture uploads and their time).
    using Extra = std::function<std::string()>;

    explicit FramePacing(Source now);
    ~FramePacing();
    FramePacing(const FramePacing&) = delete;
    FramePacing& operator=(const FramePacing&) = delete;

    /// Writes the frames to `path` from now on; "" or what is wrong.
    std::string openLog(const std::string& path, Extra extra = nullptr);

    /// Ends the phase running and starts `phase`.
    void begin(Phase phase);
    /// A logic step due at `due` has run; the next picture shows it.
    void stepRun(double due);
    /// The picture after the steps was drawn; `presented`: it differed and was shown (now).
    /// A picture the same as the one on screen, or none (the window hidden), shows the steps too.
    void drawn(bool presented);
    /// The frame is over (the next one begins): its line goes to the log if it is wanted.
    void endFrame();

    uint64_t getLateFrames() const { return _lateFrames; }
    /// The most a presented frame was after its first step's due time, in seconds.
    double getWorstLateness() const { return _worst; }
    uint64_t getPresentedFrames() const { return _presented; }

  private:
    Source _now;
    std::FILE* _log = nullptr;
    Extra _extra;
    Phase _phase = Phase::WAIT;
    double _phaseStart = 0;
    double _frameStart = 0;
    double _phaseTime[kPhases] = {};
    bool _pending = false; // steps have run that no drawn picture shows yet
    double _pendingDue = 0;
    int _steps = 0;      // run in this frame
    bool _shown = false; // this frame presented a picture
    double _shownAt = 0;
    double _lateness = -1; // of this frame's picture
    uint64_t _lateFrames = 0;
    uint64_t _presented = 0;
    double _worst = 0;
};

} // namespace ht::window
