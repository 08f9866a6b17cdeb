// The software renderer on the busiest screen of the game: the home scene (background, items, the
// character, the button row, the status panel) with a text-box page and its portrait over it, as
// the demo pack builds it. Each frame is timed: counters p50_us and p99_us.

#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/director/TransitionCrossFade.h"
#include "engine/render/SoftwareRenderer.h"
#include "engine/resource/FileUtils.h"
#include "engine/resource/SpriteFrameCache.h"
#include "engine/scene/Button.h"
#include "engine/scene/Label.h"
#include "engine/scene/Layer.h"
#include "engine/scene/ProgressTimer.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

using namespace ht;

namespace {

constexpr float kFrame = 1.0f / 60;

/// Times each frame drawn by `draw` and reports the median and the 99th percentile.
template <typename Draw> void timeFrames(benchmark::State& state, Draw draw) {
    // Space for all samples is reserved up front, so the vector doesn't grow between frames.
    std::vector<double> us;
    us.reserve(static_cast<size_t>(state.max_iterations));
    for (auto _ : state) {
        const auto a = std::chrono::steady_clock::now();
        draw();
        // The clock is read before push_back runs, so storing the sample is not part of the
        // measured time.
        us.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - a).count());
    }
    std::sort(us.begin(), us.end());
    auto at = [&](double p) {
        // Picks the sample nearest to the wanted rank, without interpolation. With 300 samples p99
        // is 0.99 * 299 + 0.5 = 296.51, so index 296, the fourth slowest frame; p50 is index 150.
        // Without samples the result is 0.
        return us.empty() ? 0.0 : us[static_cast<size_t>(p * static_cast<double>(us.size() - 1) + 0.5)];
    };
    state.counters["p50_us"] = at(0.5);
    state.counters["p99_us"] = at(0.99);
}
constexpr const char* kFont = "fonts/arial.ttf";
const std::string kPack = std::string(HONEYTALE_BINARY_DIR) + "/content/demo";
const std::string kLine = "女王さま「ミツバ、よく聞いて。大樹の\n光が消えかけているの。」";

// Prepares the shared engine state for a benchmark. On false the state has already been marked as
// skipped with an error, and the caller has to return without building a scene.
bool usePack(benchmark::State& state) {
    if (!std::filesystem::is_directory(kPack + "/lists")) {
        state.SkipWithError(("the demo pack is not built: " + kPack).c_str());
        return false;
    }
    Log::setEchoToStderr(false);
    Director::getInstance()->reset();
    // The root has to be set before the lists are loaded, because their paths are relative to the
    // pack.
    FileUtils::getInstance()->setAssetRoot(kPack);
    auto* frames = SpriteFrameCache::getInstance();
    frames->addSpriteFramesWithFile("images/image.plist");
    frames->addSpriteFramesWithFile("images/characters/tex_chara.plist");
    frames->addSpriteFramesWithFile("images/items/tex_item.plist");
    return true;
}

// A missing frame gives an empty sprite in its place, so the scene keeps its node and callers can
// use the result without a null check.
Sprite* frameAt(Node* parent, const char* frame, float x, float y) {
    Sprite* sprite = Sprite::createWithSpriteFrameName(frame);
    if (!sprite) sprite = Sprite::create();
    sprite->setPosition(x, y);
    parent->addChild(sprite);
    return sprite;
}

// Same as frameAt, with the same fallback, for a picture that has its own file.
Sprite* fileAt(Node* parent, const std::string& file, float x, float y) {
    Sprite* sprite = Sprite::create(file);
    if (!sprite) sprite = Sprite::create();
    sprite->setPosition(x, y);
    parent->addChild(sprite);
    return sprite;
}

