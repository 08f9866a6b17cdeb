// Fuzz target: the scenario interpreter fed arbitrary rows. The bytes describe a chapter's script
// (rows with any of the eleven row keys, each of any value type, drawn from values that reach the
// interpreter's branches: commands, endings, choices, odd numbers) and a saved position in it;
// the script becomes the message list of the demo pack, a fresh game process builds the home
// scene on it, and the rest of the bytes play: advance buttons, choices, items, the ending's
// button, stray touches and time. Nothing may crash, leak or trip a sanitizer.
//
// Pace: time moves in large steps (a whole fade or delay in one frame), nothing is drawn, and an
// input stops once the game is idle. The pack's other lists are read once; the script's texts
// go through the list writer and reader in memory, so the game sees only what a list can hold. Each
// input starts from the same save (the first launch's, restored key by key) at the same clock.
//
// The content pack is the demo pack (HONEYTALE_FUZZ_CONTENT overrides it).

#include "engine/audio/AudioEngine.h"
#include "engine/base/Log.h"
#include "engine/base/ProcessReset.h"
#include "engine/base/Random.h"
#include "engine/base/Ref.h"
#include "engine/base/Value.h"
#include "engine/director/Director.h"
#include "engine/event/EventDispatcher.h"
#include "engine/jni/CallLog.h"
#include "engine/resource/PlistReader.h"
#include "engine/resource/PlistWriter.h"
#include "engine/resource/SpriteFrameCache.h"
#include "engine/resource/Texture2D.h"
#include "engine/scene/Button.h"
#include "engine/storage/UserDefault.h"
#include "game/app/GameManager.h"
#include "game/data/ResoucesManager.h"
#include "game/home/GameScene.h"
#include "game/scenario/EventLabel.h"
#include "game/scenario/SinarioLayer.h"
#include "tests/support/GameHarness.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <typeinfo>
#include <unordered_map>
#include <vector>

#ifndef HONEYTALE_DEMO_PACK
#define HONEYTALE_DEMO_PACK "content/demo"
#endif

namespace {

constexpr int kChapters = 31;
// Moves an input may make, the frames it may run in them, and in the settling at the end.
constexpr int kMoves = 48;
constexpr int kFrameBudget = 400;
constexpr int kSettleFrames = 200;
// The step of a wait until idle, s: longer than any fade or pop-up delay of a page.
constexpr float kSettleStep = 2.0f;

constexpr const char* kMessageList = "lists/db_message_parameter.plist";

std::string g_base;
std::map<std::string, std::shared_ptr<const ht::ValueMap>>
    g_lists;                                  // the pack's lists but the message list, read once
std::shared_ptr<const ht::ValueMap> g_script; // the message list of the input being played
std::vector<ht::StoreEntry> g_firstSave;      // the store right after the first launch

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
    // Some raw bytes as well: a length, then the bytes (tests/fuzz/scenario.dict holds the
    // script's words in this form).
    std::string raw;
    for (int n = in.below(40); n > 0; --n)
        raw.push_back(static_cast<char>(in.next()));
    return raw;
}

/// What a list holding the text reads back as (through the list writer and reader); nullopt when
/// such a list cannot be read.
std::optional<std::string> listText(const std::string& raw) {
    ht::ValueMap holder;
    holder["text"] = ht::Value(raw);
    const std::optional<ht::Value> back =
        ht::PlistReader::parse(ht::PlistWriter::toXml(ht::Value(std::move(holder))), kMessageList);
    if (!back || back->getType() != ht::Value::Type::MAP) return std::nullopt;
    const auto it = back->asValueMap().find("text");
    if (it == back->asValueMap().end() || it->second.getType() != ht::Value::Type::STRING)
        return std::nullopt;
    return it->second.asString();
}

std::unordered_map<std::string, std::optional<std::string>> g_listTexts; // kTexts' own, found once

