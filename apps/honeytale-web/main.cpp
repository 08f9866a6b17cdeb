// honeytale-web: the game in a web browser. The window shell (apps/honeytale) with the browser
// driving the frames, the store in IndexedDB, and a small read-only hook for the page's tests.

#include "WebSave.h"
#include "WindowApp.h"
#include "WindowOptions.h"
#include "apps/honeytale-sim/NodePath.h"

#include "engine/base/Random.h"
#include "engine/director/Director.h"
#include "engine/director/GLView.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "engine/storage/UserDefault.h"
#include "host/DesktopHost.h"

#include <SDL.h>
#include <emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

using ht::web::WebSave;

ht::window::WindowApp* g_app = nullptr;

/// The last frames' lengths (the game's work in ms) and the time between them.
struct FrameStats {
    static constexpr size_t kKept = 600;
    std::vector<double> work, interval;
    double last = 0;
    uint64_t count = 0;
    double firstFrameAt = -1, firstTitleAt = -1; // ms since the page began to load

    void add(double start, double end) {
        if (work.size() == kKept) {
            work.erase(work.begin());
            interval.erase(interval.begin());
        }
        work.push_back(end - start);
        interval.push_back(last > 0 ? start - last : 0);
        last = start;
        ++count;
    }
};
FrameStats g_stats;

/// The running scene's class and its children's (the game's scenes are layers in a plain Scene).
std::vector<std::string> sceneClasses() {
    std::vector<std::string> classes;
    ht::Scene* scene = ht::Director::getInstance()->getRunningScene();
    if (!scene) return classes;
    classes.push_back(ht::sim::NodePath::className(scene));
    for (ht::Node* child : ht::sim::NodePath::drawOrder(scene))
        classes.push_back(ht::sim::NodePath::className(child));
    return classes;
}

/// The title's picture is up (the splash over it may still be fading out).
bool titleShows() {
    ht::Scene* scene = ht::Director::getInstance()->getRunningScene();
    ht::Node* title = scene ? ht::sim::NodePath::find(scene, "TopScene/1000") : nullptr;
    return title && title->isVisible();
}

std::string quoted(const std::string& text) {
    std::string out = "\"";
    for (char c : text) {
        if (c == '"' || c == '\\') out += '\\';
        if (static_cast<unsigned char>(c) < 0x20) {
            char code[8];
            std::snprintf(code, sizeof code, "\\u%04x", c);
            out += code;
            continue;
        }
        out += c;
    }
    return out + "\"";
}

// JavaScript: clang-format would take it for C++.
// clang-format off
EM_JS(void, ht_page_event, (const char* name, double at), {
    if (typeof HoneytalePage !== 'undefined') HoneytalePage.event(UTF8ToString(name), at);
});
// WebGL as SDL's renderer would ask for it, tried on a canvas of its own (a context once made on
// the game's canvas would stay bound to it).
EM_JS(int, ht_page_has_webgl, (), {
    try {
        var probe = document.createElement('canvas');
        return probe.getContext('webgl') || probe.getContext('experimental-webgl') ? 1 : 0;
    } catch (e) {
        return 0;
    }
});
// clang-format on

void runFrame() {
    // The last commit is still on its way to IndexedDB: nothing runs or shows before it is kept.
    if (WebSave::isBusy()) return;
    const double start = emscripten_get_now();
    // The logic steps due run; the canvas is drawn only when the picture changed (an animation
    // frame that changes nothing leaves the canvas as the browser shows it).
    const bool going = g_app->frame();
    const double end = emscripten_get_now();
    g_stats.add(start, end);
    if (g_stats.firstFrameAt < 0) {
        g_stats.firstFrameAt = end;
        ht_page_event("first-frame", end);
    }
    if (g_stats.firstTitleAt < 0 && titleShows()) {
        g_stats.firstTitleAt = end;
        ht_page_event("title", end);
    }
    WebSave::flush();
    if (!going) {
        emscripten_cancel_main_loop();
        ht_page_event("ended", end);
    }
}

/// A hidden page is the app in the background, at once: no frames run while it is hidden, so
/// the game must hear of it now, and what it stores then is synced now too.
EM_BOOL onVisibility(int, const EmscriptenVisibilityChangeEvent* event, void*) {
    if (!g_app) return EM_FALSE;
    SDL_Event window{};
    window.type = SDL_WINDOWEVENT;
    window.window.event = event->hidden ? SDL_WINDOWEVENT_HIDDEN : SDL_WINDOWEVENT_SHOWN;
    g_app->handleEvent(window);
    WebSave::flush();
    return EM_FALSE;
}

