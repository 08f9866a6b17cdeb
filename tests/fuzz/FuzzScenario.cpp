// Fuzz target: the scenario interpreter fed arbitrary rows. The bytes describe a chapter's script
// (rows with any of the eleven row keys, each of any value type, drawn from values that reach the
// interpreter's branches: commands, endings, choices, odd numbers) and a saved position in it;
// the script goes into the message list of a copy of the demo pack, a fresh game process builds
// the home scene on it, and the rest of the bytes play: advance buttons, choices, items, the
// ending's button, stray touches and time. Nothing may crash, leak or trip a sanitizer.
//
// The content pack is the demo pack (HONEYTALE_FUZZ_CONTENT overrides it).

#include "engine/base/Log.h"
#include "engine/base/ProcessReset.h"
#include "engine/base/Random.h"
#include "engine/base/Ref.h"
#include "engine/base/Value.h"
#include "engine/director/Director.h"
#include "engine/event/EventDispatcher.h"
#include "engine/jni/CallLog.h"
#include "engine/resource/PlistReader.h"
#include "engine/resource/SpriteFrameCache.h"
#include "engine/resource/Texture2D.h"
#include "engine/scene/Button.h"
#include "engine/storage/UserDefault.h"
#include "game/app/GameManager.h"
#include "game/data/ResoucesManager.h"
#include "game/home/GameScene.h"
#include "tests/support/ContentOverlay.h"
#include "tests/support/GameHarness.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#ifndef HONEYTALE_DEMO_PACK
#define HONEYTALE_DEMO_PACK "content/demo"
#endif

namespace {

constexpr int kChapters = 31;

std::string g_base;
std::unique_ptr<ContentOverlay> g_pack;
ht::ValueMap g_messages; // the demo pack's message list

/// Takes bytes off the input; zeros once it is spent.
class Bytes {
  public:
    Bytes(const uint8_t* data, size_t size) : _p(data), _end(data + size) {}
    bool empty() const { return _p >= _end; }
    uint8_t next() { return empty() ? 0 : *_p++; }
    int below(int n) { return n <= 0 ? 0 : next() % n; }
    int number() {
        // Small numbers mostly, and the edges.
        static const int kEdges[] = {0,  1,  2, -1, 30, 60, 61, 1000, -1000, 2147483647, -2147483647 - 1,
                                     14, 19, 20};
        const uint8_t b = next();
        if (b < 128) return b % 70;
        return kEdges[b % (sizeof kEdges / sizeof kEdges[0])];
    }