/// Makes every text in the value what a list gives back for it: a script as the list reader
/// would read it from the writer's text, since numbers and truth values come back as they were
/// written (reals are written in their shortest exact form) and the keys are plain words. False
/// when a text makes the whole list unreadable.
bool asReadFromList(ht::Value& v) {
    switch (v.getType()) {
    case ht::Value::Type::STRING: {
        const std::string text = v.asString();
        const auto known = g_listTexts.find(text);
        const std::optional<std::string> read = known != g_listTexts.end() ? known->second : listText(text);
        if (!read) return false;
        if (*read != text) v = ht::Value(*read);
        return true;
    }
    case ht::Value::Type::VECTOR:
        for (ht::Value& item : v.asValueVector())
            if (!asReadFromList(item)) return false;
        return true;
    case ht::Value::Type::MAP:
        for (auto& [key, item] : v.asValueMap())
            if (!asReadFromList(item)) return false;
        return true;
    default:
        return true;
    }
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

/// The node as a T, or null: what dynamic_cast says, found once per type of node (a cast walks
/// the type's bases comparing their names, and the moves below cast every node of a frame).
template <typename T> T* as(ht::Node* node) {
    static std::unordered_map<const std::type_info*, bool> isT;
    const std::type_info* type = &typeid(*node);
    auto it = isT.find(type);
    if (it == isT.end()) it = isT.emplace(type, dynamic_cast<T*>(node) != nullptr).first;
    return it->second ? static_cast<T*>(node) : nullptr;
}

/// The home scene when it is the one running (after the switch of the frame), else null.
GameScene* homeLayer(GameHarness& game) {
    ht::Scene* scene = game.scene();
    if (scene == nullptr || scene->getChildren().empty()) return nullptr;
    return as<GameScene>(scene->getChildren()[0]);
}

/// The typing labels below a node.
void typing(ht::Node* node, std::vector<EventLabel*>& out) {
    if (auto* label = as<EventLabel>(node); label != nullptr && label->isTyping()) out.push_back(label);
    for (ht::Node* child : node->getChildren())
        typing(child, out);
}

/// One frame of `seconds`: the director (updates, timers, actions, scene switch), the audio, and
/// the clock moved on by as much. Nothing is drawn (the harness sets no draw hook), and a large
/// step finishes a whole delay or fade at once, so pages come and go in a few frames. A timer
/// fires at most once a frame, so a typing page text (the only typing there is) is given the ticks
/// the step covers beyond that one first: it keeps pace with the clock instead of taking a frame a
/// character.
void step(GameHarness& game, float seconds) {
    const int extra = static_cast<int>(seconds / SinarioLayer::kTypeInterval + 0.5f) - 1;
    GameScene* home = extra > 0 ? homeLayer(game) : nullptr;
    ht::Node* pages = home != nullptr ? home->getChildByTag(GameScene::kTagSinario) : nullptr;
    if (pages != nullptr) {
        std::vector<EventLabel*> labels;
        typing(pages, labels);
        for (EventLabel* label : labels)
            label->retain(); // a callback may take another label off the screen
        for (EventLabel* label : labels)
            for (int i = 0; i < extra && label->isTyping(); ++i)
                label->oneStepInterval(SinarioLayer::kTypeInterval);
        for (EventLabel* label : labels)
            label->release();
    }
    ht::Director::getInstance()->mainLoop(seconds);
    ht::AudioEngine::update(seconds);
    game.sleep(seconds);
}

/// A node below `node` (or itself) is still moving: an action running or a text being typed.
bool moving(ht::Node* node) {
    if (node->getNumberOfRunningActions() > 0) return true;
    if (auto* label = as<EventLabel>(node); label != nullptr && label->isTyping()) return true;
    for (ht::Node* child : node->getChildren())
        if (moving(child)) return true;
    return false;
}

/// Something is still on its way: a scene switch, or an action or typing anywhere in the home
/// scene except the layers that move for ever (items hopping, the character walking, the
/// status's blinking notice). Waiting on the player, or on no one, is idle.
bool busy(GameHarness& game) {
    ht::Director* director = ht::Director::getInstance();
    if (director->getNextScene() != nullptr || director->isInTransition()) return true;
    GameScene* home = homeLayer(game);
    if (home == nullptr) return false;
    if (home->getNumberOfRunningActions() > 0) return true;
    for (ht::Node* child : home->getChildren()) {
        const int tag = child->getTag();
        if (tag == GameScene::kTagItems || tag == GameScene::kTagCharacter || tag == GameScene::kTagStatus)
            continue;
        if (moving(child)) return true;
    }
    return false;
}

/// Large steps until the game is idle, at most `frames` of them; the frames used.
int settle(GameHarness& game, float seconds, int frames) {
    int used = 0;
    while (used < frames && busy(game)) {
        step(game, seconds);
        ++used;
    }
    return used;
}

/// A touch pressed and released between two frames (the next move runs them).
void touch(GameHarness& game, float x, float y) {
    game.press(x, y);
    game.release(x, y);
}

/// The node and every parent of it are shown.
bool shown(const ht::Node* node) {
    for (; node != nullptr; node = node->getParent())
        if (!node->isVisible()) return false;
    return true;
}

/// Taps the node at a tag path below the scene layer when it is on screen (a touch where a hidden
/// button would be is a stray touch, which another move makes).
void tapPath(GameHarness& game, const std::string& path) {
    ht::Scene* scene = game.scene();
    if (scene == nullptr || scene->getChildren().empty()) return;
    ht::Node* node = GameHarness::findNode(scene->getChildren()[0], path);
    if (node == nullptr || !shown(node)) return;
    const ht::Vec2 p = GameHarness::worldCentre(node);
    if (p.x < 0 || p.x > 640 || p.y < 0 || p.y > 1136) return;
    touch(game, p.x, p.y);
}

/// Every button of the running scene, for "tap something".
void buttons(ht::Node* node, std::vector<ht::Button*>& out) {
    if (node == nullptr) return;
    if (auto* b = as<ht::Button>(node)) out.push_back(b);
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
            step(*game, GameHarness::kFrameSeconds);
        }
        ht::ProcessReset::runAll();
        // Sounds would play on into the next input (a looping music never ends). Stopped, not
        // reset: the engine keeps the sound lengths it has read.
        ht::AudioEngine::stopAll();
        ht::CallLog::clear();
        restoreFirstSave();
        ht::AutoreleasePool::getInstance()->clear();
        game->setNow(GameHarnessOptions().epoch);
    }

    /// Puts the store back to the first launch's keys and values, writing only what differs
    /// (far cheaper than a new store and the first launch's hundred writes).
    static void restoreFirstSave() {
        ht::UserDefault* store = ht::UserDefault::getInstance();
        // Both lists are in key order: one pass finds what was added, changed or removed.
        const std::vector<ht::StoreEntry> now = store->entries();
        std::vector<const ht::StoreEntry*> wanted;
        auto first = g_firstSave.begin();
        for (const ht::StoreEntry& entry : now) {
            for (; first != g_firstSave.end() && first->key < entry.key; ++first)
                wanted.push_back(&*first);
            if (first == g_firstSave.end() || entry.key < first->key) {
                store->deleteValueForKey(entry.key.c_str());
                continue;
            }
            if (first->type != entry.type || !(first->value == entry.value)) wanted.push_back(&*first);
            ++first;
        }
        for (; first != g_firstSave.end(); ++first)
            wanted.push_back(&*first);
        for (const ht::StoreEntry* entry : wanted) {
            const char* key = entry->key.c_str();
            switch (entry->type) {
            case ht::StoreEntry::Type::INT:
                store->setInteger64ForKey(key, entry->whole); // times are 64 bits
                break;
            case ht::StoreEntry::Type::DOUBLE:
                store->setDoubleForKey(key, entry->value.asDouble());
                break;
            case ht::StoreEntry::Type::BOOL:
                store->setBoolForKey(key, entry->value.asBool());
                break;
            case ht::StoreEntry::Type::STRING:
                store->setStringForKey(key, entry->value.asString());
                break;
            }
        }
    }
};

