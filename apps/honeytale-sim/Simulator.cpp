/*
 * Runs the app without a window, driven by text commands, and lets a script check what the app
 * shows, stores, logs and calls. A line goes through runLine, which finds its entry in the command
 * table, checks the number of arguments and calls the handler; a handler returns "" or an error
 * text, and an error stops the script. The engine's state lives in process-wide singletons, so
 * launch, kill, reload and the destructor rely on freshProcess to wipe them. Time is simulated:
 * runFrames steps the engine and moves a manual clock, so a run does not depend on real time.
 * Output goes to the stream and to a transcript alike.
 */
#include "Simulator.h"

#include "GameRestart.h"
#include "NodePath.h"
#include "ScriptLine.h"
#include "SimHost.h"
#include "SimScreenshot.h"
#include "TempFolder.h"
#include "Warp.h"

#include "ContentLocator.h"

#include "engine/audio/AudioEngine.h"
#include "engine/base/Clock.h"
#include "engine/base/Log.h"
#include "engine/base/ProcessReset.h"
#include "engine/base/Random.h"
#include "engine/base/Ref.h"
#include "engine/director/Application.h"
#include "engine/director/Director.h"
#include "engine/director/GLView.h"
#include "engine/director/TransitionScene.h"
#include "engine/event/EventDispatcher.h"
#include "engine/jni/CallLog.h"
#include "engine/resource/EngineServices.h"
#include "engine/resource/FileUtils.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "engine/storage/UserDefault.h"
#include "game/app/StartHook.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <istream>
#include <ostream>
#include <sys/stat.h>
#include <unistd.h>

#ifndef HONEYTALE_DEMO_PACK
#define HONEYTALE_DEMO_PACK "content/demo"
#endif

