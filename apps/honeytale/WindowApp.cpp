// [SECTION] start-up      SDL, the window, content, store, the launch as the phone does it
// [SECTION] frames        the loop, drawing, captures
// [SECTION] events        input, window changes, the lifecycle
// [SECTION] ending

#include "WindowApp.h"

#include "ContentLocator.h"
#include "GameRestart.h"
#include "ScenePictures.h"
#include "SessionRecorder.h"
#include "StopSignals.h"
#include "TempFolder.h"
#include "Warp.h"

#include "engine/audio/AudioEngine.h"
#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/director/Application.h"
#include "engine/director/Director.h"
#include "engine/director/GLView.h"
#include "engine/jni/CallLog.h"
#include "engine/render/SdlRenderer.h"
#include "engine/resource/FileUtils.h"
#include "engine/resource/Texture2D.h"
#include "engine/scene/Scene.h"
#include "engine/storage/UserDefault.h"
#include "game/app/StartHook.h"
#include "host/DesktopHost.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <sys/stat.h>

#ifndef HONEYTALE_DEMO_PACK
#define HONEYTALE_DEMO_PACK "content/demo"
#endif

namespace ht::window {

namespace {

constexpr float kDesignWidth = 640;
constexpr float kDesignHeight = 1136;
// Seconds before the next step is due below which no more picture is decoded ahead.
constexpr double kDecodeMargin = 0.002;

// stat follows symbolic links, so a link to a folder counts; a path that cannot be read gives
// false.
bool isDirectory(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// As near the process's start as the program can note it: before main, once the libraries are in.
const std::chrono::steady_clock::time_point g_processStart = std::chrono::steady_clock::now();

double secondsSinceStart() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - g_processStart).count();
}

// Flushed line by line, so messages appear at once even when the output goes to a pipe or a file.
void say(const std::string& line) {
    std::printf("honeytale: %s\n", line.c_str());
    std::fflush(stdout);
}

} // namespace

WindowApp::WindowApp(WindowOptions options) : _options(std::move(options)) {}

// After run this is a second shutdown, which finds the handles null and the flags cleared.
WindowApp::~WindowApp() {
    shutdown();
}

std::string WindowApp::defaultContentDir() {
    return ht::apps::ContentLocator::locate().dir;
}

// SDL creates the folder if needed and returns it with a trailing separator, so the file name is
// simply appended. On failure the result is empty, which start turns into an error message.
std::string WindowApp::defaultSavePath() {
    char* folder = SDL_GetPrefPath("Lumox", "Honeytale");
    if (!folder) return "";
    std::string path = std::string(folder) + "honeytale.db";
    SDL_free(folder);
    return path;
}

int WindowApp::run() {
    const std::string problem = start();
    if (!problem.empty()) {
        std::fprintf(stderr, "honeytale: %s\n", problem.c_str());
        shutdown();
        return 2;
    }
    loop();
    if (_frames > 1 && _frameSeconds > 0 && _renderer) {
        char line[160];
        std::snprintf(line, sizeof line, "%llu frames in %.1f s, %.1f a second; %llu of them shown",
                      static_cast<unsigned long long>(_frames), _frameSeconds,
                      static_cast<double>(_frames) / _frameSeconds,
                      static_cast<unsigned long long>(_renderer->getPresentedFrames()));
        say(line);
        std::snprintf(line, sizeof line, "pacing: longest frame %.1f ms, %llu steps run late",
                      _longestFrame * 1000, static_cast<unsigned long long>(_lateSteps));
        say(line);
        std::snprintf(line, sizeof line,
                      "pacing: %llu of %llu frames shown late (over %.0f ms after their first step was due), "
                      "the latest %.1f ms",
                      static_cast<unsigned long long>(_pacing.getLateFrames()),
                      static_cast<unsigned long long>(_pacing.getPresentedFrames()),
                      FramePacing::kLateAfter * 1000, _pacing.getWorstLateness() * 1000);
        say(line);
        say(memoryLine());
    }
    shutdown();
    return 0;
}

