// The window's side of a recorded session (--record): the recorder hears the touches the game is
// given, the host's answers and the lifecycle, and sets the frame steps (WindowApp::frame).

#include "WindowApp.h"

#include "SessionRecorder.h"

#include "host/DesktopHost.h"

#include <cstdio>

namespace ht::window {

namespace {

// Maps the input's touch phases to the recorder's own, name by name. There is no default case, so
// a compiler that checks switches can point out a phase added later; CANCELLED leaves the switch
// for the return below it.
session::SessionRecorder::TouchPhase phaseOf(SdlInput::TouchPhase phase) {
    switch (phase) {
    case SdlInput::TouchPhase::BEGAN:
        return session::SessionRecorder::TouchPhase::BEGAN;
    case SdlInput::TouchPhase::MOVED:
        return session::SessionRecorder::TouchPhase::MOVED;
    case SdlInput::TouchPhase::ENDED:
        return session::SessionRecorder::TouchPhase::ENDED;
    case SdlInput::TouchPhase::CANCELLED:
        break;
    }
    return session::SessionRecorder::TouchPhase::CANCELLED;
}

} // namespace

// Sets up the recorder and only then connects it to the touches and the host's answers. If begin()
// fails, _session stays empty and no listener is set, so stopRecording() has nothing to undo.
std::string WindowApp::startRecording(const std::string& content) {
    auto recorder = std::make_unique<session::SessionRecorder>();
    session::SessionRecorder::Settings settings;
    settings.path = _options.recordPath;
    settings.contentDir = content;
    settings.seedGiven = _options.seedGiven;
    settings.seed = _options.seed;
#ifdef __EMSCRIPTEN__
    settings.recordedBy = "honeytale (the browser)";
#else
    settings.recordedBy = "honeytale (the window)";
#endif
    // The recorder reads the app's clock through this. _clock is declared before _session in
    // WindowApp, so it is destroyed after the recorder.
    settings.realSeconds = [this] { return _clock.getSeconds(); };
    if (std::string problem = recorder->begin(settings); !problem.empty()) return problem;
    _session = std::move(recorder);
    // The two listeners hold a plain pointer and own nothing; they must be taken off before
    // _session is reset, as stopRecording() does.
    session::SessionRecorder* session = _session.get();
    _input.setTouchObserver([session](SdlInput::TouchPhase phase, int id, const Vec2& design) {
        session->touch(phaseOf(phase), id, design);
    });
    DesktopHost::setAnswerListener([session](const std::string& event, const std::vector<std::string>& args) {
        session->hostAnswer(event, args);
    });
    std::printf("honeytale: recording the session in %s (F5 does not reload while recording)\n",
                _options.recordPath.c_str());
    std::fflush(stdout);
    return "";
}

// Does nothing when no recording runs, so a second call is harmless.
void WindowApp::stopRecording() {
    if (!_session) return;
    // The end is written first, so the error and summary read below are those of the finished
    // recording.
    _session->finish();
    _input.setTouchObserver(nullptr);
    // The answer listener is set on the class, not on an object of this window, so it would
    // outlast the recorder if left in place.
    DesktopHost::setAnswerListener(nullptr);
    if (!_session->error().empty())
        std::printf("honeytale: %s; the recording stops there\n", _session->error().c_str());
    std::printf("honeytale: recorded %s\n", _session->summary().c_str());
    std::fflush(stdout);
    _session.reset();
}

} // namespace ht::window
