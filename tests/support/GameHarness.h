#pragma once
// Runs the game headless inside a test: a content pack as the asset root, a fresh store, the
// epoch clock at a fixed time, a seeded random source, the silent audio backend and a
// 640 × 1136 view. Every harness starts from a fresh "process" (ht::ProcessReset::runAll()) and
// leaves one behind, so the game's singletons never leak from one test into the next.
//
//   TEST(Title, StartButtonGoesHome) {
//       GameHarness game;              // demo pack, in-memory store
//       game.launch();                 // start hook + launch sequence
//       game.runSeconds(3);
//       game.tapNode("100/2");
//       game.runSeconds(2.5);
//       EXPECT_EQ(game.savedInt("A65SX003"), 2);
//   }
//
// One frame is: Director::mainLoop(1/60 s), AudioEngine::update(1/60 s), then the clock moves
// on by 1/60 s. Coordinates are design points (origin bottom-left). Log lines are captured (and
// kept off stderr) while the harness lives: see log().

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
#include "engine/jni/JniHelper.h"
#include "engine/resource/FileUtils.h"
#include "engine/resource/SpriteFrameCache.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "engine/storage/UserDefault.h"
#include "game/app/StartHook.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

#ifndef HONEYTALE_BINARY_DIR
#define HONEYTALE_BINARY_DIR "."
#endif
#ifndef HONEYTALE_FIXTURES
#define HONEYTALE_FIXTURES "tests/fixtures"
#endif

struct GameHarnessOptions {
    /// The asset root; empty means the built demo pack (GameHarness::demoContentDir()).
    std::string contentDir{};
    /// Keep the store in a temporary file (removed by the harness) instead of in memory. Either
    /// kind survives kill(); only a file store survives a second harness on the same path.
    bool fileStore = false;
    /// A store file of your own (kept); overrides fileStore.
    std::string storePath{};
    /// Epoch second the clock starts at (2026-01-01 00:00:00 UTC by default).
    int64_t epoch = 1767225600;
    /// Seed of the random source.
    uint64_t seed = 1;
    /// Also copy captured log lines to stderr (for debugging a test).
    bool echoLog = false;
    /// Capture log lines for log() and logContains(). Off, with echoLog off, a line goes nowhere
    /// and is not even formatted (a fuzz target that never reads them).
    bool captureLog = true;
};

class GameHarness {
  public:
    static constexpr float kFrameSeconds = 1.0f / 60;
    static constexpr float kDesignWidth = 640;
    static constexpr float kDesignHeight = 1136;

    /// The demo pack built by the content target.
    static std::string demoContentDir() { return std::string(HONEYTALE_BINARY_DIR) + "/content/demo"; }
    /// A folder of hand-made test assets, e.g. fixtureDir("game/data/missing").
    static std::string fixtureDir(const std::string& relative) {
        return std::string(HONEYTALE_FIXTURES) + "/" + relative;
    }
    /// True when the demo pack has been built (its game list exists).
    static bool demoContentAvailable() {
        return ::access((demoContentDir() + "/lists/db_game_parameter.plist").c_str(), R_OK) == 0;
    }

    explicit GameHarness(GameHarnessOptions options = {}) : _options(std::move(options)) {
        _echoBefore = ht::Log::isEchoToStderr();
        if (_options.captureLog) _log = std::make_unique<ht::LogCapture>(!_options.echoLog);
        else ht::Log::setEchoToStderr(_options.echoLog);
        freshProcess();
        _clock = std::make_unique<ht::ManualClock>(_options.epoch);
        _baseSeconds = static_cast<double>(_options.epoch);
        ht::Random::seed(_options.seed);

        if (!_options.storePath.empty()) {
            _storePath = _options.storePath;
        } else if (_options.fileStore) {
            char pattern[] = "/tmp/honeytale-test-XXXXXX";
            int fd = ::mkstemp(pattern);
            if (fd >= 0) ::close(fd);
            _storePath = pattern;
            ::unlink(pattern); // the store creates its own file there
            _ownsStoreFile = true;
        } else {
            _storePath = ht::UserDefault::kInMemory;
        }
        ht::UserDefault::setStorePath(_storePath);

        ht::FileUtils::getInstance()->setAssetRoot(_options.contentDir.empty() ? demoContentDir()
                                                                               : _options.contentDir);
        ht::AudioEngine::setBackendKind(ht::AudioEngine::BackendKind::SILENT);
        ht::AudioEngine::reset();
        makeView();
    }

    ~GameHarness() {
        freshProcess();
        ht::UserDefault::getInstance()->close();
        ht::UserDefault::setStorePath(ht::UserDefault::kInMemory);
        if (_ownsStoreFile) removeStoreFiles();
        _clock.reset();
        ht::Random::setSource(nullptr);
        _log.reset();
        ht::Log::setEchoToStderr(_echoBefore);
    }