  private:
    const uint8_t* _p;
    const uint8_t* _end;
};

const char* const kTexts[] = {
    "",
    "ミツバ「こんにちは。」",
    "effect_se_thunder",
    "effect_se_",
    "effect_se_missing",
    "effect_illust_3",
    "effect_illust_",
    "effect_illust_x",
    "effect_illust_99",
    "effect_illust_-4",
    "effect_nothing",
    "effect_",
    "bg_ch,meadow",
    "bg_ch,",
    "bg_ch",
    "bg_ch,no_such_background",
    "bg_ch,meadow,extra",
    "book_effect_illust_5",
    "book_effect_illust_",
    "book_",
    "book_effect_illust_0",
    "book_effect_illust_2147483648",
    "end1",
    "end4",
    "end5",
    "選択肢",
    "選択",
    "次へ",
    "閉じる",
    "face_mitsuba",
    "face_none",
    "black",
    "meadow",
    "1",
    "-1",
    "30",
    "99999999999999999999",
    ("とても長い文章がここに入ります。とても長い文章がここに入ります。とても長い文章がここに入ります。"
     "とても長い文章がここに入ります。とても長い文章がここに入ります。"),
    "\xe3\x81", // a cut UTF-8 sequence
    "a\nb\n\n\nc",
};

const char* const kKeys[] = {"disp", "exp",  "color", "next",      "textbox", "dispmode",
                             "bg",   "text", "disp2", "nextstage", "next2"};

std::string text(Bytes& in) {
    const uint8_t b = in.next();
    if (b < 240) return kTexts[b % (sizeof kTexts / sizeof kTexts[0])];
    // Some raw bytes as well.
    std::string raw;
    for (int n = in.below(12); n > 0; --n)
        raw.push_back(static_cast<char>(in.next()));
    return raw;
}

ht::Value value(Bytes& in, int depth) {
    switch (in.below(depth > 1 ? 4 : 6)) {
    case 0:
        return ht::Value(in.number());
    case 1:
        return ht::Value(text(in));
    case 2:
        return ht::Value(static_cast<double>(in.number()) + 0.5);
    case 3:
        return ht::Value(in.below(2) == 1);
    case 4: {
        ht::ValueVector v;
        for (int n = in.below(3); n > 0; --n)
            v.push_back(value(in, depth + 1));
        return ht::Value(std::move(v));
    }
    default: {
        ht::ValueMap m;
        for (int n = in.below(3); n > 0; --n)
            m[kKeys[in.below(11)]] = value(in, depth + 1);
        return ht::Value(std::move(m));
    }
    }
}

/// A row: most keys with their usual type, some missing or of another type.
ht::Value row(Bytes& in) {
    ht::ValueMap r;
    for (const char* key : kKeys) {
        const uint8_t how = in.next();
        if (how < 24) continue; // missing
        const std::string k = key;
        if (how < 200) {
            // The usual type for the key.
            if (k == "disp" || k == "exp" || k == "textbox" || k == "dispmode")
                r[k] = ht::Value(k == "disp" ? (in.below(4) - 1) : (k == "exp" ? in.number() : in.below(3)));
            else if (k == "nextstage")
                r[k] = in.below(2) == 0 ? ht::Value(in.below(kChapters + 2) - 1) : ht::Value(text(in));
            else
                r[k] = ht::Value(text(in));
        } else {
            r[k] = value(in, 0);
        }
    }
    return ht::Value(std::move(r));
}

std::string frame(const std::string& name, int index) {
    return name + "/" + std::to_string(index);
}

/// Taps the first shown node at a tag path below the scene layer.
void tapPath(GameHarness& game, const std::string& path) {
    ht::Scene* scene = game.scene();
    if (scene == nullptr || scene->getChildren().empty()) return;
    ht::Node* node = GameHarness::findNode(scene->getChildren()[0], path);
    if (node == nullptr) return;
    const ht::Vec2 p = GameHarness::worldCentre(node);
    if (p.x < 0 || p.x > 640 || p.y < 0 || p.y > 1136) return;
    game.tap(p.x, p.y);
}

/// Every button of the running scene, for "tap something".
void buttons(ht::Node* node, std::vector<ht::Button*>& out) {
    if (node == nullptr) return;
    if (auto* b = dynamic_cast<ht::Button*>(node)) out.push_back(b);
    for (ht::Node* child : node->getChildren())
        buttons(child, out);
}

/// One game "process" for the whole run: the engine's caches (sheets, decoded pictures) stay,
/// the game's singletons, the store and the scene are made afresh for every input. Between two
/// inputs the engine must be back where it was: no object or listener of the last input may live
/// on (a leak is reported as a crash).
struct World {
    std::unique_ptr<GameHarness> game;
    int64_t baselineRefs = -1;
    size_t baselineListeners = 0;

    void clean() {
        ht::Director* director = ht::Director::getInstance();
        if (director->getRunningScene() != nullptr) {
            director->replaceScene(ht::Scene::create());
            game->runFrames(2);
        }
        ht::ProcessReset::runAll();
        ht::CallLog::clear();
        ht::UserDefault::getInstance()->close(); // the in-memory store forgets everything
        ht::AutoreleasePool::getInstance()->clear();
        game->clearLog();
    }
};

// Never destroyed: the engine's own singletons are gone by the time static destructors run.
World& g_world = *new World;

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    ht::Log::setEchoToStderr(false);
    const char* env = std::getenv("HONEYTALE_FUZZ_CONTENT");
    g_base = env != nullptr && *env != '\0' ? env : HONEYTALE_DEMO_PACK;
    g_messages = ht::PlistReader::readMapFromPath(g_base + "/lists/db_message_parameter.plist");
    if (g_messages.find("message") == g_messages.end()) {
        std::fprintf(stderr,
                     "fuzz_scenario: no content pack at %s (build honeytale_demo_pack or set "
                     "HONEYTALE_FUZZ_CONTENT)\n",
                     g_base.c_str());
        std::abort();
    }
    g_pack = std::make_unique<ContentOverlay>("", g_base);
    GameHarnessOptions options;
    options.contentDir = g_pack->dir();
    g_world.game = std::make_unique<GameHarness>(options);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Bytes in(data, size);
    const int chapter = in.below(kChapters);
    const int index = in.below(2) == 0 ? 0 : in.number();
    const int exp = in.number();

