/*
 * Holds the game-wide start-up, scene switching and a few helpers for chance, geometry, text and
 * time. initGame loads the sheets on each launch and writes the defaults only when no saved game
 * exists. A scene change takes two steps: setNextScene stores the step through StorageManager,
 * then nextScene reads it back, builds that scene, wraps it in a transition if one is asked for
 * and gives it to the director. A caller must therefore store the step before it calls nextScene.
 */
#include "game/app/GameManager.h"

#include "engine/base/Clock.h"
#include "engine/base/Macros.h"
#include "engine/base/ProcessReset.h"
#include "engine/base/Random.h"
#include "engine/director/Director.h"
#include "engine/director/TransitionCrossFade.h"
#include "engine/director/TransitionFade.h"
#include "engine/director/TransitionFadeTR.h"
#include "engine/director/TransitionPageTurn.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "game/app/ReadyTimes.h"
#include "game/data/ResoucesManager.h"
#include "game/data/SaveKeys.h"
#include "game/data/StorageManager.h"
#include "game/data/TextuerManager.h"

#include "game/collection/ResultScene.h"
#include "game/home/GameScene.h"
#include "game/menu/MapScene.h"
#include "game/menu/TopScene.h"

#include <cmath>
#include <cstdint>
#include <sstream>

namespace {
GameManager* s_instance = nullptr;

constexpr const char* kSheetUi = "images/image.plist";
constexpr const char* kSheetCharaDir = "images/characters/";
constexpr const char* kSheetCharaList = "tex_chara.plist";
constexpr const char* kSheetItemDir = "images/items/";
constexpr const char* kSheetItemList = "tex_item.plist";
constexpr const char* kFontName = "fonts/arial.ttf";

/// Pictures whose flags the first launch clears (flag 0 is never used).
constexpr int kFirstPicture = 1;
constexpr int kLastPicture = 19;
/// Tutorial dialogs 0 … 2.
constexpr int kTutorialCount = 3;
/// The first item slot becomes ready this long after the first launch, s.
constexpr int kFirstItemDelaySec = 5;

constexpr float kDesignHeight = 1136;
} // namespace

GameManager* GameManager::getInstance() {
    if (s_instance == nullptr) {
        s_instance = new GameManager();
        // The reset hook releases the instance and clears the pointer, so the next getInstance
        // call builds a fresh one and registers its hook again.
        ht::ProcessReset::add([] {
            s_instance->release();
            s_instance = nullptr;
        });
    }
    return s_instance;
}

// --- new game --------------------------------------------------------------------------------

void GameManager::initGame() {
    // The sheets are loaded before the save check, because a launch with a saved game returns
    // early and needs them too.
    auto* textures = TextuerManager::getInstance();
    textures->addTexuer(kSheetUi);
    textures->addTexuer(std::string(kSheetCharaDir) + kSheetCharaList);
    textures->addTexuer(std::string(kSheetItemDir) + kSheetItemList);

    auto* res = ResoucesManager::getInstance();
    res->setBgmName("");
    if (res->isSaveInit()) {
        ReadyTimes::bringWithinReach(nowTimeSec());
        return;
    }

    // The first launch: every default in one commit, the mark that a saved game exists last, so
    // that a launch interrupted before the commit writes every default again next time.
    StorageManager::Batch setUp;
    resetGame(0);
    res->onSound();
    res->setBgmVolume(1.0f);
    res->setSeVolume(1.0f);
    res->setVoiceVolume(1.0f);
    setPrevScene(kSceneStepTitle);

    const int64_t now = nowTimeSec();
    res->setRecoveryTime(now);
    res->setRecoveryTwTime(now);
    res->setRecoveryMovieTime(now);

    res->setReviewCount(0);
    res->setReviewFlag(0);

    const int chapters = res->getSceneCount();
    for (int i = 0; i < chapters; ++i) {
        res->offSceneClear(i);
        res->setSceneClearIndexInit(i);
        res->offSceneStart(i);
    }

    for (int t = 0; t < kTutorialCount; ++t)
        res->setTutorialFlag(t, false);

    res->setItemCount(0);

    const int slots = res->getItemMax();
    const int spacing = res->getItemStartTime();
    // Slots become ready one after another: with a spacing of 60 s, slot 0 is ready at now + 5,
    // slot 1 at now + 65 and slot 2 at now + 125.
    for (int i = 0; i < slots; ++i)
        res->setItemResultTime(i, i * spacing + now + kFirstItemDelaySec);

    for (int p = kFirstPicture; p <= kLastPicture; ++p)
        res->setPictureFlag(p, false);

    res->setFlagLastMap(0);
    res->setFlagEndingFirst(0);

    res->onSaveInit();
}