// Never destroyed: the engine's own singletons are gone by the time static destructors run.
World& g_world = *new World;

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    ht::Log::setEchoToStderr(false);
    const char* env = std::getenv("HONEYTALE_FUZZ_CONTENT");
    g_base = env != nullptr && *env != '\0' ? env : HONEYTALE_DEMO_PACK;
    for (const char* list : {"lists/db_chara_parameter.plist", "lists/db_item_parameter.plist",
                             "lists/db_stage_parameter.plist", "lists/db_game_parameter.plist"}) {
        g_lists[list] =
            std::make_shared<const ht::ValueMap>(ht::PlistReader::readMapFromPath(g_base + "/" + list));
        if (g_lists[list]->empty()) {
            std::fprintf(stderr,
                         "fuzz_scenario: no content pack at %s (build honeytale_demo_pack or set "
                         "HONEYTALE_FUZZ_CONTENT)\n",
                         g_base.c_str());
            std::abort();
        }
    }
    ResoucesManager::setListSource([](const std::string& path) -> std::shared_ptr<const ht::ValueMap> {
        if (path == kMessageList) return g_script;
        auto it = g_lists.find(path);
        return it == g_lists.end() ? std::make_shared<const ht::ValueMap>(ht::PlistReader::readMap(path))
                                   : it->second;
    });
    for (const char* t : kTexts)
        g_listTexts.emplace(t, listText(t));
    GameHarnessOptions options;
    options.contentDir = g_base;
    options.captureLog = false; // nothing here reads the log
    g_world.game = std::make_unique<GameHarness>(options);
    // The first launch, once: every input starts from the save it leaves.
    GameManager::getInstance()->initGame();
    g_firstSave = ht::UserDefault::getInstance()->entries();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Bytes in(data, size);
    const int chapter = in.below(kChapters);
    const int index = in.below(2) == 0 ? 0 : in.number();
    const int exp = in.number();

    // The message list holds this chapter's script alone (the other chapters play nothing), as
    // the list reader would read it back from the writer's text.
    ht::ValueVector rows;
    for (int n = in.below(14); n > 0; --n)
        rows.push_back(row(in));
    ht::Value script(std::move(rows));
    ht::ValueMap messages;
    if (asReadFromList(script)) {
        ht::ValueMap table;
        table["stage_" + std::to_string(chapter)] = std::move(script);
        messages["message"] = ht::Value(std::move(table));
    }
    g_script = std::make_shared<const ht::ValueMap>(std::move(messages));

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
    step(game, GameHarness::kFrameSeconds);
    // The moves, each a tap, a step of time or a wait until the game is idle; the frames an
    // input may run are capped so that the fuzzer keeps its pace whatever the script types.
    static const float kSteps[] = {0.25f, 0.5f, 1.0f, 2.0f, 5.0f, 12.0f};
    int frames = 0;
    for (int moves = 0; moves < kMoves && !in.empty() && frames < kFrameBudget; ++moves) {
        switch (in.below(12)) {
        case 0:
            // A few true frames: a tap may then land in the middle of an animation.
            game.runFrames(1 + in.below(3));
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
                if (p.x >= 0 && p.x <= 640 && p.y >= 0 && p.y <= 1136) touch(game, p.x, p.y);
            }
            break;
        }
        case 8:
            touch(game, static_cast<float>(in.next()) * 2.5f, static_cast<float>(in.next()) * 4.4f);
            break;
        case 9:
            step(game, kSteps[in.below(6)]);
            ++frames;
            break;
        case 10:
            game.sleep(in.number() * 60.0);
            break;
        default:
            frames += settle(game, kSettleStep, kFrameBudget - frames);
            break;
        }
        ++frames;
    }
    // Let what was started come to rest: pages typing, an illustration, a loading screen.
    settle(game, kSettleStep, kSettleFrames);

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