uint64_t WindowApp::getPresentedFrames() const {
    return _renderer ? _renderer->getPresentedFrames() : 0;
}

std::string WindowApp::memoryLine() const {
    // Where the pictures' memory is: pixels in the process and the renderer's textures.
    const TextureCache* cache = TextureCache::getInstance();
    char line[200];
    std::snprintf(line, sizeof line,
                  "memory: %zu pictures, %.1f MiB of their pixels in memory; %zu textures, %.1f MiB",
                  cache->size(), static_cast<double>(cache->getPixelBytes()) / (1024 * 1024),
                  _renderer ? _renderer->getCachedTextureCount() : 0,
                  _renderer ? static_cast<double>(_renderer->getCachedTextureBytes()) / (1024 * 1024) : 0.0);
    return line;
}

// [SECTION] start-up ------------------------------------------------------------------------

std::string WindowApp::start() {
    const std::string content = _options.contentDir.empty() ? defaultContentDir() : _options.contentDir;
    if (!isDirectory(content)) {
        if (_options.contentDir.empty())
            return "the demo content pack " + content +
                   " has not been built (build the target honeytale_demo_pack, or give --content DIR)";
        return "content folder " + content + " does not exist";
    }
    if (!isDirectory(content + "/lists"))
        return "content folder " + content + " has no lists/ folder (not a content pack)";
    if (_options.contentDir.empty())
        say("playing " + ht::apps::ContentLocator::describe(ht::apps::ContentLocator::locate()));

    // A finger is a touch of its own; SDL's mouse copies of it would count it twice.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0)
        return std::string("no display to open a window on (") + SDL_GetError() +
               "); tools/run.sh plays the opening headless and writes screenshots instead";
    _sdlStarted = true;
    // Without a display SDL falls back to drawing nowhere; that is no window for a player.
    const char* driver = SDL_GetCurrentVideoDriver();
    const char* asked = SDL_getenv("SDL_VIDEODRIVER");
    if (driver && (std::string(driver) == "offscreen" || std::string(driver) == "dummy") &&
        !(asked && *asked))
        return "no display to open a window on (SDL found only its \"" + std::string(driver) +
               "\" driver); tools/run.sh plays the opening headless and writes screenshots instead";

    int width = _options.width, height = _options.height;
    if (width <= 0 || height <= 0) {
        // The whole design on screen: 90% of the usable height at the design's aspect.
        SDL_Rect usable{0, 0, 1280, 800};
        SDL_GetDisplayUsableBounds(0, &usable);
        height = static_cast<int>(usable.h * 0.9f);
        width = static_cast<int>(static_cast<float>(height) * kDesignWidth / kDesignHeight);
        if (width > usable.w * 0.9f) {
            width = static_cast<int>(usable.w * 0.9f);
            height = static_cast<int>(static_cast<float>(width) * kDesignHeight / kDesignWidth);
        }
        width = std::max(width, 160);
        height = std::max(height, 284);
    }
    _window = SDL_CreateWindow("Honeytale", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                               SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!_window) return std::string("cannot open a window: ") + SDL_GetError();
    // On a 60 Hz screen the display's refresh paces the frames; on any other the loop's timer
    // does (vsync at 144 Hz would round each frame to whole refreshes).
    SDL_DisplayMode mode{};
    const int display = std::max(0, SDL_GetWindowDisplayIndex(_window));
    _pacedByVsync =
        SDL_GetCurrentDisplayMode(display, &mode) == 0 && mode.refresh_rate >= 59 && mode.refresh_rate <= 61;
    _sdlRenderer = SDL_CreateRenderer(_window, -1,
                                      SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE |
                                          (_pacedByVsync ? SDL_RENDERER_PRESENTVSYNC : 0));
    if (!_sdlRenderer)
        _sdlRenderer = SDL_CreateRenderer(_window, -1, SDL_RENDERER_SOFTWARE | SDL_RENDERER_TARGETTEXTURE);
    if (!_sdlRenderer) return std::string("cannot draw in the window: ") + SDL_GetError();
    _renderer = std::make_unique<SdlRenderer>(_sdlRenderer);
    SDL_RendererInfo info{};
    SDL_GetRendererInfo(_sdlRenderer, &info);

    // The phone's asset folder, store and sound.
    FileUtils::getInstance()->setAssetRoot(content);
    std::string save = _options.savePath;
    if (save.empty() && !_options.warp.empty()) {
        // A warp never touches a player's progress.
        _tempDir = authoring::makeTempFolder("honeytale-warp");
        if (_tempDir.empty()) return "no temporary folder for the warp's saved game; give --save FILE";
        save = _tempDir + "/save.db";
    }
    if (save.empty()) save = defaultSavePath();
    if (save.empty())
        return std::string("no folder for the saved game (") + SDL_GetError() + "); give --save FILE";
    UserDefault::setStorePath(save);
    AudioEngine::setBackendKind(AudioEngine::BackendKind::SDL_MIXER);
    Log::setEchoToStderr(_options.echoLog);
    say("content " + content + ", saved game " + save + ", drawing with " + (info.name ? info.name : "SDL") +
        (_renderer->isPremultiplied() ? "" : " (plain alpha blending)"));
#ifndef __EMSCRIPTEN__ // a page has no such keys, and F5 reloads it
    say("mouse or touch plays; F5 reads the pack again; the Home key is the phone's home key; closing the "
        "window ends the game");
#endif

    if (!_options.recordPath.empty()) {
        if (std::string problem = startRecording(content); !problem.empty()) return problem;
    } else if (_options.seedGiven) {
        Random::seed(_options.seed);
    }
    _errors = std::make_unique<ContentErrorPanel>();
    // In the log as well as over the game (the echo prints every log line already).
    if (!_options.echoLog) _errors->setListener([](const std::string& line) { say(line); });
    if (std::string problem = launchGame(); !problem.empty()) return problem;
    if (UserDefault::getInstance()->isInUseElsewhere()) {
        // As a browser's second tab: the player is told, in the window's title too.
        say("the game is already open in another window: this one plays without saving");
        SDL_SetWindowTitle(_window, "Honeytale (already open: playing without saving)");
    }
    if (!_options.warp.empty()) {
        authoring::WarpRequest request;
        authoring::parseWarpTarget(_options.warp, request);
        if (!_options.route.empty()) authoring::parseWarpRoute(_options.route, request);
        authoring::WarpPlan plan;
        if (std::string problem = authoring::warp(request, &plan); !problem.empty())
            return "--warp " + _options.warp + ": " + problem;
        say(authoring::describeWarp(plan));
        // Past the title: the scenes ahead draw the sheets.
        TextureCache::getInstance()->startHeldDecodes();
    }
    return "";
}