void GameManager::resetGame(int chapter) {
    // Groups the three writes, so that chapter, index and exp are saved together. initGame calls
    // this inside its own wider batch.
    StorageManager::Batch step;
    auto* res = ResoucesManager::getInstance();
    res->setSceneNumber(chapter);
    res->setSceneIndex(0);
    res->setExp(0);
}

// --- scene steps -----------------------------------------------------------------------------

void GameManager::setNextScene(eSceneStep step) {
    StorageManager::getInstance()->saveInt(kKeyNextScene, step);
}

eSceneStep GameManager::getNextScene() {
    // The stored number is cast without a range check; createSceneForStep returns null for one
    // that matches no step, and nextScene then falls back to the title.
    return static_cast<eSceneStep>(StorageManager::getInstance()->loadInt(kKeyNextScene));
}

void GameManager::setPrevScene(eSceneStep step) {
    StorageManager::getInstance()->saveInt(kKeyPrevScene, step);
}

eSceneStep GameManager::getPrevScene() {
    return static_cast<eSceneStep>(StorageManager::getInstance()->loadInt(kKeyPrevScene));
}

float GameManager::transitionDuration(eTransitionType transition) {
    switch (transition) {
    case kTransitionFade:
        return 0.5f;
    case kTransitionFadeTR:
    case kTransitionPageTurn:
    case kTransitionCrossFade:
        return 2.0f;
    case kTransitionNone:
        break;
    }
    // Reached by kTransitionNone and by a value outside the enum; nextScene shows the scene
    // directly in both cases, so the 0 is not used there.
    return 0;
}

ht::Scene* GameManager::createSceneForStep(eSceneStep step) {
    switch (step) {
    case kSceneStepTitle:
        return TopScene::createScene(false, false);
    case kSceneStepTitleSkip:
        return TopScene::createScene(false, true);
    case kSceneStepGame:
        return GameScene::createScene();
    case kSceneStepMap:
        return MapScene::createScene();
    case kSceneStepResult:
        return ResultScene::createScene();
    }
    return nullptr;
}

void GameManager::nextScene(eTransitionType transition) {
    // The log is copied into the save at each scene change: a damaged log then costs at most the
    // progress of one scene.
    StorageManager::getInstance()->checkpoint();
    const eSceneStep step = getNextScene();
    ht::Scene* scene = createSceneForStep(step);
    // A damaged save can hold any number; the title is the safe place to go then.
    if (scene == nullptr) scene = createSceneForStep(kSceneStepTitle);
    HT_CHECK_RETURN(scene != nullptr, "the scene of a step could not be built");

    ht::Scene* shown = scene;
    const float duration = transitionDuration(transition);
    switch (transition) {
    case kTransitionFade:
        shown = ht::TransitionFade::create(duration, scene);
        break;
    case kTransitionFadeTR:
        shown = ht::TransitionFadeTR::create(duration, scene);
        break;
    case kTransitionPageTurn:
        shown = ht::TransitionPageTurn::create(duration, scene, true);
        break;
    case kTransitionCrossFade:
        shown = ht::TransitionCrossFade::create(duration, scene);
        break;
    case kTransitionNone:
        break;
    }
    if (shown == nullptr) shown = scene;

    ht::Director::getInstance()->replaceScene(shown);
}

