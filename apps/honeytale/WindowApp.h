#pragma once
// The desktop shell: an SDL window that plays the game as the phone's activity would host it.

#include "ContentErrorPanel.h"
#include "FrameClock.h"
#include "FrameLoop.h"
#include "FramePacing.h"
#include "HostOverlay.h"
#include "SdlInput.h"
#include "WindowOptions.h"

#include <cstdint>
#include <memory>
#include <string>

struct SDL_Renderer;
struct SDL_Window;
union SDL_Event;

namespace ht {
class Scene;
class SdlRenderer;
} // namespace ht

namespace ht::session {
class SessionRecorder;
}

namespace ht::window {

/// One frame: window events and input -> the logic steps due (each: Director::mainLoop(1/60 s),
/// AudioEngine::update, the overlay follows the host) -> one picture of the scene and the host's
/// overlay, shown only if it differs from the one on screen -> asleep until the next step is due
/// or input comes. Losing focus or being minimised sends the app to
/// the background (frames stop, the last picture stays); closing the window ends it. F5 reads the
/// pack again (reload); content errors the game logs show in a panel over everything.
class WindowApp {
  public:
    explicit WindowApp(WindowOptions options);
    ~WindowApp();
    WindowApp(const WindowApp&) = delete;
    WindowApp& operator=(const WindowApp&) = delete;

    /// Plays until the window is closed or the game ends; the process's exit status (0, or 2
    /// when the window or the content cannot be had).
    int run();

    /// The built demo pack (the default content).
    static std::string defaultContentDir();
    /// The default store file: "honeytale.db" in SDL's preference folder for the user ("" when
    /// there is none).
    static std::string defaultSavePath();

    /// Reads the pack's lists and pictures again: the game's process ends and starts afresh in
    /// place (the store is kept) and goes back to the screen that was showing. "" or what failed.
    std::string reload();

    // The steps of run(), for a shell whose platform drives the frames (the browser's).
    /// SDL, the window, the content, the store and the launch; "" or what is wrong.
    std::string start();
    /// One frame of the loop: events, the game's step, drawing, the overlay; false once the
    /// game has ended.
    bool frame();
    void handleEvent(const SDL_Event& event);
    HostOverlay* getOverlay() { return _overlay.get(); }
    /// Frames presented so far (a frame that shows what the screen shows is not).
    uint64_t getPresentedFrames() const;
    /// One line on where the pictures' memory is (said when the window closes).
    std::string memoryLine() const;

  private:
    /// The launch as the phone's start-up does it, into the window (the first one and reloads).
    std::string launchGame();
    void loop();
    /// Sleeps until the next logic step is due or input arrives.
    void waitForNextStep();
    /// Background when minimised or unfocused, foreground otherwise; callbacks on changes only.
    void followLifecycle();
    void drawFrame(Scene* scene);
    void updateSizes();
    void closeWindow();
    /// reload(), and what it found on standard output.
    void reloadAndSay();
    // The session recording (--record), in WindowRecording.cpp.
    /// Starts it before the launch; "" or what is wrong.
    std::string startRecording(const std::string& content);
    /// Writes its end and says what was recorded.
    void stopRecording();
    void shutdown();

    WindowOptions _options;
    SDL_Window* _window = nullptr;
    SDL_Renderer* _sdlRenderer = nullptr;
    std::unique_ptr<SdlRenderer> _renderer;
    std::unique_ptr<HostOverlay> _overlay;
    std::unique_ptr<ContentErrorPanel> _errors;
    std::string _tempDir; // holds the store of a warp without --save; removed at the end
    SdlInput _input;
    FrameClock _clock;
    FrameLoop _loop{_clock};
    FramePacing _pacing{[this] { return _clock.now(); }};
    std::unique_ptr<session::SessionRecorder> _session; // while recording (--record)
    bool _sdlStarted = false;
    bool _pacedByVsync = false; // a 60 Hz screen with vsync sets the rate
    bool _launched = false;
    bool _quit = false;
    bool _closing = false;
    bool _focused = true;
    bool _minimised = false;
    bool _background = false;
    double _playedSeconds = 0;
    uint64_t _frames = 0;          // logic steps run, for the closing report of the measured rate
    double _frameSeconds = 0;      // real time they were run in
    double _lastSteppedAt = -1;    // when the last frame that ran steps ran
    double _longestFrame = 0;      // the longest time between two such frames
    uint64_t _lateSteps = 0;       // steps beyond the first in a frame
    bool _reloaded = false;        // by --reload-after
    bool _reloadReportDue = false; // after the first frame of a reload
    bool _captureDue = false;
    bool _captured = false;
    bool _firstShown = false;      // the first frame has been presented (and said)
    bool _firstSceneShown = false; // the first frame that drew the scene has been presented (and said)
    Scene* _drawnScene = nullptr;  // the scene of the last picture drawn (compared only)
};

} // namespace ht::window