namespace ht::sim {

// [SECTION] set-up --------------------------------------------------------------------------

namespace {
// A path that cannot be looked up counts as no folder, the same as a plain file; stat follows
// links, so a link to a folder is accepted.
bool isDirectory(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::string quoted(const std::string& text) {
    return "\"" + text + "\"";
}

// Looks for the text inside a line, case and all. An empty text is found as soon as there is one
// line.
bool contains(const std::vector<std::string>& lines, const std::string& text) {
    for (const std::string& line : lines)
        if (line.find(text) != std::string::npos) return true;
    return false;
}

} // namespace

std::string Simulator::defaultContentDir() {
    return ht::apps::ContentLocator::locate().dir;
}

// Returns the first problem found and changes nothing. The constructor does not repeat these
// checks, so a caller that skips them gets no message about a wrong folder from it.
std::string Simulator::checkOptions(const SimOptions& options) {
    const std::string content = options.contentDir.empty() ? defaultContentDir() : options.contentDir;
    if (!isDirectory(content)) {
        // The missing folder has a different remedy in each case: the default pack has to be
        // built, while a given folder was probably mistyped.
        if (options.contentDir.empty())
            return "the demo content pack " + content +
                   " has not been built (build the target honeytale_demo_pack, or give --content DIR)";
        return "content folder " + content + " does not exist";
    }
    if (!isDirectory(content + "/lists"))
        return "content folder " + content + " has no lists/ folder (not a content pack)";
    if (!options.savePath.empty()) {
        const size_t slash = options.savePath.rfind('/');
        // The slash stays on the folder so that a file in the root works: "/save.db" gives "/",
        // "out/save.db" gives "out/", and "save.db" gives ".". The file itself need not exist yet.
        const std::string folder = slash == std::string::npos ? "." : options.savePath.substr(0, slash + 1);
        if (!isDirectory(folder))
            return "the folder of the store file " + options.savePath + " does not exist";
        if (isDirectory(options.savePath)) return "the store file " + options.savePath + " is a folder";
    }
    if (!options.screenshotDir.empty() && !isDirectory(options.screenshotDir))
        return "screenshot folder " + options.screenshotDir + " does not exist";
    return "";
}

// The order matters: the log sink comes first so that later steps can log, then the leftovers of
// an earlier run go, and only then are the clock, random seed, store path and asset root set for
// this run. Nothing is launched yet.
Simulator::Simulator(SimOptions options, std::ostream& out, std::ostream& err)
    : _options(std::move(options)), _out(out), _err(err) {
    // Echoing is a setting of the whole process, so the old value is kept for the destructor to
    // put back.
    _previousEcho = Log::isEchoToStderr();
    _logSink = Log::addSink([this](const std::string& tag, const std::string& line) {
        // Muting holds back only the lines for the log command. Content errors below are gathered
        // even during a teardown.
        if (!_muted) _log.push_back(tag.empty() ? line : tag + ": " + line);
        if (line.rfind("content error: ", 0) == 0) {
            // Two lists with different lives: _reloadErrors is emptied at each reload and keeps
            // repeats, while _contentErrors spans the whole run and holds a line once.
            _reloadErrors.push_back(line);
            if (std::find(_contentErrors.begin(), _contentErrors.end(), line) == _contentErrors.end())
                _contentErrors.push_back(line);
        }
    });
    Log::setEchoToStderr(_options.echoLog);

    // Whatever an earlier run in this process left behind goes first.
    freshProcess();
    // Calls an earlier run left undrained would otherwise turn up in this run's first calls or
    // expect-call.
    CallLog::clear();

    _clock = std::make_unique<ManualClock>(_options.clock);
    // The clock is computed from this base and the frame count; clock and sleep change the base
    // and leave the frames alone.
    _baseSeconds = static_cast<double>(_options.clock);
    Random::seed(_options.seed);

    if (_options.savePath.empty()) {
        _tempDir = authoring::makeTempFolder("honeytale-sim");
        // Without a temporary folder the run still works, but its store has no file; the log line
        // tells why nothing is left to look at.
        _storePath = _tempDir.empty() ? UserDefault::kInMemory : _tempDir + "/save.db";
        if (_tempDir.empty())
            log("honeytale-sim: no temporary folder could be made; the store is kept in memory");
    } else {
        _storePath = _options.savePath;
    }
    // Done after freshProcess, which closed the store, so that the path is changed while no file
    // is open.
    UserDefault::setStorePath(_storePath);

    FileUtils::getInstance()->setAssetRoot(_options.contentDir.empty() ? defaultContentDir()
                                                                       : _options.contentDir);
    AudioEngine::setBackendKind(AudioEngine::BackendKind::SILENT);
    AudioEngine::reset();
}

// Undoes the constructor's process-wide settings. The app goes first, while the clock, store and
// log sink it may use still exist.
Simulator::~Simulator() {
    freshProcess();
    // The store is closed and pointed away from its file before the temporary folder that holds
    // the file is removed.
    UserDefault::getInstance()->close();
    UserDefault::setStorePath(UserDefault::kInMemory);
    authoring::removeTempFolder(_tempDir);
    _clock.reset();
    Random::setSource(nullptr);
    // The sink's function holds this object, so it must be gone before the object is; until here
    // it could still take lines from the teardown.
    Log::removeSink(_logSink);
    Log::setEchoToStderr(_previousEcho);
}

/// What a new process sees: no scene, no singleton, empty caches, the store closed (its file
/// kept). Nothing the teardown logs or calls is reported: a killed process says nothing.
void Simulator::freshProcess() {
    // Shared by the constructor, the destructor, kill, reload and a launch after the app ended.
    // _frames and _baseSeconds are left as they are, so time runs on across a kill as it does on a
    // phone; log lines and calls from before also stay readable.
    _muted = true;
    CallLog::setEnabled(false);
    authoring::freshProcess([] { SimHost::reset(); });
    CallLog::setEnabled(true);
    _muted = false;
    // These flags describe the process that has just gone. A touch still held down ends with it,
    // so the next process can be pressed at once.
    _launched = false;
    _background = false;
    _touchDown = false;
}

void Simulator::makeView() {
    GLView* view = GLView::create("honeytale-sim");
    view->setDesignResolutionSize(kDesignWidth, kDesignHeight, ResolutionPolicy::SHOW_ALL);
    Director::getInstance()->setOpenGLView(view);
}

// With a base of 1767225600 and 90 frames the clock stands at 1767225601.5.
void Simulator::updateClock() {
    // Set from a frame count, not summed from 1/60 s steps, so whole seconds stay exact.
    _clock->set(_baseSeconds + static_cast<double>(_frames) / 60);
}

// [SECTION] running scripts -----------------------------------------------------------------

const std::vector<Simulator::Command>& Simulator::commands() {
    // The numbers are the least and most arguments, -1 meaning no upper limit. runLine enforces
    // them before the call, so a handler may read its required arguments without looking at the
    // count. A new command needs only its row here and a handler; lookup and help both read this
    // table.
    static const std::vector<Command> list = {
        {"launch", 0, 0, "launch", "start the app (start hook, launch sequence); after kill, a fresh process",
         &Simulator::cmdLaunch},
        {"frames", 1, 1, "frames N", "run N frames of 1/60 s", &Simulator::cmdFrames},
        {"wait", 1, 1, "wait S", "run S seconds of frames", &Simulator::cmdWait},
        {"tap", 2, 2, "tap X Y", "press and release at a design point, then one frame", &Simulator::cmdTap},
        {"press", 2, 2, "press X Y", "a touch begins at a design point", &Simulator::cmdPress},
        {"move", 2, 2, "move X Y", "the touch moves to a design point", &Simulator::cmdMove},
        {"release", 2, 2, "release X Y", "the touch ends at a design point", &Simulator::cmdRelease},
        {"tap-node", 1, 1, "tap-node PATH", "tap the world centre of the node at a path",
         &Simulator::cmdTapNode},
        {"background", 0, 0, "background", "the app goes to the background", &Simulator::cmdBackground},
        {"foreground", 0, 0, "foreground", "the app comes back to the foreground", &Simulator::cmdForeground},
        {"sleep", 1, 1, "sleep S", "move the epoch clock S seconds on without frames", &Simulator::cmdSleep},
        {"clock", 1, 1, "clock EPOCH",
         "set the epoch clock to a second, as a player sets the phone's clock (back or on); no frames",
         &Simulator::cmdClock},
        {"warp", 2, 3, "warp CHAPTER ROW [ROUTE]",
         "start at a chapter's row with a player's progress (launching first when needed); ROUTE "
         "picks options of choices on the way, e.g. 3:2,7:1",
         &Simulator::cmdWarp},
        {"reload", 0, 0, "reload",
         "read the pack again as the window's F5 does: a fresh process with the store kept, back on "
         "the screen that was showing (one frame runs)",
         &Simulator::cmdReload},
        {"kill", 0, 0, "kill", "end the process abruptly (no callbacks; the store is kept)",
         &Simulator::cmdKill},
        {"host", 1, -1, "host EVENT [ARGS]",
         "a call from the Java host or an ad network: social-finished, review-answer N, home-key, "
         "app-finished, movie-start ID, movie-end ID RESULT, inter-finished",
         &Simulator::cmdHost},
        {"host-state", 0, 0, "host-state",
         "print what the host shows: banners, notifications, the dialog, the interstitial, the video",
         &Simulator::cmdHostState},
        {"tree", 0, 1, "tree [PATH]", "print the node tree of the running scene (or below PATH)",
         &Simulator::cmdTree},
        {"save", 0, 0, "save", "print every stored key: KEY TYPE VALUE", &Simulator::cmdSave},
        {"calls", 0, 0, "calls", "print the outgoing platform calls since the last calls",
         &Simulator::cmdCalls},
        {"log", 0, 0, "log", "print the engine log lines since the last log", &Simulator::cmdLog},
        {"screenshot", 1, 1, "screenshot FILE", "write the current frame as a PNG",
         &Simulator::cmdScreenshot},
        {"live", 0, 0, "live", "print the number of engine objects alive", &Simulator::cmdLive},
        {"echo", 0, -1, "echo TEXT", "print a text", &Simulator::cmdEcho},
        {"expect-scene", 1, 1, "expect-scene CLASS",
         "fail unless the running scene, or a layer directly in it, is of the class",
         &Simulator::cmdExpectScene},
        {"expect-node", 1, -1, "expect-node PATH [FIELD=VALUE...]",
         "fail unless the node exists (and its fields have these values, as tree prints them)",
         &Simulator::cmdExpectNode},
        {"expect-no-node", 1, 1, "expect-no-node PATH", "fail if the node exists",
         &Simulator::cmdExpectNoNode},
        {"expect-save", 1, -1, "expect-save KEY [VALUE]",
         "fail unless the key is stored (with this value, as save prints it)", &Simulator::cmdExpectSave},
        {"expect-no-save", 1, 1, "expect-no-save KEY", "fail if the key is stored",
         &Simulator::cmdExpectNoSave},
        {"expect-log", 1, -1, "expect-log TEXT",
         "fail unless a log line since the last log contains the text", &Simulator::cmdExpectLog},
        {"expect-no-log", 1, -1, "expect-no-log TEXT",
         "fail if a log line since the last log contains the text", &Simulator::cmdExpectNoLog},
        {"expect-host", 1, -1, "expect-host TEXT", "fail unless a line of host-state contains the text",
         &Simulator::cmdExpectHost},
        {"expect-no-host", 1, -1, "expect-no-host TEXT", "fail if a line of host-state contains the text",
         &Simulator::cmdExpectNoHost},
        {"expect-call", 1, -1, "expect-call TEXT",
         "fail unless a call since the last calls contains the text", &Simulator::cmdExpectCall},
        {"expect-no-call", 1, -1, "expect-no-call TEXT",
         "fail if a call since the last calls contains the text", &Simulator::cmdExpectNoCall},
    };
    return list;
}

// Names must match exactly, case included. The pointer stays good because the table is static and
// constant.
const Simulator::Command* Simulator::findCommand(const std::string& name) {
    for (const Command& command : commands())
        if (name == command.name) return &command;
    return nullptr;
}

std::vector<std::string> Simulator::commandHelp() {
    std::vector<std::string> lines;
    for (const Command& command : commands()) {
        std::string usage = command.usage;
        // Help texts line up at column 36, so "launch" gets 30 blanks; a usage of 35 letters or
        // more is followed by just two blanks and pushes its help to the right.
        usage.resize(std::max<size_t>(usage.size() + 2, 36), ' ');
        // The host knows its own events.
        const std::string help =
            std::string(command.name) == "host"
                ? std::string("a call from the Java host or an ad network: ") + SimHost::usage()
                : std::string(command.help);
        lines.push_back(usage + help);
    }
    return lines;
}

// Does not flush; runLine does so once after a command that printed. The transcript is also how
// runLine notices that something was printed.
void Simulator::print(const std::string& line) {
    _out << line << '\n';
    _transcript.push_back(line);
}

// _lastError keeps the bare message, while the stream and the transcript get it with script name
// and line number.
void Simulator::printError(const std::string& message) {
    _lastError = message;
    const std::string line = _scriptName + ":" + std::to_string(_lineNumber) + ": " + message;
    // Flushed before the error is written, so that where both streams end in one place the error
    // comes after the output that led to it.
    _out.flush();
    _err << line << '\n';
    _err.flush();
    _transcript.push_back(line);
}

// Stops at the first failing line and returns 1, or 0 when all lines passed. The line count starts
// at 0 because runLine raises it before using it, which makes the first line number 1.
int Simulator::runScript(std::istream& in, const std::string& scriptName) {
    _scriptName = scriptName;
    _lineNumber = 0;
    std::string line;
    while (std::getline(in, line)) {
        if (!runLine(line)) return 1;
    }
    _out.flush();
    return 0;
}

bool Simulator::runLine(const std::string& text) {
    // Counted before anything can return, so blank lines, comments and faulty lines count too and
    // the numbers agree with the script file.
    ++_lineNumber;
    ScriptLine line;
    std::string error;
    if (!ScriptLine::parse(text, line, error)) {
        printError(error);
        return false;
    }
    if (line.empty()) return true;
    const Command* command = findCommand(line.command());
    if (command == nullptr) {
        printError("unknown command " + quoted(line.command()) +
                   " (honeytale-sim --help lists the commands)");
        return false;
    }
    // Signed, so that it can be compared with a maxArgs of -1.
    const int n = static_cast<int>(line.argumentCount());
    if (n < command->minArgs || (command->maxArgs >= 0 && n > command->maxArgs)) {
        printError(std::string(command->name) + ": " +
                   (n < command->minArgs ? "missing arguments" : "too many arguments") +
                   " (usage: " + command->usage + ")");
        return false;
    }
    const size_t printed = _transcript.size();
    error = (this->*(command->handler))(line);
    if (!error.empty()) {
        printError(std::string(command->name) + ": " + error);
        return false;
    }
    // A program driving the simulator through a pipe reads each answer before it sends more.
    if (_transcript.size() != printed) _out.flush();
    return true;
}

// [SECTION] process -------------------------------------------------------------------------

std::string Simulator::launch() {
    // A process whose director has ended does not count as running, so a script can launch again
    // after the host closed the app without a kill.
    if (_launched && !Director::getInstance()->isEnded()) return "the app is already running (kill it first)";
    // After the host ended the app, starting it again is a new process.
    if (_launched) freshProcess();
    // The host's methods have to be registered before the app's own code runs, as the start hook
    // and the launch may already call them.
    SimHost::install();
    honeytaleMain(nullptr);
    Application* app = Application::getInstance();
    if (app == nullptr) return "the start hook created no application";
    // As on the phone: the surface attributes are chosen, then the view exists before the launch.
    app->initGLContextAttrs();
    makeView();
    // Set before the app's launch step, so a launch that fails there still leaves a process: the
    // next launch is refused as already running until kill clears it.
    _launched = true;
    _background = false;
    if (!app->applicationDidFinishLaunching()) return "the app reported a failed launch";
    // A warning and not an error: the launch still succeeds. It goes straight to the error stream,
    // so it is neither in the transcript nor taken as the last error.
    if (ht::UserDefault::getInstance()->isInUseElsewhere()) {
        _err << "honeytale-sim: " << ht::UserDefault::getStorePath()
             << " is open in another Honeytale process: this run plays without saving\n";
        _err.flush();
    }
    return "";
}

void Simulator::kill() {
    freshProcess();
}

// The clock moves after each frame, so the code in a frame sees the time at which that frame
// began. There is no check for a running app: frames before a launch or in the background still
// count and move the clock. Zero or less runs nothing.
void Simulator::runFrames(int64_t n) {
    auto* director = Director::getInstance();
    const float dt = static_cast<float>(kFrameSeconds);
    for (int64_t i = 0; i < n; ++i) {
        director->mainLoop(dt);
        AudioEngine::update(dt);
        ++_frames;
        updateClock();
    }
}

Scene* Simulator::scene() const {
    Scene* running = Director::getInstance()->getRunningScene();
    // While a transition runs, the director's scene is only the wrapper around two others. The
    // incoming one is returned, so paths and checks already refer to the new screen.
    if (auto* transition = dynamic_cast<TransitionScene*>(running)) return transition->getInScene();
    return running;
}

// The order decides between overlapping flags: an app that ended while in the background is ENDED,
// not BACKGROUND.
Simulator::AppState Simulator::state() const {
    if (!_launched) return AppState::NOT_RUNNING;
    if (Director::getInstance()->isEnded()) return AppState::ENDED;
    return _background ? AppState::BACKGROUND : AppState::RUNNING;
}

int64_t Simulator::now() const {
    return _clock->now();
}

std::string Simulator::requireApp(const char* what) const {
    switch (state()) {
    case AppState::NOT_RUNNING:
        return std::string("no app is running (launch first) for ") + what;
    case AppState::ENDED:
        return std::string("the app has ended (launch starts it again) for ") + what;
    // Running and background both pass; commands that also need the app in front use
    // requireForeground.
    default:
        return "";
    }
}

std::string Simulator::requireForeground(const char* what) const {
    std::string error = requireApp(what);
    if (error.empty() && state() == AppState::BACKGROUND)
        error = std::string("the app is in the background (foreground first) for ") + what;
    return error;
}

// [SECTION] commands: process and time ------------------------------------------------------

std::string Simulator::cmdLaunch(const ScriptLine&) {
    return launch();
}

std::string Simulator::cmdFrames(const ScriptLine& line) {
    int64_t n = 0;
    if (!ScriptLine::toInteger(line.argument(0), n) || n < 0)
        return "bad number " + quoted(line.argument(0)) + " (a whole number of frames, 0 or more)";
    runFrames(n);
    return "";
}

std::string Simulator::cmdWait(const ScriptLine& line) {
    double seconds = 0;
    if (!ScriptLine::toNumber(line.argument(0), seconds) || seconds < 0)
        return "bad number " + quoted(line.argument(0)) + " (seconds, 0 or more)";
    // Rounded to the nearest frame: 0.5 s is 30 frames, 0.01 s is 0.6 and so runs one, and 0.005 s
    // is 0.3 and so runs none.
    runFrames(static_cast<int64_t>(std::llround(seconds * 60)));
    return "";
}

std::string Simulator::cmdClock(const ScriptLine& line) {
    int64_t epoch = 0;
    if (!ScriptLine::toInteger(line.argument(0), epoch) || epoch < 0)
        return "bad number " + quoted(line.argument(0)) + " (seconds since the epoch, 0 or more)";
    // The time already made up by frames is taken off, so that updateClock lands on the wanted
    // second. After 120 frames, "clock 1000" sets the base to 998, and 998 + 2 is 1000.
    _baseSeconds = static_cast<double>(epoch) - static_cast<double>(_frames) / 60;
    updateClock();
    return "";
}

std::string Simulator::cmdSleep(const ScriptLine& line) {
    double seconds = 0;
    if (!ScriptLine::toNumber(line.argument(0), seconds) || seconds < 0)
        return "bad number " + quoted(line.argument(0)) + " (seconds, 0 or more)";
    // Only the base moves, so the epoch time jumps while the engine gets no frame and animations
    // stay where they were.
    _baseSeconds += seconds;
    updateClock();
    return "";
}

// Also called directly with a ready request. The background is looked at after the launch, because
// a new process starts in the foreground; only an app that was already running can be refused
// here.
std::string Simulator::warp(const authoring::WarpRequest& request) {
    if (state() == AppState::NOT_RUNNING || state() == AppState::ENDED) {
        if (std::string error = launch(); !error.empty()) return error;
    }
    if (_background) return "the app is in the background (foreground first) for warp";
    authoring::WarpPlan plan;
    if (std::string error = authoring::warp(request, &plan); !error.empty()) return error;
    print(authoring::describeWarp(plan));
    // One frame lets the engine work on the warp before the next command looks at the scene.
    runFrames(1);
    return "";
}

std::string Simulator::cmdWarp(const ScriptLine& line) {
    authoring::WarpRequest request;
    // Joined with a colon, chapter 3 and row 12 become "3:12", the form the shared parser reads.
    // Its own message is dropped for one that shows the two words as typed.
    if (!authoring::parseWarpTarget(line.argument(0) + ":" + line.argument(1), request).empty())
        return "bad chapter and row " + quoted(line.argument(0)) + " " + quoted(line.argument(1)) +
               " (whole numbers, 0 or more)";
    if (line.argumentCount() == 3) {
        if (std::string error = authoring::parseWarpRoute(line.argument(2), request); !error.empty())
            return error;
    }
    return warp(request);
}

std::string Simulator::cmdReload(const ScriptLine&) {
    if (std::string error = requireForeground("reload"); !error.empty()) return error;
    // The fresh process would forget the touch, and the script's later release would then find
    // nothing to release.
    if (_touchDown) return "a touch is down (release it first)";
    // Emptied before the restart, so that the report below covers this reload and its one frame
    // only.
    _reloadErrors.clear();
    // The wipe and the launch are handed over as functions, because the restart has work of its
    // own around them, such as returning to the screen that was showing.
    std::string error = authoring::restartInPlace([this] { freshProcess(); }, [this] { return launch(); });
    if (!error.empty()) return error;
    // The screen reads content as it comes up, so this frame has to run before the errors are
    // counted. Errors found are printed but do not fail the command.
    runFrames(1);
    // What the pack as it is now gets wrong, as far as the reload and its screen read it.
    print("reload: " + (_reloadErrors.empty() ? std::string("no content errors")
                                              : std::to_string(_reloadErrors.size()) + " content error" +
                                                    (_reloadErrors.size() == 1 ? "" : "s")));
    for (const std::string& line : _reloadErrors)
        print("  " + line);
    return "";
}

std::string Simulator::cmdBackground(const ScriptLine&) {
    if (std::string error = requireApp("background"); !error.empty()) return error;
    if (_background) return "the app is already in the background";
    // Touches and reload are refused from now on, but frames and wait do not look at this flag and
    // go on running the engine.
    _background = true;
    Application::getInstance()->applicationDidEnterBackground();
    return "";
}

std::string Simulator::cmdForeground(const ScriptLine&) {
    if (std::string error = requireApp("foreground"); !error.empty()) return error;
    if (!_background) return "the app is not in the background";
    _background = false;
    Application::getInstance()->applicationWillEnterForeground();
    return "";
}

std::string Simulator::cmdKill(const ScriptLine&) {
    // An app that has ended by itself can still be killed, since only the launch counts here.
    if (!_launched) return "no app is running";
    kill();
    return "";
}

std::string Simulator::cmdHost(const ScriptLine& line) {
    // The background is allowed, because host events such as a video's end can arrive while the
    // app is not in front.
    if (std::string error = requireApp("host"); !error.empty()) return error;
    std::vector<std::string> args;
    // Starts at 1 because argument 0 is the event: "host review-answer 2" delivers "review-answer"
    // with the one argument "2".
    for (size_t i = 1; i < line.argumentCount(); ++i)
        args.push_back(line.text(i));
    return SimHost::deliver(line.argument(0), args);
}

std::string Simulator::cmdHostState(const ScriptLine&) {
    if (!SimHost::available()) return "not available: this build has no desktop host (host/)";
    for (const std::string& line : SimHost::state())
        print(line);
    return "";
}

std::string Simulator::cmdExpectHost(const ScriptLine& line) {
    if (!SimHost::available()) return "not available: this build has no desktop host (host/)";
    // The rest of the line is one text, so words with blanks between them need no quotes.
    const std::string text = line.rest();
    const std::vector<std::string> state = SimHost::state();
    if (contains(state, text)) return "";
    return "no line of the host state contains " + quoted(text) + " (" + std::to_string(state.size()) +
           " lines)";
}

std::string Simulator::cmdExpectNoHost(const ScriptLine& line) {
    if (!SimHost::available()) return "not available: this build has no desktop host (host/)";
    const std::string text = line.rest();
    // Searches by itself instead of using contains, so that the message can show the line that
    // should not be there.
    for (const std::string& entry : SimHost::state())
        if (entry.find(text) != std::string::npos)
            return "a line of the host state contains " + quoted(text) + ": " + entry;
    return "";
}

// [SECTION] commands: touches ---------------------------------------------------------------

std::string Simulator::touchPoint(const ScriptLine& line, float& x, float& y) const {
    double values[2] = {0, 0};
    for (size_t i = 0; i < 2; ++i) {
        if (!ScriptLine::toNumber(line.argument(i), values[i]))
            return "bad number " + quoted(line.argument(i)) + " (design points)";
    }
    // The edges belong to the screen: (0, 0) and (640, 1136) are accepted, 640.5 is not.
    if (values[0] < 0 || values[0] > kDesignWidth || values[1] < 0 || values[1] > kDesignHeight)
        return "(" + line.argument(0) + ", " + line.argument(1) + ") is off the 640 × 1136 screen";
    x = static_cast<float>(values[0]);
    y = static_cast<float>(values[1]);
    return "";
}

std::string Simulator::cmdTap(const ScriptLine& line) {
    if (std::string error = requireForeground("tap"); !error.empty()) return error;
    float x = 0, y = 0;
    if (std::string error = touchPoint(line, x, y); !error.empty()) return error;
    // The script has a single finger, touch 0; a tap while it is down would begin the same touch
    // twice.
    if (_touchDown) return "a touch is already down (release it first)";
    auto* dispatcher = Director::getInstance()->getEventDispatcher();
    // Both ends of the touch arrive before the frame runs, so the app sees no time pass between
    // them. A long press needs press, frames and release.
    dispatcher->handleTouchBegan(0, Vec2(x, y));
    dispatcher->handleTouchEnded(0, Vec2(x, y));
    runFrames(1);
    return "";
}

std::string Simulator::cmdPress(const ScriptLine& line) {
    if (std::string error = requireForeground("press"); !error.empty()) return error;
    float x = 0, y = 0;
    if (std::string error = touchPoint(line, x, y); !error.empty()) return error;
    if (_touchDown) return "a touch is already down (release it first)";
    // Remembered so that move and release can insist on a press, and tap, tap-node and reload can
    // refuse while the finger is down. No frame runs here, so the effect shows with the next
    // frames command.
    _touchDown = true;
    Director::getInstance()->getEventDispatcher()->handleTouchBegan(0, Vec2(x, y));
    return "";
}

std::string Simulator::cmdMove(const ScriptLine& line) {
    if (std::string error = requireForeground("move"); !error.empty()) return error;
    float x = 0, y = 0;
    if (std::string error = touchPoint(line, x, y); !error.empty()) return error;
    if (!_touchDown) return "no touch is down (press first)";
    Director::getInstance()->getEventDispatcher()->handleTouchMoved(0, Vec2(x, y));
    return "";
}

std::string Simulator::cmdRelease(const ScriptLine& line) {
    if (std::string error = requireForeground("release"); !error.empty()) return error;
    float x = 0, y = 0;
    if (std::string error = touchPoint(line, x, y); !error.empty()) return error;
    if (!_touchDown) return "no touch is down (press first)";
    _touchDown = false;
    Director::getInstance()->getEventDispatcher()->handleTouchEnded(0, Vec2(x, y));
    return "";
}

// Turns a path into a node for the commands that need one. The search starts at the incoming scene
// during a transition, and the message names the step where the path broke off.
std::string Simulator::nodeAt(const std::string& path, Node*& node) const {
    Scene* root = scene();
    if (root == nullptr) return "there is no running scene";
    std::string failed;
    node = NodePath::find(root, path, &failed);
    if (node == nullptr) return "no node at " + quoted(path) + " (nothing matches " + quoted(failed) + ")";
    return "";
}

std::string Simulator::cmdTapNode(const ScriptLine& line) {
    if (std::string error = requireForeground("tap-node"); !error.empty()) return error;
    if (_touchDown) return "a touch is already down (release it first)";
    Node* node = nullptr;
    if (std::string error = nodeAt(line.text(0), node); !error.empty()) return error;
    const Size& size = node->getContentSize();
    // The centre is taken in the node's own space and then converted, so the positions and scales
    // of its parents count. A node of 100 by 40 gives (50, 20) before the conversion.
    const Vec2 p = node->convertToWorldSpace(Vec2(size.width / 2, size.height / 2));
    if (p.x < 0 || p.x > kDesignWidth || p.y < 0 || p.y > kDesignHeight)
        return "the centre of " + quoted(line.text(0)) + " (" + std::to_string(p.x) + ", " +
               std::to_string(p.y) + ") is off the screen";
    auto* dispatcher = Director::getInstance()->getEventDispatcher();
    // The touch is sent to the point, not to the node: whatever the dispatcher finds there gets
    // it, which may be something lying over the node.
    dispatcher->handleTouchBegan(0, p);
    dispatcher->handleTouchEnded(0, p);
    runFrames(1);
    return "";
}

// [SECTION] commands: output ----------------------------------------------------------------

std::string Simulator::cmdTree(const ScriptLine& line) {
    Node* node = scene();
    if (line.argumentCount() == 1) {
        if (std::string error = nodeAt(line.text(0), node); !error.empty()) return error;
    } else if (node == nullptr) {
        print("(no running scene)");
        return "";
    }
    std::vector<std::string> lines;
    NodePath::tree(node, lines);
    for (const std::string& text : lines)
        print(text);
    return "";
}

std::string Simulator::cmdSave(const ScriptLine&) {
    for (const StoreEntry& entry : UserDefault::getInstance()->entries())
        print(entry.line());
    return "";
}

std::string Simulator::cmdCalls(const ScriptLine&) {
    // Draining takes the calls out, so the next calls or expect-call sees only later ones.
    for (const std::string& call : CallLog::drain())
        print(call);
    return "";
}

std::string Simulator::cmdLog(const ScriptLine&) {
    std::vector<std::string> lines;
    // Swapped out before printing, which empties the log in one step and starts the span that
    // expect-log and expect-no-log look at.
    lines.swap(_log);
    for (const std::string& text : lines)
        print(text);
    return "";
}

std::string Simulator::cmdScreenshot(const ScriptLine& line) {
    std::string path = line.text(0);
    if (path.empty()) return "no file name";
    // Only a relative name goes below the screenshot folder: with the folder "shots", "a.png"
    // becomes "shots/a.png", while "/tmp/a.png" stays as it is.
    if (path.front() != '/' && !_options.screenshotDir.empty()) path = _options.screenshotDir + "/" + path;
    if (scene() == nullptr) return "there is no running scene to draw";
    return SimScreenshot::save(path);
}

std::string Simulator::cmdLive(const ScriptLine&) {
    print(std::to_string(Ref::liveCount()));
    return "";
}

std::string Simulator::cmdEcho(const ScriptLine& line) {
    print(line.rest());
    // At once: a process watching the output may be waiting for this marker.
    _out.flush();
    return "";
}

// [SECTION] commands: checks ----------------------------------------------------------------

std::string Simulator::cmdExpectScene(const ScriptLine& line) {
    // Looks at the scene and its direct children and no deeper, because a screen is often a layer
    // put into a plain scene.
    const std::string wanted = line.text(0);
    Scene* root = scene();
    if (root == nullptr) return "expected " + wanted + ", but there is no running scene";
    if (NodePath::className(root) == wanted) return "";
    std::string inside;
    for (Node* child : NodePath::drawOrder(root)) {
        const std::string cls = NodePath::className(child);
        if (cls == wanted) return "";
        // Gathers the classes seen on the way, so that a failure tells which screen is showing
        // instead.
        inside += inside.empty() ? cls : ", " + cls;
    }
    return "expected " + wanted + ", but the running scene is " + NodePath::className(root) +
           (inside.empty() ? std::string() : " holding " + inside);
}

std::string Simulator::cmdExpectNode(const ScriptLine& line) {
    Node* node = nullptr;
    if (std::string error = nodeAt(line.text(0), node); !error.empty()) return error;
    for (size_t i = 1; i < line.argumentCount(); ++i) {
        const std::string& word = line.argument(i);
        // Split at the first "=", so a value may hold more of them: "text=a=b" checks the field
        // text for "a=b". A word that starts with "=" names no field and is refused.
        const size_t eq = word.find('=');
        if (eq == std::string::npos || eq == 0)
            return "bad check " + quoted(word) + " (FIELD=VALUE, as tree prints it)";
        const std::string key = word.substr(0, eq);
        const std::string wanted = word.substr(eq + 1);
        std::string actual;
        if (!NodePath::field(node, key, actual))
            return quoted(line.text(0)) + " (" + NodePath::displayClass(node) + ") has no field " +
                   quoted(key);
        // A class check matches the game class or the engine class alone too.
        if (key == "class" &&
            (wanted == NodePath::className(node) || actual.find("(" + wanted + ")") != std::string::npos))
            continue;
        if (actual != wanted)
            return quoted(line.text(0)) + " has " + key + "=" + actual + ", expected " + key + "=" + wanted;
    }
    return "";
}

std::string Simulator::cmdExpectNoNode(const ScriptLine& line) {
    Scene* root = scene();
    // Without a scene there can be no such node, so the check passes, unlike expect-node, which
    // fails then.
    if (root == nullptr) return "";
    if (Node* node = NodePath::find(root, line.text(0)))
        return "there is a node at " + quoted(line.text(0)) + ": " + NodePath::describe(node);
    return "";
}

std::string Simulator::cmdExpectSave(const ScriptLine& line) {
    const std::string key = line.text(0);
    for (const StoreEntry& entry : UserDefault::getInstance()->entries()) {
        if (entry.key != key) continue;
        // With the key alone, being stored is enough, whatever the value.
        if (line.argumentCount() == 1) return "";
        const std::string wanted = line.restAfter(1);
        const std::string stored = entry.line();
        // line() is "KEY TYPE VALUE"; compare the VALUE part.
        const std::string value =
            stored.substr(key.size() + 1 + std::string(StoreEntry::typeName(entry.type)).size() + 1);
        if (value == wanted) return "";
        return "expected " + key + " " + wanted + ", stored " + stored;
    }
    return key + " is not stored";
}

std::string Simulator::cmdExpectNoSave(const ScriptLine& line) {
    const std::string key = line.text(0);
    // The type and value of a key that should be absent go into the message, as they often tell
    // who wrote it.
    for (const StoreEntry& entry : UserDefault::getInstance()->entries())
        if (entry.key == key) return "expected no " + key + ", stored " + entry.line();
    return "";
}

std::string Simulator::cmdExpectLog(const ScriptLine& line) {
    const std::string text = line.rest();
    // Reading does not empty the log, so several checks can look at the same lines until the log
    // command takes them. Lines logged during a teardown are missing, as the sink is muted then.
    if (contains(_log, text)) return "";
    return "no log line since the last log contains " + quoted(text) + " (" + std::to_string(_log.size()) +
           " lines to look at)";
}

std::string Simulator::cmdExpectNoLog(const ScriptLine& line) {
    const std::string text = line.rest();
    for (const std::string& entry : _log)
        if (entry.find(text) != std::string::npos)
            return "a log line contains " + quoted(text) + ": " + entry;
    return "";
}

std::string Simulator::cmdExpectCall(const ScriptLine& line) {
    const std::string text = line.rest();
    // Peeks where calls drains, so a check leaves the calls in place for the checks after it.
    if (contains(CallLog::peek(), text)) return "";
    return "no call since the last calls contains " + quoted(text) + " (" +
           std::to_string(CallLog::peek().size()) + " calls to look at)";
}

std::string Simulator::cmdExpectNoCall(const ScriptLine& line) {
    const std::string text = line.rest();
    // Covers the calls since the last drain; a script that cares only about a later step runs
    // calls before that step.
    for (const std::string& call : CallLog::peek())
        if (call.find(text) != std::string::npos) return "a call contains " + quoted(text) + ": " + call;
    return "";
}

} // namespace ht::sim