/// The home scene with the first text-box page of chapter 1 over it; returns the typed label.
Label* buildBusiestScene(Scene* scene) {
    // The layers are added from back to front, all with the default z order, so the order of the
    // addChild calls decides what covers what.
    Layer* game = Layer::create();
    scene->addChild(game);

    Layer* background = Layer::create();
    game->addChild(background);
    fileAt(background, "images/background/meadow_1136.jpg", 320, 568);

    Layer* items = Layer::create();
    game->addChild(items);
    const Vec2 itemAt[] = {
        {444.68f, 602.06f}, {407.65f, 543.26f}, {369.67f, 494.46f}, {343.5f, 651.05f}, {459.9f, 526.67f}};
    for (const Vec2& p : itemAt)
        frameAt(items, "i01_b.png", p.x, p.y);

    Layer* character = Layer::create();
    game->addChild(character);
    frameAt(character, "c01_walk2.png", 197.87f, 682.97f);

    Layer* buttons = Layer::create();
    game->addChild(buttons);
    const struct {
        const char* frame;
        float x, y;
    } buttonAt[] = {{"zukan.png", 80, 240},
                    {"tweet_icon.png", 200, 240},
                    {"movie_icon.png", 320, 240},
                    {"star_icon.png", 560, 240},
                    {"quibex_apps_icon.png", 80, 1006}};
    for (const auto& b : buttonAt) {
        Button* button = Button::create(b.frame, "", "", Widget::TextureResType::PLIST);
        button->setPosition(Vec2(b.x, b.y));
        buttons->addChild(button);
    }

    Layer* status = Layer::create();
    game->addChild(status);
    Sprite* gauge = frameAt(status, "guage.png", 0, 1136);
    // With its anchor at the top left, the picture hangs from the point (0, 1136), the top left
    // corner of the 640 by 1136 screen, whatever its size.
    gauge->setAnchorPoint(Vec2(0, 1));
    if (Sprite* fill = Sprite::createWithSpriteFrameName("guage2.png")) {
        ProgressTimer* bar = ProgressTimer::create(fill);
        bar->setType(ProgressTimer::Type::BAR);
        // The midpoint at the left edge and a change rate along x only make the bar fill from left
        // to right. Its 40 percent agrees with the label below: 24/60 = 0.4.
        bar->setMidpoint(Vec2(0, 0.5f));
        bar->setBarChangeRate(Vec2(1, 0));
        bar->setPercentage(40);
        bar->setAnchorPoint(Vec2::ZERO);
        bar->setPosition(28, 1057);
        status->addChild(bar);
    }
    Label* count = Label::createWithSystemFont("24/60", kFont, 20, Size::ZERO, TextHAlignment::RIGHT);
    // Anchored at its right edge, the count ends at x = 600 and a longer text would extend to the
    // left.
    count->setAnchorPoint(Vec2(1, 0.5f));
    count->setPosition(600, 1072);
    status->addChild(count);
    Label* name = Label::createWithSystemFont("旅立ちの朝", kFont, 20);
    name->setAnchorPoint(Vec2(0, 0.5f));
    name->setPosition(40, 1072);
    status->addChild(name);
    // These x positions and y = 240 are those of three of the buttons above. The status layer
    // comes after the button layer, so the pictures lie over the buttons.
    for (float x : {200.0f, 560.0f, 320.0f})
        frameAt(status, "honey_x1.png", x, 240);

    // The scenario player: the half-dark veil, then the text-box page.
    Layer* story = Layer::create();
    game->addChild(story);
    // A sprite without a picture, coloured black over the whole screen; opacity 128 of 255 lets
    // about half of the game show through. It goes in before the page, so the page isn't darkened.
    Sprite* veil = Sprite::create();
    veil->setTextureRect(Rect(0, 0, 640, 1136));
    veil->setColor(Color3B::BLACK);
    veil->setOpacity(128);
    veil->setPosition(320, 568);
    story->addChild(veil);
    Layer* page = Layer::create();
    story->addChild(page);
    fileAt(page, "images/background/hive_1136.jpg", 320, 568);
    fileAt(page, "images/effect/face_queen.png", 320, 250);
    Sprite* box = frameAt(page, "textbox.png", 320, 175);
    Button* next = Button::create("next.png", "", "", Widget::TextureResType::PLIST);
    next->setPosition(Vec2(520, 110));
    // The button and the text are children of the box, so their positions count from the box and
    // not from the screen.
    box->addChild(next);
    Label* text = Label::createWithSystemFont(kLine, kFont, 32, Size(576, 0));
    // The top left corner is the fixed point, so while the text is typed its first line stays in
    // place and further lines are added below.
    text->setAnchorPoint(Vec2(0, 1));
    text->setPosition(30, 290);
    box->addChild(text);
    return text;
}

