// Frame cost of dragging a long table view, and the cost of laying out label text.

#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/event/EventDispatcher.h"
#include "engine/resource/FileUtils.h"
#include "engine/resource/FontMetrics.h"
#include "engine/scene/Button.h"
#include "engine/scene/Label.h"
#include "engine/scene/Scene.h"
#include "engine/scene/TableView.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

using namespace ht;

namespace {

constexpr float kFrame = 1.0f / 60;
constexpr const char* kFont = "fonts/arial.ttf";

Scene* freshScene() {
    Log::setEchoToStderr(false);
    Director* director = Director::getInstance();
    director->reset();
    Scene* scene = Scene::create();
    director->runWithScene(scene);
    director->mainLoop(kFrame);
    return scene;
}

// An asset root whose "fonts/arial.ttf" is a real TrueType font (a Japanese-capable system font),
// so label layout is measured with SDL_ttf rather than the estimate.
void useRealFont() {
    static bool done = false;
    if (done) return;
    done = true;
    namespace fs = std::filesystem;
    fs::path root = fs::temp_directory_path() / "honeytale-widgets-bench";
    fs::create_directories(root / "fonts");
    fs::path font = root / "fonts" / "arial.ttf";
    std::error_code ignored;
    // A copy: the asset root refuses links that lead out of it.
    if (fs::is_symlink(font)) fs::remove(font, ignored);
    if (!fs::exists(font))
        fs::copy_file("/usr/share/fonts/truetype/vlgothic/VL-Gothic-Regular.ttf", font, ignored);
    FileUtils::getInstance()->setAssetRoot(root.string());
}

// Rows of three buttons with a label each, as the story map builds them; cells are reused.
class Rows : public TableViewDataSource {
  public:
    explicit Rows(ssize_t count) : _count(count) {}
    Size cellSizeForTable(TableView*) override { return Size(640, 120); }
    ssize_t numberOfCellsInTableView(TableView*) override { return _count; }
    TableViewCell* tableCellAtIndex(TableView* table, ssize_t idx) override {
        TableViewCell* cell = table->dequeueCell();
        if (!cell) {
            cell = TableViewCell::create();
            for (int i = 0; i < 3; ++i) {
                Button* plate = Button::create();
                plate->setTitleText("chapter");
                plate->setPosition(120 + 200 * i, 60);
                cell->addChild(plate, 0, i);
            }
        }
        for (int i = 0; i < 3; ++i)
            static_cast<Button*>(cell->getChildByTag(i))
                ->setTitleText("chapter " + std::to_string(idx * 3 + i));
        return cell;
    }

  private:
    ssize_t _count;
};

} // namespace

// One frame of a finger dragging a list of N rows by 12 points a frame (cells recycled and
// refilled as they come into sight).
static void BM_TableViewDragFrame(benchmark::State& state) {
    useRealFont();
    Scene* scene = freshScene();
    Rows rows(state.range(0));
    TableView* table = TableView::create(&rows, Size(614, 800));
    table->setVerticalFillOrder(TableView::VerticalFillOrder::TOP_DOWN);
    table->setPosition(13, 120);
    scene->addChild(table);
    EventDispatcher* dispatcher = Director::getInstance()->getEventDispatcher();
    const float top = table->minContainerOffset().y;
    float y = 200;
    dispatcher->handleTouchBegan(0, Vec2(320, y));
    for (auto _ : state) {
        y += 12;
        if (y > 900) { // lift the finger and put it down again at the bottom of the view
            dispatcher->handleTouchEnded(0, Vec2(320, y));
            if (table->getContentOffset().y > -1000) table->setContentOffset(Vec2(0, top)); // back to the top
            y = 200;
            dispatcher->handleTouchBegan(0, Vec2(320, y));
        }
        dispatcher->handleTouchMoved(0, Vec2(320, y));
        Director::getInstance()->mainLoop(kFrame);
    }
    dispatcher->handleTouchEnded(0, Vec2(320, y));
    state.counters["cellsInUse"] = static_cast<double>(table->getCellsInUseCount());
    table->setDataSource(nullptr);
    Director::getInstance()->reset();
}
BENCHMARK(BM_TableViewDragFrame)->Arg(100)->Arg(10000);

// Setting a new text on a label (the typing label does this every 0.1 s): one layout.
static void BM_LabelSetString(benchmark::State& state) {
    useRealFont();
    freshScene();
    Label* label = Label::createWithSystemFont("", kFont, 32);
    label->retain();
    const std::string texts[2] = {"むかしむかし、ある森のはずれに小さな蜂が住んでいました。",
                                  "むかしむかし、ある森のはずれに小さな蜂が住んでいました"};
    int i = 0;
    for (auto _ : state) {
        label->setString(texts[i ^= 1]);
        benchmark::DoNotOptimize(label->getContentSize());
    }
    state.counters["ttf"] = FontMetrics::isFontAvailable(kFont, 32) ? 1 : 0;
    label->release();
}
BENCHMARK(BM_LabelSetString);

// Wrapping a long paragraph at a fixed width (the book pages and help texts).
static void BM_LabelWrapParagraph(benchmark::State& state) {
    useRealFont();
    freshScene();
    std::string paragraph;
    for (int i = 0; i < 8; ++i)
        paragraph += "The bees went out over the meadow again and came back with honey. ";
    Label* label = Label::createWithSystemFont("", kFont, 24, Size(520, 0));
    label->retain();
    int i = 0;
    for (auto _ : state) {
        label->setString((i ^= 1) ? paragraph : paragraph + "!");
        benchmark::DoNotOptimize(label->getContentSize());
    }
    state.counters["lines"] = static_cast<double>(label->getLines().size());
    label->release();
}
BENCHMARK(BM_LabelWrapParagraph);

// The font layout alone for the same paragraph (what a label's layout is built on).
static void BM_FontLayoutParagraph(benchmark::State& state) {
    useRealFont();
    std::string paragraph;
    for (int i = 0; i < 8; ++i)
        paragraph += "The bees went out over the meadow again and came back with honey. ";
    for (auto _ : state)
        benchmark::DoNotOptimize(FontMetrics::layoutLines(kFont, 24, paragraph, 520));
}
BENCHMARK(BM_FontLayoutParagraph);