std::string WindowApp::launchGame() {
    // The launch as the phone's start-up does it: the host's Java side, the start hook, the
    // surface attributes, the view, then the launch sequence.
    DesktopHost::install();
    honeytaleMain(nullptr);
    Application* app = Application::getInstance();
    if (!app) return "the start hook made no application";
    app->initGLContextAttrs();
    int pw = 0, ph = 0;
    SDL_GetRendererOutputSize(_sdlRenderer, &pw, &ph);
    GLView* view =
        GLView::createWithRect("Honeytale", Rect(0, 0, static_cast<float>(pw), static_cast<float>(ph)));
    view->setDesignResolutionSize(kDesignWidth, kDesignHeight, ResolutionPolicy::SHOW_ALL);
    Director* director = Director::getInstance();
    director->setOpenGLView(view);
    // Drawn once after the frame's logic steps (see frame()).
    _loop.attach(director);
    _overlay = std::make_unique<HostOverlay>();
    _errors->setNext(_overlay.get());
    _input.setInterceptor(_errors.get());
    updateSizes();
    _launched = true;
    // The sheets the game registers at launch wait, undecoded, for the player's first touch or
    // the first scene change: the title shows without them.
    TextureCache::getInstance()->setDecodeAheadHeld(true);
    if (!app->applicationDidFinishLaunching()) return "the game reported a failed launch";
    return "";
}