    // The chapter's script, in a copy of the message list.
    ht::ValueMap messages = g_messages;
    ht::ValueVector rows;
    for (int n = in.below(14); n > 0; --n)
        rows.push_back(row(in));
    ht::ValueMap& table = messages["message"].asValueMap();
    table["stage_" + std::to_string(chapter)] = ht::Value(std::move(rows));
    if (!g_pack->writeList("lists/db_message_parameter.plist", messages)) return 0;

    GameHarness& game = *g_world.game;
    g_world.clean();
    ht::Random::seed(in.next());
    GameManager::getInstance()->initGame();
    ResoucesManager* res = ResoucesManager::getInstance();
    res->setSceneNumber(chapter);
    res->setSceneIndex(index);
    res->setExp(exp);
    res->onSceneStart(chapter);
    ht::Scene* scene = GameScene::createScene();
    if (scene == nullptr) return 0;
    ht::Director::getInstance()->replaceScene(scene);
    game.runFrames(1);
    // At most 15 s of play an input, so that the fuzzer keeps its pace.
    ht::Director* director = ht::Director::getInstance();
    const auto firstFrame = director->getTotalFrames();
    for (int moves = 0; moves < 96 && !in.empty() && director->getTotalFrames() - firstFrame < 900; ++moves) {
        switch (in.below(12)) {
        case 0:
            game.runFrames(1 + in.below(60));
            break;
        case 1:
            tapPath(game, "1002/1016/1009");
            break; // black page
        case 2:
            tapPath(game, "1002/1001/1010");
            break; // popup page
        case 3:
            tapPath(game, "1002/1004/1002/1011");
            break; // text-box page
        case 4:
            tapPath(game, "1002/1003/1012");
            break; // choice 1
        case 5:
            tapPath(game, "1002/1003/1013");
            break; // choice 2
        case 6:
            tapPath(game, frame("1001", 1000 + in.below(5)));
            break; // an item
        case 7: {
            std::vector<ht::Button*> all;
            buttons(game.scene(), all);
            if (!all.empty()) {
                ht::Button* b = all[static_cast<size_t>(in.below(static_cast<int>(all.size())))];
                const ht::Vec2 p = GameHarness::worldCentre(b);
                if (p.x >= 0 && p.x <= 640 && p.y >= 0 && p.y <= 1136) game.tap(p.x, p.y);
            }
            break;
        }
        case 8:
            game.tap(static_cast<float>(in.next()) * 2.5f, static_cast<float>(in.next()) * 4.4f);
            break;
        case 9:
            game.runSeconds(3);
            break;
        case 10:
            game.sleep(in.number() * 60.0);
            break;
        default:
            game.runFrames(20);
            break;
        }
    }
    // Let what was started go on a while: pages typing, an illustration, a loading screen.
    game.runSeconds(2.5);

    g_world.clean();
    // What is left besides the caches of frames and decoded pictures, which only grow.
    const int64_t refs = ht::Ref::liveCount() -
                         static_cast<int64_t>(ht::SpriteFrameCache::getInstance()->size()) -
                         static_cast<int64_t>(ht::TextureCache::getInstance()->size());
    const size_t listeners = ht::Director::getInstance()->getEventDispatcher()->getListenerCount();
    if (g_world.baselineRefs < 0) {
        g_world.baselineRefs = refs;
        g_world.baselineListeners = listeners;
    }
    if (refs > g_world.baselineRefs || listeners > g_world.baselineListeners) {
        std::fprintf(
            stderr,
            "fuzz_scenario: %lld engine objects and %zu listeners outlive the game (%lld and %zu before)\n",
            static_cast<long long>(refs), listeners, static_cast<long long>(g_world.baselineRefs),
            g_world.baselineListeners);
        std::abort();
    }
    return 0;
}
