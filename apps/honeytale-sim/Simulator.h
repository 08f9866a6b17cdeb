#pragma once
// The headless driver: runs the game as a phone process would, frame by frame, from a script of
// commands (launch, frames, touches, lifecycle, host calls, kill) and prints what scripts ask
// for (node tree, stored keys, outgoing calls, log lines). One simulator per process at a time.
//
// A frame is: input (delivered as its command runs) -> Director::mainLoop(1/60 s) (scheduler,
// actions, events, scene switch, draw) -> AudioEngine::update(1/60 s) -> the epoch clock moves on
// by 1/60 s. Coordinates are design points (640 × 1136, origin bottom-left).

#include "SimOptions.h"

#include <cstdint>
#include <iosfwd>
#include <memory>
#include <string>
#include <vector>

namespace ht {
class ManualClock;
class Node;
class Scene;
} // namespace ht

namespace ht::authoring {
struct WarpRequest;
}

namespace ht::sim {

class ScriptLine;

class Simulator {
  public:
    /// Seconds of one simulated frame.
    static constexpr double kFrameSeconds = 1.0 / 60;
    /// The design screen, points.
    static constexpr float kDesignWidth = 640;
    static constexpr float kDesignHeight = 1136;

    /// Where the app is in its life.
    enum class AppState {
        NOT_RUNNING, ///< before the first launch, or after kill
        RUNNING,     ///< launched and in the foreground
        BACKGROUND,  ///< launched and in the background
        ENDED,       ///< the director has ended (the host reported the app finished)
    };

    /// The demo pack the build makes (used when no content folder is given).
    static std::string defaultContentDir();
    /// What is wrong with the options before anything runs (a missing content pack, an
    /// unwritable screenshot folder), or "" when nothing is.
    static std::string checkOptions(const SimOptions& options);
    /// The command list, one "usage — what it does" line each (for --help).
    static std::vector<std::string> commandHelp();

    /// Sets up a fresh process: asset root, store, clock, seeded random source, silent audio,
    /// log capture. Nothing is launched yet. `out` receives the output, `err` the error messages.
    Simulator(SimOptions options, std::ostream& out, std::ostream& err);
    /// Ends the process (as kill) and removes the temporary store.
    ~Simulator();
    Simulator(const Simulator&) = delete;
    Simulator& operator=(const Simulator&) = delete;

    /// Runs every line of a script; 0 when all ran, 1 after the first error (whose message,
    /// "NAME:LINE: what went wrong", has gone to `err`).
    int runScript(std::istream& in, const std::string& scriptName);
    /// Runs one script line (counted as the next line of `scriptName`); false after an error.
    bool runLine(const std::string& line);
    /// Every line written to the output and the error stream so far, in order.
    const std::vector<std::string>& transcript() const { return _transcript; }
    /// The message of the last error without the name and line ("" when none).
    const std::string& lastError() const { return _lastError; }

    // --- direct control (tests) ----------------------------------------------------------
    /// The start hook and the launch sequence; "" or what went wrong.
    std::string launch();
    /// Ends the process abruptly: no callbacks, singletons gone, engine emptied, store kept.
    void kill();
    /// Runs n frames.
    void runFrames(int64_t n);
    /// Launches the app when it is not running, writes the progress of a player at the chapter
    /// and row, and changes to the home scene (one frame runs); "" or what went wrong.
    std::string warp(const authoring::WarpRequest& request);
    /// The running scene; while a transition runs, the scene coming in. Null before launch.
    Scene* scene() const;
    AppState state() const;
    /// Whole epoch seconds now.
    int64_t now() const;
    /// The store file in use.
    const std::string& storePath() const { return _storePath; }
    /// Frames run since the simulator began.
    int64_t frames() const { return _frames; }
    /// The next line runLine() runs is line `line` of `scriptName` (for messages).
    void setPosition(const std::string& scriptName, int line) {
        _scriptName = scriptName;
        _lineNumber = line - 1;
    }
    /// The game's content-error log lines of the whole run, each once, in order.
    const std::vector<std::string>& contentErrors() const { return _contentErrors; }

  private:
    using Handler = std::string (Simulator::*)(const ScriptLine&);
    struct Command {
        const char* name;
        int minArgs;
        int maxArgs; // -1: any number
        const char* usage;
        const char* help;
        Handler handler;
    };
    static const std::vector<Command>& commands();
    static const Command* findCommand(const std::string& name);

    void print(const std::string& line);
    void printError(const std::string& message);
    void freshProcess();
    void makeView();
    void updateClock();
    std::string requireApp(const char* what) const;
    std::string requireForeground(const char* what) const;
    std::string touchPoint(const ScriptLine& line, float& x, float& y) const;
    std::string nodeAt(const std::string& path, Node*& node) const;

    // Command handlers: "" on success, else the message.
    std::string cmdLaunch(const ScriptLine& line);
    std::string cmdFrames(const ScriptLine& line);
    std::string cmdWait(const ScriptLine& line);
    std::string cmdTap(const ScriptLine& line);
    std::string cmdPress(const ScriptLine& line);
    std::string cmdMove(const ScriptLine& line);
    std::string cmdRelease(const ScriptLine& line);
    std::string cmdTapNode(const ScriptLine& line);
    std::string cmdBackground(const ScriptLine& line);
    std::string cmdForeground(const ScriptLine& line);
    std::string cmdClock(const ScriptLine& line);
    std::string cmdSleep(const ScriptLine& line);
    std::string cmdWarp(const ScriptLine& line);
    std::string cmdReload(const ScriptLine& line);
    std::string cmdKill(const ScriptLine& line);
    std::string cmdHost(const ScriptLine& line);
    std::string cmdHostState(const ScriptLine& line);
    std::string cmdExpectHost(const ScriptLine& line);
    std::string cmdExpectNoHost(const ScriptLine& line);
    std::string cmdTree(const ScriptLine& line);
    std::string cmdSave(const ScriptLine& line);
    std::string cmdCalls(const ScriptLine& line);
    std::string cmdLog(const ScriptLine& line);
    std::string cmdScreenshot(const ScriptLine& line);
    std::string cmdLive(const ScriptLine& line);
    std::string cmdEcho(const ScriptLine& line);
    std::string cmdExpectScene(const ScriptLine& line);
    std::string cmdExpectNode(const ScriptLine& line);
    std::string cmdExpectNoNode(const ScriptLine& line);
    std::string cmdExpectSave(const ScriptLine& line);
    std::string cmdExpectNoSave(const ScriptLine& line);
    std::string cmdExpectLog(const ScriptLine& line);
    std::string cmdExpectNoLog(const ScriptLine& line);
    std::string cmdExpectCall(const ScriptLine& line);
    std::string cmdExpectNoCall(const ScriptLine& line);

    SimOptions _options;
    std::ostream& _out;
    std::ostream& _err;
    std::vector<std::string> _transcript;
    std::string _lastError;
    std::string _scriptName = "<script>";
    int _lineNumber = 0;

    std::unique_ptr<ManualClock> _clock;
    double _baseSeconds = 0; // the start epoch plus every sleep
    int64_t _frames = 0;

    std::string _storePath;
    std::string _tempDir; // holds the temporary store; empty when --save was given

    int _logSink = 0;
    bool _previousEcho = true;
    bool _muted = false;                     // no log lines are kept while a kill tears the process down
    std::vector<std::string> _log;           // engine log lines since the last `log`
    std::vector<std::string> _contentErrors; // distinct, in order
    std::vector<std::string> _reloadErrors;  // those logged during the running reload

    bool _launched = false;
    bool _background = false;
    bool _touchDown = false;
};

} // namespace ht::sim