std::string WindowApp::reload() {
    if (!_launched || _closing) return "the game is not running";
    if (_session) return "not while recording a session (a recording plays one pack)";
    _input.cancelAll();
    _input.setInterceptor(nullptr);
    _errors->setNext(nullptr);
    _overlay.reset();
    Director::getInstance()->setDrawHook(nullptr);
    return authoring::restartInPlace([] { authoring::freshProcess([] { DesktopHost::reset(); }); },
                                     [this] {
                                         // What the old pack had wrong goes; the new one reports anew.
                                         _errors->clear();
                                         _launched = false;
                                         return launchGame();
                                     });
}

// [SECTION] frames --------------------------------------------------------------------------

void WindowApp::loop() {
    if (!_options.pacingLogPath.empty()) {
        // What the frame's drawing spent making textures of new pictures and text lines.
        const std::string problem =
            _pacing.openLog(_options.pacingLogPath, [this, uploads = uint64_t(0), seconds = 0.0]() mutable {
                if (!_renderer) return std::string();
                char text[64];
                std::snprintf(text, sizeof text, "uploads %llu %.2f ms",
                              static_cast<unsigned long long>(_renderer->getUploads() - uploads),
                              (_renderer->getUploadSeconds() - seconds) * 1000);
                uploads = _renderer->getUploads();
                seconds = _renderer->getUploadSeconds();
                return std::string(text);
            });
        say(problem.empty() ? "pacing log in " + _options.pacingLogPath : problem);
    }
    while (!_quit) {
        if (_minimised) {
            // Nothing shows: wait for the window to come back instead of spinning.
            SDL_Event event;
            if (SDL_WaitEventTimeout(&event, 100)) handleEvent(event);
        }
        if (!frame()) break;
        waitForNextStep();
    }
}

void WindowApp::waitForNextStep() {
    // Asleep until the next logic step is due or input comes (what input changes shows at that
    // step); a present paced by vsync has used the time up already.
    _pacing.begin(FramePacing::Phase::WAIT);
    const double left = _loop.untilNextStep();
    if (left > 0 && !_quit) {
        SDL_Event event;
        if (SDL_WaitEventTimeout(&event, static_cast<int>(std::ceil(left * 1000))) && !_quit)
            handleEvent(event);
    }
    _pacing.endFrame();
}

bool WindowApp::frame() {
    Director* director = Director::getInstance();
    if (const int signal = StopSignals::requested(); signal != 0 && !_closing) {
        say(std::string("ending on ") + StopSignals::name(signal) + ", as on closing the window");
        closeWindow();
    }
    _pacing.begin(FramePacing::Phase::INPUT);
    SDL_Event event;
    while (SDL_PollEvent(&event))
        handleEvent(event);
    _pacing.begin(FramePacing::Phase::LOGIC);

    // The game's logic runs in fixed steps of the animation interval, as many as real time has
    // made due; the picture is drawn once after them, and shown only if it changed.
    // A session being recorded moves its clock on over a stall first (its steps follow).
    if (_session) _session->beforeSteps();
    const int steps = _loop.run(
        [this](float step) {
            _pacing.stepRun(_clock.getFirstDue());
            ++_frames;
            AudioEngine::update(step);
            if (_session) _session->stepped(step);
            _overlay->update(step, CallLog::drain());
            if (!_background) _playedSeconds += step;
        },
        [this](Scene* scene) { drawFrame(scene); });
    _frameSeconds = _clock.getSeconds();
    if (steps > 0) {
        // Pacing: the real time between frames that ran the game, and the steps run late (more
        // than one in a frame: the screen skipped a picture).
        if (_lastSteppedAt >= 0) _longestFrame = std::max(_longestFrame, _frameSeconds - _lastSteppedAt);
        _lastSteppedAt = _frameSeconds;
        if (steps > 1) _lateSteps += static_cast<uint64_t>(steps - 1);
    }
    if (_reloadReportDue && steps > 0) {
        _reloadReportDue = false;
        const size_t count = _errors->entries().size();
        say("read the pack again: " +
            (count == 0 ? std::string("no content errors")
                        : std::to_string(count) + " content error" + (count == 1 ? "" : "s")));
    }
    if (director->isEnded()) return false;

    if (!_options.capturePath.empty() && !_captured && _playedSeconds >= _options.captureAfter)
        _captureDue = true;
    if (_options.reloadAfter > 0 && !_reloaded && _playedSeconds >= _options.reloadAfter && !_closing) {
        _reloaded = true;
        reloadAndSay();
    }
    if (_options.quitAfter > 0 && _playedSeconds >= _options.quitAfter && !_closing) closeWindow();
    return !_quit;
}

