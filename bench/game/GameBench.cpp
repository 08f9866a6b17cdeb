// The game on the demo pack, headless: the home scene's frame (logic, and drawn by the software
// renderer) with every item out and the character walking, the cold start to the first title
// frame, the first launch's set-up with its durable writes, and the demo pack's five lists.
// Per-frame benchmarks report the median and the 99th percentile (counters p50_us, p99_us) and
// the share of the 60 fps budget the 99th percentile takes. bench/report prints the table.

#include "engine/render/SoftwareRenderer.h"
#include "engine/resource/PlistReader.h"
#include "engine/storage/UserDefault.h"
#include "game/app/GameManager.h"
#include "game/data/ResoucesManager.h"
#include "game/home/GameScene.h"
#include "game/home/ItemSprite.h"
#include "game/home/StatusLayer.h"
#include "game/scenario/EventLabel.h"
#include "tests/support/GameHarness.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

namespace {

constexpr double kBudgetMicros = 1e6 / 60; // one frame at 60 fps

using Clock = std::chrono::steady_clock;

double micros(Clock::time_point a, Clock::time_point b) {
    return std::chrono::duration<double, std::micro>(b - a).count();
}

double percentile(std::vector<double> v, double p) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    const size_t i = static_cast<size_t>(p * static_cast<double>(v.size() - 1) + 0.5);
    return v[std::min(i, v.size() - 1)];
}

void reportFrames(benchmark::State& state, const std::vector<double>& us) {
    state.counters["p50_us"] = percentile(us, 0.5);
    state.counters["p99_us"] = percentile(us, 0.99);
    state.counters["max_us"] = us.empty() ? 0 : *std::max_element(us.begin(), us.end());
    state.counters["budget_p99_pct"] = percentile(us, 0.99) / kBudgetMicros * 100;
}

/// The home scene of chapter 1 between two story passages: the saved row needs more experience
/// than the chapter has, so no page is up; every item slot is ready, the character walks.
struct Home {
    GameHarness game;
    GameScene* scene = nullptr;
    int itemsOut = 0;

    Home() {
        GameManager::getInstance()->initGame();
        ResoucesManager* res = ResoucesManager::getInstance();
        const int chapter = 1;
        int gate = 0;
        for (int i = 0; i < res->getSenerioSize(chapter); ++i) {
            if (res->getSenerioIndex(chapter, i)["exp"].asInt() > 0) {
                gate = i;
                break;
            }
        }
        res->setSceneNumber(chapter);
        res->setSceneIndex(gate);
        res->setExp(0);
        res->onSceneStart(chapter);
        for (int slot = 0; slot < res->getItemMax(); ++slot)
            res->setItemResultTime(slot, static_cast<int>(game.now()) - 1);
        ht::Scene* s = GameScene::createScene();
        scene = dynamic_cast<GameScene*>(s->getChildren()[0]);
        game.runScene(s);
        game.runSeconds(4); // the entry, and the items hopping in
        itemsOut = countItems();
    }

    /// Actions running in the scene (the character's walk, the items' hops and animations).
    size_t runningActions() const {
        size_t n = 0;
        std::vector<ht::Node*> open{game.scene()};
        while (!open.empty()) {
            ht::Node* node = open.back();
            open.pop_back();
            n += static_cast<size_t>(node->getNumberOfRunningActions());
            for (ht::Node* child : node->getChildren())
                open.push_back(child);
        }
        return n;
    }

    int countItems() const {
        int n = 0;
        if (ht::Node* items = scene->getChildByTag(GameScene::kTagItems)) {
            for (ht::Node* child : items->getChildren()) {
                auto* item = dynamic_cast<ItemSprite*>(child);
                if (item != nullptr && item->isVisible() && item->getStatus() != ItemSprite::kStatusWait) ++n;
            }
        }
        return n;
    }
};

// One frame of game logic: scheduler, actions, the home scene's update and the timers.
void BM_HomeFrameLogic(benchmark::State& state) {
    if (!GameHarness::demoContentAvailable()) {
        state.SkipWithError("the demo pack is not built");
        return;
    }
    Home home;
    std::vector<double> us;
    us.reserve(20000);
    for (auto _ : state) {
        const auto a = Clock::now();
        home.game.runFrames(1);
        us.push_back(micros(a, Clock::now()));
    }
    reportFrames(state, us);
    state.counters["items_out"] = home.countItems();
    state.counters["running_actions"] = static_cast<double>(home.runningActions());
}
BENCHMARK(BM_HomeFrameLogic)->Iterations(6000)->Unit(benchmark::kMicrosecond);