    GameHarness(const GameHarness&) = delete;
    GameHarness& operator=(const GameHarness&) = delete;

    // --- process ----------------------------------------------------------------------------
    /// Starts the app as the phone does: the start hook, then the launch sequence. Runs no frame.
    bool launch() {
        honeytaleMain(nullptr);
        ht::Application* app = ht::Application::getInstance();
        if (app == nullptr) return false;
        app->initGLContextAttrs();
        return app->applicationDidFinishLaunching();
    }
    /// Ends the "process" abruptly: no callbacks, every singleton forgotten, engine state dropped;
    /// the store keeps its values. launch() again for the next process.
    void kill() {
        freshProcess();
        // A file store is reopened from disk by the next process; the in-memory one stays open so
        // its values live on.
        if (_storePath != ht::UserDefault::kInMemory) ht::UserDefault::getInstance()->close();
        makeView();
    }
    /// kill(), then launch().
    bool relaunch() {
        kill();
        return launch();
    }
    /// The lifecycle callbacks.
    void background() {
        if (auto* app = ht::Application::getInstance()) app->applicationDidEnterBackground();
    }
    void foreground() {
        if (auto* app = ht::Application::getInstance()) app->applicationWillEnterForeground();
    }

    // --- time -------------------------------------------------------------------------------
    /// Runs n frames of 1/60 s, moving the clock with them.
    void runFrames(int n) {
        auto* director = ht::Director::getInstance();
        for (int i = 0; i < n; ++i) {
            director->mainLoop(kFrameSeconds);
            ht::AudioEngine::update(kFrameSeconds);
            // Whole seconds stay exact however many frames run: the clock is set from a frame
            // count, not summed from 1/60 s steps.
            ++_frames;
            _clock->set(_baseSeconds + static_cast<double>(_frames) / 60);
        }
    }
    /// Runs frames for s seconds (rounded to whole frames).
    void runSeconds(double seconds) { runFrames(static_cast<int>(seconds * 60 + 0.5)); }
    /// Moves the epoch clock without running frames (time spent in the background), s.
    void sleep(double seconds) {
        _baseSeconds += seconds;
        _clock->set(_baseSeconds + static_cast<double>(_frames) / 60);
    }
    /// Now, in whole epoch seconds.
    int64_t now() const { return _clock->now(); }
    /// Puts the clock at an epoch second (the frames already run no longer count).
    void setNow(int64_t epochSecond) {
        _baseSeconds = static_cast<double>(epochSecond);
        _frames = 0;
        _clock->set(_baseSeconds);
    }

    // --- touches ----------------------------------------------------------------------------
    void press(float x, float y, int id = 0) { dispatcher()->handleTouchBegan(id, ht::Vec2(x, y)); }
    void move(float x, float y, int id = 0) { dispatcher()->handleTouchMoved(id, ht::Vec2(x, y)); }
    void release(float x, float y, int id = 0) { dispatcher()->handleTouchEnded(id, ht::Vec2(x, y)); }
    /// press and release at one point, then one frame.
    void tap(float x, float y) {
        press(x, y);
        release(x, y);
        runFrames(1);
    }
    /// Taps the world centre of the node at a tag path; false when there is no such node.
    bool tapNode(const std::string& path) {
        ht::Node* node = findNode(path);
        if (node == nullptr) return false;
        ht::Vec2 p = worldCentre(node);
        tap(p.x, p.y);
        return true;
    }
    /// The centre of a node's content in world (design) points.
    static ht::Vec2 worldCentre(const ht::Node* node) {
        const ht::Size& s = node->getContentSize();
        return node->convertToWorldSpace(ht::Vec2(s.width / 2, s.height / 2));
    }