void WindowApp::drawFrame(Scene* scene) {
    if (!_renderer || _minimised) {
        _pacing.drawn(false); // nothing to show the steps on
        return;
    }
    _pacing.begin(FramePacing::Phase::DRAW);
    // What a scene change leaves behind goes once the new scene is on screen.
    const bool sceneChanged = scene != _drawnScene;
    if (sceneChanged && _drawnScene != nullptr) TextureCache::getInstance()->startHeldDecodes();
    _drawnScene = scene;
    _renderer->beginFrame();
    _renderer->drawScene(scene);
    const bool drewScene = _renderer->getStats().polygons > 0;
    if (_overlay) _overlay->draw(*_renderer);
    if (_errors) _errors->draw(*_renderer);
    if (_captureDue && !_captured) {
        _captured = true;
        _captureDue = false;
        const std::string error = _renderer->readPixels().savePng(_options.capturePath);
        say(error.empty() ? "captured the window in " + _options.capturePath : error);
    }
    _pacing.begin(FramePacing::Phase::PRESENT);
    _renderer->endFrame();
    _pacing.drawn(_renderer->isFramePresented());
    // The steps the first picture's drawing took are not caught up in a jump: the game moves on
    // from the moment it is seen.
    if (_renderer->isFramePresented() && _pacing.getPresentedFrames() == 1) _clock.restartSteps();
    _pacing.begin(FramePacing::Phase::DRAW);
    if (sceneChanged) _renderer->releaseUnusedTextures();
    if (_renderer->isFramePresented() && !_firstShown) {
        _firstShown = true;
        char line[96];
        std::snprintf(line, sizeof line, "first frame shown %.0f ms after start", secondsSinceStart() * 1000);
        say(line);
    }
    if (_renderer->isFramePresented() && drewScene && !_firstSceneShown) {
        // The first screen's opening frames may show nothing of it (a splash fading in from 0).
        _firstSceneShown = true;
        char line[96];
        std::snprintf(line, sizeof line, "first frame with the scene drawn shown %.0f ms after start",
                      secondsSinceStart() * 1000);
        say(line);
    }
    if (_firstShown && !_firstSceneShown) {
        // Its pictures are decoded while the window waits for the next step, not in the frame
        // that first draws them.
        ScenePictures::decodeSoonShown(scene, [this] { return _loop.untilNextStep() > kDecodeMargin; });
    }
}

// [SECTION] events --------------------------------------------------------------------------