// --- shared helpers --------------------------------------------------------------------------

int GameManager::getRand(int min, int max) {
    // Both bounds are included, hence the + 1. The 64-bit arithmetic keeps wide bounds such as
    // INT_MIN and INT_MAX from overflowing.
    const int64_t range = static_cast<int64_t>(max) - static_cast<int64_t>(min) + 1;
    // Callers pass min < max; equal or swapped bounds give min rather than a division by zero.
    if (range <= 1) return min;
    const uint64_t draw = ht::Random::next();
    // For bounds 1 and 6 the range is 6; a draw of 10 leaves 4, which gives 5.
    return static_cast<int>(static_cast<int64_t>(min) +
                            static_cast<int64_t>(draw % static_cast<uint64_t>(range)));
}

double GameManager::getLength(ht::Vec2 a, ht::Vec2 b) {
    const float dx = std::fabs(b.x - a.x);
    const float dy = std::fabs(b.y - a.y);
    return std::sqrt(static_cast<double>(dx) * dx + static_cast<double>(dy) * dy);
}

ht::Vec2 GameManager::getAngle2Vec2(double angle, double length) {
    // The angle is in degrees from the positive x axis: angle 90 and length 10 give about (0, 10).
    const double radians = angle * 3.141592653589793 / 180;
    return ht::Vec2(static_cast<float>(std::cos(radians) * length),
                    static_cast<float>(std::sin(radians) * length));
}

std::vector<std::string> GameManager::split(const std::string& text, char separator) {
    std::vector<std::string> pieces;
    std::istringstream stream(text);
    std::string piece;
    // Empty pieces between separators are kept, but a separator at the end adds none: "a,,b" gives
    // a, an empty piece and b, while "a," gives only a. An empty text gives no pieces.
    while (std::getline(stream, piece, separator))
        pieces.push_back(piece);
    return pieces;
}

int64_t GameManager::nowTimeSec() {
    return ht::Clock::now();
}

std::string GameManager::fontName() {
    return kFontName;
}

bool GameManager::is4inch() {
    return ht::Director::getInstance()->getVisibleSize().height == kDesignHeight;
}

void GameManager::setCascadeOpacityEnabled(ht::Node* node, bool enabled) {
    if (node == nullptr) return;
    node->setCascadeOpacityEnabled(enabled);
    // Walks the whole subtree as it is now; children added later need another call.
    for (ht::Node* child : node->getChildren())
        setCascadeOpacityEnabled(child, enabled);
}

// With width 3, ABCDE becomes ABC and DE on two lines, while a full stop 。 or a × after ABC stays
// on the first line and D starts the next. Line breaks already in the text count as characters and
// do not restart the count.
std::string GameManager::textLineBrake(std::string text, int width) {
    static const std::string kFullStop = "\xE3\x80\x82"; // 。
    static const std::string kTimes = "\xC3\x97";        // ×

    std::string result;
    result.reserve(text.size() + text.size() / 8);
    int count = 0;
    bool pending = false;
    size_t pos = 0;
    while (pos < text.size()) {
        const auto lead = static_cast<unsigned char>(text[pos]);
        // The lead byte gives the length of a UTF-8 character, so a multi-byte one is not split
        // and counts as one: 0xE3 gives 3 bytes, 0xC3 gives 2.
        size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
        // A text that ends in the middle of a character yields a shorter last piece, so pos stops
        // exactly at the end.
        if (pos + length > text.size()) length = text.size() - pos;
        const std::string character = text.substr(pos, length);
        pos += length;

        if (pending && character != kFullStop && character != kTimes) {
            result += '\n';
            count = 0;
            pending = false;
        }
        result += character;
        ++count;
        // The break is only marked here and written before the next character, so a text that ends
        // exactly at the width gets no trailing line break.
        if (count >= width) pending = true;
    }
    return result;
}