void BM_SoftwareFrameBusiestScene(benchmark::State& state) {
    if (!usePack(state)) return;
    // The scene is built after usePack, which resets the director and loads the frames that the
    // sprites look up by name.
    Scene* scene = Scene::create();
    buildBusiestScene(scene);
    SoftwareRenderer renderer;
    renderer.render(scene); // pictures and text are kept from the first frame on
    timeFrames(state, [&] { benchmark::DoNotOptimize(renderer.render(scene).getPixels().data()); });
    // The counters describe the last frame drawn; the scene doesn't change between frames, so that
    // one stands for all.
    state.counters["polygons"] = renderer.getStats().polygons;
    state.counters["nodes"] = renderer.getStats().nodes;
    state.counters["covered"] = renderer.getStats().covered;
    Director::getInstance()->reset();
}
// The fixed number of iterations gives the percentiles the same number of samples in every run.
BENCHMARK(BM_SoftwareFrameBusiestScene)->Iterations(300)->Unit(benchmark::kMillisecond);

// The same while the page types: its text grows by a character every frame, so a line is set
// and rasterised afresh each time.
void BM_SoftwareFrameWhileTyping(benchmark::State& state) {
    if (!usePack(state)) return;
    Scene* scene = Scene::create();
    Label* text = buildBusiestScene(scene);
    SoftwareRenderer renderer;
    renderer.render(scene);
    std::vector<size_t> cuts; // UTF-8 character boundaries
    // UTF-8 continuation bytes have the form 10xxxxxx, so a cut is placed only where the next byte
    // begins a character, and at the end of the text. The first character has three bytes, so the
    // first cut is 3; the 31 characters, line break included, give 31 cuts. Starting at 1 keeps
    // the empty text out.
    for (size_t i = 1; i <= kLine.size(); ++i)
        if (i == kLine.size() || (static_cast<unsigned char>(kLine[i]) & 0xC0) != 0x80) cuts.push_back(i);
    size_t n = 0;
    timeFrames(state, [&] {
        // After the whole line the count wraps to the first character, so the 300 frames type the
        // line nine times and begin a tenth.
        text->setString(kLine.substr(0, cuts[n++ % cuts.size()]));
        benchmark::DoNotOptimize(renderer.render(scene).getPixels().data());
    });
    Director::getInstance()->reset();
}
BENCHMARK(BM_SoftwareFrameWhileTyping)->Iterations(300)->Unit(benchmark::kMillisecond);

// Halfway through a cross-fade from the busiest scene to another copy of it: both scenes are
// drawn, one of them into an offscreen layer.
void BM_SoftwareFrameCrossFade(benchmark::State& state) {
    if (!usePack(state)) return;
    Director* director = Director::getInstance();
    Scene* from = Scene::create();
    buildBusiestScene(from);
    director->runWithScene(from);
    // Runs a frame with the first scene before it is replaced, so that the fade has a running
    // scene to start from.
    director->mainLoop(kFrame);
    Scene* to = Scene::create();
    buildBusiestScene(to);
    director->replaceScene(TransitionCrossFade::create(2.0f, to));
    // 61 steps of 1/60 s are about 1.02 s, roughly the middle of the 2 s fade. The timed part
    // never calls mainLoop, so the fade stands still there and every sample draws the same
    // mixture.
    for (int i = 0; i < 61; ++i)
        director->mainLoop(kFrame);
    SoftwareRenderer renderer;
    renderer.render(director->getRunningScene());
    timeFrames(state, [&] {
        benchmark::DoNotOptimize(renderer.render(director->getRunningScene()).getPixels().data());
    });
    state.counters["layers"] = renderer.getStats().layers;
    director->reset();
}
BENCHMARK(BM_SoftwareFrameCrossFade)->Iterations(200)->Unit(benchmark::kMillisecond);

} // namespace