void WindowApp::handleEvent(const SDL_Event& event) {
    // The player acts: what may come next is decoded now, while the tap is still down.
    if (event.type == SDL_MOUSEBUTTONDOWN || event.type == SDL_FINGERDOWN || event.type == SDL_KEYDOWN)
        TextureCache::getInstance()->startHeldDecodes();
    if (_input.handleEvent(event)) return;
    switch (event.type) {
    case SDL_QUIT:
        closeWindow();
        break;
    case SDL_KEYDOWN:
        if (event.key.keysym.sym == SDLK_HOME && event.key.repeat == 0) {
            const std::string error = DesktopHost::homeKey();
            if (!error.empty()) say("home key: " + error);
        } else if (event.key.keysym.sym == SDLK_F5 && event.key.repeat == 0) {
            reloadAndSay();
        }
        break;
    case SDL_WINDOWEVENT:
        switch (event.window.event) {
        case SDL_WINDOWEVENT_SIZE_CHANGED:
        case SDL_WINDOWEVENT_RESIZED:
            updateSizes();
            if (_renderer) _renderer->redrawAll();
            break;
        case SDL_WINDOWEVENT_EXPOSED:
            // Uncovered: what the window showed may be gone.
            if (_renderer) _renderer->redrawAll();
            break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
            _focused = false;
            _input.cancelAll();
            break;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
            _focused = true;
            break;
        case SDL_WINDOWEVENT_MINIMIZED:
        case SDL_WINDOWEVENT_HIDDEN:
            _minimised = true;
            _input.cancelAll();
            break;
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_SHOWN:
        case SDL_WINDOWEVENT_MAXIMIZED:
            _minimised = false;
            break;
        case SDL_WINDOWEVENT_CLOSE:
            closeWindow();
            break;
        default:
            break;
        }
        followLifecycle();
        break;
    default:
        break;
    }
}

void WindowApp::reloadAndSay() {
    const std::string error = reload();
    if (!error.empty()) {
        say("reload: " + error);
        return;
    }
    // The screen is built in the next frame; what it finds wrong is counted after it.
    _reloadReportDue = true;
}

void WindowApp::followLifecycle() {
    Application* app = Application::getInstance();
    if (!app || !_launched || _closing) return;
    const bool background = _minimised || !_focused;
    if (background == _background) return;
    _background = background;
    if (_session) _session->lifecycle(background);
    if (background) {
        say("in the background");
        app->applicationDidEnterBackground();
    } else {
        say("back in the foreground");
        app->applicationWillEnterForeground();
    }
}

// The input needs both sizes to scale the mouse, while the view works in pixels alone. Before the
// window and renderer exist there is nothing to read.
void WindowApp::updateSizes() {
    if (!_window || !_sdlRenderer) return;
    int w = 0, h = 0, pw = 0, ph = 0;
    SDL_GetWindowSize(_window, &w, &h);
    SDL_GetRendererOutputSize(_sdlRenderer, &pw, &ph);
    _input.setWindowSize(w, h, pw, ph);
    if (GLView* view = Director::getInstance()->getOpenGLView())
        view->setFrameSize(static_cast<float>(pw), static_cast<float>(ph));
}

// [SECTION] ending --------------------------------------------------------------------------

void WindowApp::closeWindow() {
    if (_closing) return;
    _closing = true;
    _input.cancelAll();
    Application* app = Application::getInstance();
    if (!app || !_launched) {
        _quit = true;
        return;
    }
    // As the phone's activity goes: paused first, then finishing, which the game's native side
    // answers by ending the director; the loop stops once it has.
    if (!_background) {
        _background = true;
        if (_session) _session->lifecycle(true);
        app->applicationDidEnterBackground();
    }
    const std::string error = DesktopHost::appFinished();
    if (!error.empty()) {
        say("closing: " + error + "; ending the director directly");
        Director::getInstance()->end();
    }
}

void WindowApp::shutdown() {
    stopRecording();
    Director* director = Director::getInstance();
    if (_launched) {
        director->setDrawHook(nullptr);
        _input.setInterceptor(nullptr);
        _overlay.reset();
        if (_errors) _errors->setNext(nullptr);
        AudioEngine::end();
        UserDefault::getInstance()->close();
        _launched = false;
    }
    _overlay.reset();
    _renderer.reset();
    if (_sdlRenderer) SDL_DestroyRenderer(_sdlRenderer);
    _sdlRenderer = nullptr;
    if (_window) SDL_DestroyWindow(_window);
    _window = nullptr;
    if (_sdlStarted) SDL_Quit();
    _sdlStarted = false;
    _errors.reset();
    authoring::removeTempFolder(_tempDir);
    _tempDir.clear();
}

} // namespace ht::window
