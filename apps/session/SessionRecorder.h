#pragma once
// Records a session of the window (or the browser) as it is played, so that the headless driver
// can play it again exactly (honeytale-sim --replay).
//
// While recording, the game runs as it does in the driver: each step is 1/60 s, the epoch clock
// is the starting second plus the steps run (and the time the process spent without running
// steps, written as "sleep S"), and the random source is seeded. The shell asks stepsDue() how
// many steps real time calls for before it runs them, and reports each step, touch, lifecycle
// change and host answer as it happens.

#include "SessionWriter.h"
#include "StoreState.h"

#include "engine/base/Types.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace ht {
class ManualClock;
}

namespace ht::session {

class SessionRecorder {
  public:
    /// Seconds of one step, as the driver's frames.
    static constexpr float kStep = 1.0f / 60;
    /// Most steps run at once: a longer stall (a dragged window, a hidden page) moves the clock on
    /// without running the game through it, as a phone does with an app it has suspended.
    static constexpr int kMaxSteps = 15;

    enum class TouchPhase { BEGAN, MOVED, ENDED, CANCELLED };

    struct Settings {
        std::string path;       ///< the recording's file
        std::string contentDir; ///< the pack played
        bool seedGiven = false; ///< else a seed is drawn from the random source as it is
        uint64_t seed = 0;
        std::string recordedBy = "honeytale"; ///< who recorded, for the file's comment
        /// Monotonic seconds (the shell's frame timer).
        std::function<double()> realSeconds;
    };

    SessionRecorder();
    /// Closes the recording as finish() does.
    ~SessionRecorder();
    SessionRecorder(const SessionRecorder&) = delete;
    SessionRecorder& operator=(const SessionRecorder&) = delete;

    /// Before the launch, with the store path set: identifies the pack, seeds the random source,
    /// installs the clock, writes the header and the launch. "" or what is wrong.
    std::string begin(Settings settings);
    bool isRecording() const { return _writer.isOpen(); }

    /// Before a shell's steps: moves the clock on over a stall (kMaxSteps' worth of real time is
    /// left to the steps) and writes what the store got since the last look.
    void beforeSteps();
    /// beforeSteps(), and the steps of kStep that real time calls for now (0 to kMaxSteps), for a
    /// shell without its own timing; run them, each followed by stepped().
    int stepsDue();
    /// After each step: Director::mainLoop and AudioEngine::update of `step` seconds (kStep: the
    /// driver's frames are of no other length, a recording of others stops with an error).
    void stepped(float step = kStep);
    /// A touch the game was given, in design points (id 0 is the mouse, 1 and up fingers).
    void touch(TouchPhase phase, int id, const Vec2& design);
    void lifecycle(bool background);
    /// An answer of the host, as the driver's `host EVENT ARGS…`.
    void hostAnswer(const std::string& event, const std::vector<std::string>& args);
    /// Writes the last store change and "end", and closes the file.
    void finish();

    int64_t frames() const { return _frames; }
    uint64_t bytes() const { return _writer.size(); }
    const std::string& path() const { return _writer.path(); }
    /// What went wrong writing ("" while nothing has).
    const std::string& error() const { return _writer.error(); }
    /// "N frames (S s of play), B bytes in PATH".
    std::string summary() const;

    /// The shortest decimal text that reads back (as the driver reads numbers) as `value`.
    static std::string number(float value);

  private:
    double owed() const;
    /// Moves the clock on over a stall.
    void sync();
    /// Writes what changed in the store since the last look.
    void checkStore();
    void event(const std::string& text);

    Settings _settings;
    SessionWriter _writer;
    std::unique_ptr<ManualClock> _clock;
    double _base = 0;       // the starting second plus every sleep
    double _slept = 0;      // every sleep
    int64_t _frames = 0;
    bool _timing = false;   // real time counts from the first step or event
    double _realStart = 0;
    StoreState _store;      // as last written
    bool _finished = false;
};

} // namespace ht::session