/// Typing labels under a node (the text box's page, the black page).
void findTyping(ht::Node* node, std::vector<EventLabel*>& out) {
    if (auto* label = dynamic_cast<EventLabel*>(node); label && label->isTyping()) out.push_back(label);
    for (ht::Node* child : node->getChildren())
        findTyping(child, out);
}

// The home scene with its three countdowns running (honey recovery, sharing, the video): every
// second a frame redraws their labels. All frames are measured; the counters also give the
// frames that redrew the countdowns on their own.
void BM_HomeFrameLogicCountdown(benchmark::State& state) {
    if (!GameHarness::demoContentAvailable()) {
        state.SkipWithError("the demo pack is not built");
        return;
    }
    Home home;
    ResoucesManager* res = ResoucesManager::getInstance();
    const int now = static_cast<int>(home.game.now());
    res->setRecoveryTime(now + 3 * 3600);
    res->setRecoveryTwTime(now + 2 * 3600);
    res->setRecoveryMovieTime(now + 3600);
    home.game.runFrames(2);
    ht::Node* status = home.scene->getChildByTag(GameScene::kTagStatus);
    auto* countdown =
        status ? dynamic_cast<ht::Label*>(status->getChildByTag(StatusLayer::kTagMovieText)) : nullptr;
    if (!countdown) {
        state.SkipWithError("no countdown label");
        return;
    }
    std::vector<double> us, redraws;
    us.reserve(20000);
    std::string shown = countdown->getString();
    for (auto _ : state) {
        const auto a = Clock::now();
        home.game.runFrames(1);
        const double t = micros(a, Clock::now());
        us.push_back(t);
        if (countdown->getString() != shown) {
            shown = countdown->getString();
            redraws.push_back(t);
        }
    }
    reportFrames(state, us);
    state.counters["countdown_p50_us"] = percentile(redraws, 0.5);
    state.counters["countdown_p99_us"] = percentile(redraws, 0.99);
    state.counters["countdown_frames"] = static_cast<double>(redraws.size());
}
BENCHMARK(BM_HomeFrameLogicCountdown)->Iterations(6000)->Unit(benchmark::kMicrosecond);

// The home scene while the story's text box types its page, a character every few frames: the
// text is laid out again (wrapped to the box) at each new character. Pages are reopened as
// they finish, so every measured frame is a typing one.
void BM_HomeFrameLogicTyping(benchmark::State& state) {
    if (!GameHarness::demoContentAvailable()) {
        state.SkipWithError("the demo pack is not built");
        return;
    }
    Home home;
    ResoucesManager* res = ResoucesManager::getInstance();
    // The first text-box row of the chapter that its experience can reach.
    const int chapter = res->getSceneNumber();
    int pageRow = -1;
    for (int i = 0; i < res->getSenerioSize(chapter) && pageRow < 0; ++i) {
        ht::ValueMap row = res->getSenerioIndex(chapter, i);
        if (row["textbox"].asInt() == 1 && row["disp"].asInt() == 0 &&
            row["exp"].asInt() <= res->getSceneMaxExp(chapter))
            pageRow = i;
    }
    auto openPage = [&] {
        if (pageRow < 0) return static_cast<EventLabel*>(nullptr);
        ht::ValueMap row = res->getSenerioIndex(chapter, pageRow);
        res->setSceneIndex(pageRow);
        res->setExp(row["exp"].asInt());
        home.scene->addExp(0);
        for (int i = 0; i < 600; ++i) {
            std::vector<EventLabel*> typing;
            findTyping(home.game.scene(), typing);
            if (!typing.empty()) return typing.front();
            home.game.runFrames(1);
        }
        return static_cast<EventLabel*>(nullptr);
    };
    EventLabel* label = openPage();
    if (!label) {
        state.SkipWithError("no page started typing");
        return;
    }
    ht::RefPtr<EventLabel> held(label);
    std::vector<double> us, typed;
    us.reserve(20000);
    for (auto _ : state) {
        if (!label->isTyping()) {
            state.PauseTiming();
            // Start the same page again from its first character.
            label->setEventText(label->getEventText());
            label->setString("");
            label->runText(1.0f / 60, nullptr);
            state.ResumeTiming();
        }
        const int before = label->getEventPosition();
        const auto a = Clock::now();
        home.game.runFrames(1);
        const double t = micros(a, Clock::now());
        us.push_back(t);
        if (label->getEventPosition() != before) typed.push_back(t);
    }
    reportFrames(state, us);
    state.counters["typed_p99_us"] = percentile(typed, 0.99);
    state.counters["typed_frames"] = static_cast<double>(typed.size());
    state.counters["text_bytes"] = static_cast<double>(label->getEventText().size());
}
BENCHMARK(BM_HomeFrameLogicTyping)->Iterations(3000)->Unit(benchmark::kMicrosecond);