    // --- scene --------------------------------------------------------------------------------
    /// The running scene; while a transition runs, the scene coming in.
    ht::Scene* scene() const {
        ht::Scene* running = ht::Director::getInstance()->getRunningScene();
        if (auto* transition = dynamic_cast<ht::TransitionScene*>(running)) return transition->getInScene();
        return running;
    }
    /// The first direct child of class T of `parent`, or null (also when `parent` is null).
    template <typename T> static T* childOfClass(ht::Node* parent) {
        if (parent == nullptr) return nullptr;
        for (ht::Node* child : parent->getChildren()) {
            if (auto* found = dynamic_cast<T*>(child)) return found;
        }
        return nullptr;
    }
    /// The layer of class T that the running scene holds (a scene class's own layer), or null.
    template <typename T> T* sceneLayer() const { return childOfClass<T>(scene()); }
    /// True while a scene transition runs.
    bool inTransition() const { return ht::Director::getInstance()->isInTransition(); }
    /// Runs a scene as the first scene (tests of a single scene or layer) and one frame.
    void runScene(ht::Scene* scene) {
        ht::Director::getInstance()->runWithScene(scene);
        runFrames(1);
    }
    /// The node at a tag path from the running scene ("1004/3": child 1004, its child 3); null
    /// when any step is missing. "" is the scene itself.
    ht::Node* findNode(const std::string& path) const { return findNode(scene(), path); }
    static ht::Node* findNode(ht::Node* from, const std::string& path) {
        ht::Node* node = from;
        size_t pos = 0;
        while (node != nullptr && pos < path.size()) {
            size_t slash = path.find('/', pos);
            if (slash == std::string::npos) slash = path.size();
            const std::string step = path.substr(pos, slash - pos);
            pos = slash + 1;
            if (step.empty()) continue;
            char* end = nullptr;
            long tag = std::strtol(step.c_str(), &end, 10);
            if (end == nullptr || *end != '\0') return nullptr;
            node = node->getChildByTag(static_cast<int>(tag));
        }
        return node;
    }

    // --- store --------------------------------------------------------------------------------
    static bool hasSaved(const std::string& key) {
        return ht::UserDefault::getInstance()->hasKey(key.c_str());
    }
    static int savedInt(const std::string& key) {
        return ht::UserDefault::getInstance()->getIntegerForKey(key.c_str());
    }
    static double savedDouble(const std::string& key) {
        return ht::UserDefault::getInstance()->getDoubleForKey(key.c_str());
    }
    static bool savedBool(const std::string& key) {
        return ht::UserDefault::getInstance()->getBoolForKey(key.c_str());
    }
    static std::string savedString(const std::string& key) {
        return ht::UserDefault::getInstance()->getStringForKey(key.c_str());
    }
    /// Every stored key, sorted, as "KEY TYPE VALUE" lines.
    static std::vector<std::string> saveLines() {
        std::vector<std::string> lines;
        for (const auto& entry : ht::UserDefault::getInstance()->entries())
            lines.push_back(entry.line());
        return lines;
    }
    /// The store path in use (":memory:" for the in-memory store).
    const std::string& storePath() const { return _storePath; }

    // --- outgoing calls -----------------------------------------------------------------------
    /// The platform calls ("java …", "ad …", "audio …") since the last calls(); empties the record.
    static std::vector<std::string> calls() { return ht::CallLog::drain(); }
    /// Number of calls recorded since the last calls() that contain the text.
    static int countCalls(const std::string& text) {
        int n = 0;
        for (const std::string& line : ht::CallLog::peek())
            n += line.find(text) != std::string::npos;
        return n;
    }
    /// Engine objects alive now (leak checks across scene changes).
    static int64_t liveRefs() { return ht::Ref::liveCount(); }

    // --- log ----------------------------------------------------------------------------------
    /// The log lines captured since the harness started (or the last clearLog()); needs captureLog.
    const ht::LogCapture& log() const { return *_log; }
    bool logContains(const std::string& text) const { return _log && _log->contains(text); }
    void clearLog() {
        if (_log) _log->clear();
    }

  private:
    static ht::EventDispatcher* dispatcher() { return ht::Director::getInstance()->getEventDispatcher(); }

    /// What a new process would see: the game's singletons gone, the engine emptied.
    static void freshProcess() {
        ht::ProcessReset::runAll();
        ht::Director::getInstance()->reset();
        ht::SpriteFrameCache::getInstance()->removeAll();
        ht::AudioEngine::reset();
        ht::JniHelper::reset();
        ht::CallLog::clear();
        ht::AutoreleasePool::getInstance()->clear();
    }

    static void makeView() {
        auto* director = ht::Director::getInstance();
        ht::GLView* view = ht::GLView::create("honeytale-test");
        view->setDesignResolutionSize(kDesignWidth, kDesignHeight, ht::ResolutionPolicy::SHOW_ALL);
        director->setOpenGLView(view);
    }

    void removeStoreFiles() {
        for (const char* suffix : {"", "-wal", "-shm", "-journal"})
            ::unlink((_storePath + suffix).c_str());
    }

    GameHarnessOptions _options;
    std::unique_ptr<ht::LogCapture> _log;
    bool _echoBefore = true;
    std::unique_ptr<ht::ManualClock> _clock;
    double _baseSeconds = 0; // the epoch plus every sleep()
    int64_t _frames = 0;     // frames run by this harness
    std::string _storePath;
    bool _ownsStoreFile = false;
};