/// A page losing focus (a click in the address bar, another window) still shows and plays; only
/// a hidden page is in the background, so SDL's focus events never reach the window shell.
int dropFocusEvents(void*, SDL_Event* event) {
    if (event->type != SDL_WINDOWEVENT) return 1;
    return event->window.event == SDL_WINDOWEVENT_FOCUS_LOST ||
                   event->window.event == SDL_WINDOWEVENT_FOCUS_GAINED
               ? 0
               : 1;
}

// The page's hook answers into one buffer (valid until the next call).
std::string g_answer;

} // namespace

extern "C" {

/// {"scene":[the running scene's class, its children's…], "frames":…, "shown":…,
/// "firstFrameMs":…, "titleMs":…, "ownsSave":…} ("shown": the frames drawn and presented)
EMSCRIPTEN_KEEPALIVE const char* ht_web_state() {
    char numbers[200];
    std::snprintf(numbers, sizeof numbers,
                  "\"frames\":%llu,\"shown\":%llu,\"firstFrameMs\":%.1f,\"titleMs\":%.1f,\"ownsSave\":%s",
                  static_cast<unsigned long long>(g_stats.count),
                  static_cast<unsigned long long>(g_app->getPresentedFrames()), g_stats.firstFrameAt,
                  g_stats.firstTitleAt, WebSave::ownsSave() ? "true" : "false");
    std::string classes;
    for (const std::string& name : sceneClasses())
        classes += (classes.empty() ? "" : ",") + quoted(name);
    g_answer = "{\"scene\":[" + classes + "]," + numbers + "}";
    return g_answer.c_str();
}

/// The node at a path from the running scene (as the headless driver's tap-node finds it):
/// {"found":true,"x":…,"y":…,"visible":…} with its world centre in page (CSS) pixels of the canvas.
EMSCRIPTEN_KEEPALIVE const char* ht_web_node(const char* path) {
    ht::Director* director = ht::Director::getInstance();
    ht::Scene* scene = director->getRunningScene();
    ht::Node* node = scene ? ht::sim::NodePath::find(scene, path ? path : "") : nullptr;
    ht::GLView* view = director->getOpenGLView();
    if (!node || !view) return "{\"found\":false}";
    const ht::Size& size = node->getContentSize();
    const ht::Vec2 world = node->convertToWorldSpace(ht::Vec2(size.width / 2, size.height / 2));
    const ht::Vec2 pixel = view->convertDesignToFrame(world);
    double cssWidth = 0, cssHeight = 0;
    emscripten_get_element_css_size("#canvas", &cssWidth, &cssHeight);
    const ht::Size& frame = view->getFrameSize();
    const double sx = frame.width > 0 ? cssWidth / frame.width : 1,
                 sy = frame.height > 0 ? cssHeight / frame.height : 1;
    bool visible = true;
    for (const ht::Node* n = node; n; n = n->getParent())
        visible = visible && n->isVisible();
    char line[160];
    std::snprintf(line, sizeof line, "{\"found\":true,\"x\":%.2f,\"y\":%.2f,\"visible\":%s}", pixel.x * sx,
                  pixel.y * sy, visible ? "true" : "false");
    g_answer = line;
    return g_answer.c_str();
}

/// Every stored key, sorted, one a line: KEY TYPE VALUE (as the headless driver's `save`).
EMSCRIPTEN_KEEPALIVE const char* ht_web_save() {
    g_answer.clear();
    for (const ht::StoreEntry& entry : ht::UserDefault::getInstance()->entries())
        g_answer += entry.line() + "\n";
    return g_answer.c_str();
}

/// What the host's overlay shows (an ad, a dialog, banners …), one a line.
EMSCRIPTEN_KEEPALIVE const char* ht_web_overlay() {
    g_answer.clear();
    if (ht::window::HostOverlay* overlay = g_app ? g_app->getOverlay() : nullptr)
        for (const std::string& line : overlay->describe())
            g_answer += line + "\n";
    return g_answer.c_str();
}

/// The last frames: {"work":[ms…],"interval":[ms…]}.
EMSCRIPTEN_KEEPALIVE const char* ht_web_frames() {
    auto list = [](const std::vector<double>& values) {
        std::string out = "[";
        char number[32];
        for (size_t i = 0; i < values.size(); ++i) {
            std::snprintf(number, sizeof number, "%s%.3f", i ? "," : "", values[i]);
            out += number;
        }
        return out + "]";
    };
    g_answer = "{\"work\":" + list(g_stats.work) + ",\"interval\":" + list(g_stats.interval) + "}";
    return g_answer.c_str();
}

} // extern "C"

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    // --seed N (the page's ?seed=N): a repeatable random source, as the headless driver has.
    for (size_t i = 0; i + 1 < args.size(); ++i) {
        if (args[i] != "--seed") continue;
        char* end = nullptr;
        const unsigned long long seed = std::strtoull(args[i + 1].c_str(), &end, 10);
        if (args[i + 1].empty() || *end != '\0') {
            std::fprintf(stderr, "honeytale: --seed needs a whole number, not \"%s\"\n", args[i + 1].c_str());
            return 2;
        }
        ht::Random::seed(seed);
        args.erase(args.begin() + static_cast<long>(i), args.begin() + static_cast<long>(i) + 2);
        break;
    }
    // --ads visible (the page's ?ads=visible): the desktop's stand-in ads, for tests; the browser
    // has no ad network, so by default none shows (the reward video still plays).
    bool adsVisible = false;
    for (size_t i = 0; i + 1 < args.size(); ++i) {
        if (args[i] != "--ads") continue;
        if (args[i + 1] != "visible" && args[i + 1] != "hidden") {
            std::fprintf(stderr, "honeytale: --ads is \"visible\" or \"hidden\", not \"%s\"\n",
                         args[i + 1].c_str());
            return 2;
        }
        adsVisible = args[i + 1] == "visible";
        args.erase(args.begin() + static_cast<long>(i), args.begin() + static_cast<long>(i) + 2);
        break;
    }
    ht::DesktopHost::setAdStandIns(adsVisible);
    // Without WebGL SDL draws in software into a framebuffer of the window's size in CSS pixels,
    // which a high-density canvas would show in its top-left corner only: software drawing
    // keeps the canvas at one pixel per CSS pixel.
    if (!ht_page_has_webgl()) {
        SDL_SetHint(SDL_HINT_VIDEO_HIGHDPI_DISABLED, "1");
        std::printf("honeytale: no WebGL in this browser: drawing in software at one pixel per CSS pixel\n");
    }
    ht::window::WindowOptions options;
    const std::string problem = ht::window::WindowOptions::parse(args, options);
    if (!problem.empty()) {
        std::fprintf(stderr, "honeytale: %s\n", problem.c_str());
        return 2;
    }
    if (options.contentDir.empty()) options.contentDir = "/content";
    if (options.savePath.empty()) options.savePath = WebSave::kStoreFile;
    if (options.width <= 0 || options.height <= 0) {
        // The page's stylesheet sizes the canvas (the whole viewport); SDL follows it.
        double w = 0, h = 0;
        emscripten_get_element_css_size("#canvas", &w, &h);
        options.width = std::max(64, static_cast<int>(w));
        options.height = std::max(64, static_cast<int>(h));
    }
    ht::UserDefault::getInstance()->setCommitListener([] { WebSave::markDirty(); });

    static ht::window::WindowApp app(std::move(options));
    g_app = &app;
    const std::string error = app.start();
    if (!error.empty()) {
        std::fprintf(stderr, "honeytale: %s\n", error.c_str());
        ht_page_event("failed", emscripten_get_now());
        return 2;
    }
    if (ht::window::HostOverlay* overlay = app.getOverlay())
        overlay->setLinkOpener([](const std::string& url) {
            if (!ht::window::HostOverlay::isOpenableLink(url)) return;
            // A new tab that cannot reach back into the game's page.
            EM_ASM({ window.open(UTF8ToString($0), '_blank', 'noopener,noreferrer'); }, url.c_str());
        });
    SDL_SetEventFilter(dropFocusEvents, nullptr);
    emscripten_set_visibilitychange_callback(nullptr, EM_FALSE, onVisibility);
    WebSave::flush(); // what the launch stored
    emscripten_set_main_loop(runFrame, 0, 1);
    return 0;
}