// The same scene drawn by the software renderer into a 640 × 1136 image, frame after frame; the
// time is the drawing alone (the logic runs between the measured draws).
void BM_HomeFrameSoftwareRendered(benchmark::State& state) {
    if (!GameHarness::demoContentAvailable()) {
        state.SkipWithError("the demo pack is not built");
        return;
    }
    Home home;
    ht::SoftwareRenderer renderer;
    renderer.render(home.game.scene()); // pictures are prepared on first use
    std::vector<double> us;
    for (auto _ : state) {
        home.game.runFrames(1);
        const auto a = Clock::now();
        renderer.render(home.game.scene());
        us.push_back(micros(a, Clock::now()));
    }
    reportFrames(state, us);
    state.counters["polygons"] = renderer.getStats().polygons;
}
BENCHMARK(BM_HomeFrameSoftwareRendered)->Iterations(300)->Unit(benchmark::kMicrosecond);

// From the start hook to the first frame of the title: the five lists read, the three sheets
// and their pictures loaded, the title built (a returning player: the save exists).
void BM_ColdStartToFirstTitleFrame(benchmark::State& state) {
    if (!GameHarness::demoContentAvailable()) {
        state.SkipWithError("the demo pack is not built");
        return;
    }
    GameHarnessOptions options;
    options.fileStore = true;
    GameHarness game(options);
    game.launch(); // the first launch's set-up, once
    game.runFrames(1);
    for (auto _ : state) {
        state.PauseTiming();
        game.kill(); // a fresh process: no singletons, no cached sheets or pictures
        state.ResumeTiming();
        game.launch();
        game.runFrames(1);
    }
    state.counters["sheet_frames"] = static_cast<double>(ht::SpriteFrameCache::getInstance()->size());
}
BENCHMARK(BM_ColdStartToFirstTitleFrame)->Iterations(20)->Unit(benchmark::kMillisecond);

// The first launch's set-up alone (lists and sheets already in): every default written to a new
// store file, each write durable.
void BM_FirstLaunchSetup(benchmark::State& state) {
    if (!GameHarness::demoContentAvailable()) {
        state.SkipWithError("the demo pack is not built");
        return;
    }
    GameHarnessOptions options;
    options.fileStore = true;
    GameHarness game(options);
    GameManager::getInstance()->initGame(); // sheets registered, lists read: not measured
    const std::string dir = std::filesystem::path(game.storePath()).parent_path().string();
    int run = 0;
    size_t writes = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const std::string path = dir + "/honeytale-bench-setup-" + std::to_string(run++) + ".db";
        ht::UserDefault::setStorePath(path);                // an empty store: this is a first launch
        ht::UserDefault::getInstance()->hasKey("A65SX001"); // opened outside the measure
        state.ResumeTiming();
        GameManager::getInstance()->initGame();
        state.PauseTiming();
        writes = ht::UserDefault::getInstance()->entries().size();
        ht::UserDefault::getInstance()->close();
        for (const char* suffix : {"", "-wal", "-shm"})
            std::filesystem::remove(path + suffix);
        state.ResumeTiming();
    }
    ht::UserDefault::setStorePath(game.storePath());
    state.counters["keys_written"] = static_cast<double>(writes);
}
BENCHMARK(BM_FirstLaunchSetup)->Iterations(10)->Unit(benchmark::kMillisecond);

// The demo pack's five parameter lists read into values (what the first ResoucesManager use does).
void BM_PlistLoadDemoPack(benchmark::State& state) {
    if (!GameHarness::demoContentAvailable()) {
        state.SkipWithError("the demo pack is not built");
        return;
    }
    const std::string lists = GameHarness::demoContentDir() + "/lists/";
    const char* names[] = {"db_chara_parameter.plist", "db_item_parameter.plist", "db_stage_parameter.plist",
                           "db_message_parameter.plist", "db_game_parameter.plist"};
    uintmax_t bytes = 0;
    for (const char* name : names)
        bytes += std::filesystem::file_size(lists + name);
    for (auto _ : state) {
        for (const char* name : names) {
            ht::ValueMap root = ht::PlistReader::readMapFromPath(lists + name);
            benchmark::DoNotOptimize(root);
        }
    }
    state.counters["files_KB"] = static_cast<double>(bytes) / 1024.0;
    state.SetLabel(lists);
}
BENCHMARK(BM_PlistLoadDemoPack)->Unit(benchmark::kMillisecond);

} // namespace
