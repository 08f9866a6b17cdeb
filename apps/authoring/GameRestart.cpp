#include "GameRestart.h"

#include "engine/base/ProcessReset.h"
#include "engine/base/Ref.h"
#include "engine/director/Director.h"
#include "engine/director/TransitionScene.h"
#include "engine/resource/EngineServices.h"
#include "engine/resource/FileUtils.h"
#include "engine/scene/Scene.h"
#include "game/ads/AdManager.h"
#include "game/app/GameManager.h"
#include "game/collection/ResultScene.h"
#include "game/data/ResoucesManager.h"
#include "game/data/StorageManager.h"
#include "game/home/GameScene.h"
#include "game/menu/MapScene.h"
#include "game/scenario/SinarioLayer.h"
#include "game/scenario/SinarioRow.h"

#include <optional>

namespace ht::authoring {

void freshProcess(const std::function<void()>& hostReset) {
    // Scenes first, while the singletons their destructors may reach still exist.
    Director::getInstance()->reset();
    ProcessReset::runAll();
    if (hostReset) hostReset();
    EngineServices::resetForFreshProcess();
    // A singleton's teardown may have touched the engine again.
    Director::getInstance()->reset();
    ProcessReset::runAll();
    AutoreleasePool::getInstance()->clear();
}

namespace {

/// The row of the scenario page on the home scene now, or -1 when none shows. A page saves the
/// row after it as it opens (and the sounds played with it), so the page's own row is the last
/// one before the saved index that makes a page; a choice saves nothing and is the saved row.
int pageRowShowing() {
    Scene* scene = Director::getInstance()->getRunningScene();
    if (scene == nullptr) return -1;
    Node* story = nullptr;
    for (Node* child : scene->getChildren())
        if (dynamic_cast<GameScene*>(child) != nullptr) story = child->getChildByTag(GameScene::kTagSinario);
    if (story == nullptr) return -1;
    auto shows = [story](int tag) {
        Node* node = story->getChildByTag(tag);
        return node != nullptr && node->isVisible();
    };
    auto* res = ResoucesManager::getInstance();
    const int chapter = res->getSceneNumber();
    const int index = res->getSceneIndex();
    if (shows(SinarioLayer::kTagSelect)) return index;
    if (!shows(SinarioLayer::kTagPopup) && !shows(SinarioLayer::kTagBlack) &&
        !shows(SinarioLayer::kTagTextBoxBg))
        return -1;
    for (int row = index - 1; row >= 0; --row) {
        const SinarioRow r = SinarioRow::read(chapter, row);
        const bool skipped = r.has("disp") && r.getInt("disp") == 1;
        const std::string text = r.has("text") ? r.getText("text") : std::string();
        if (!skipped && !SinarioRow::startsWith(text, "effect_se")) return row;
    }
    return -1;
}

/// Where a reload returns to: the screen, and on the home scene the story's place.
struct Place {
    std::string pack; // the asset root it belongs to
    int step = kSceneStepTitleSkip;
    int chapter = 0;
    int index = 0;
    int exp = 0;
    int pageRow = -1;
};

/// The place before a reload that found the pack unreadable: the next reload, once the pack is
/// fixed, returns there rather than to the title the broken pack was shown on.
std::optional<Place>& waitingPlace() {
    static std::optional<Place> place;
    return place;
}

} // namespace

std::string restartInPlace(const std::function<void()>& end, const std::function<std::string()>& launch) {
    Place here;
    const std::string pack = FileUtils::getInstance()->getAssetRoot();
    // A place left waiting by another pack (another run in this process) is not this one's.
    if (waitingPlace() && waitingPlace()->pack == pack) {
        here = *waitingPlace();
    } else {
        here.pack = pack;
        here.step = sceneStepShowing();
        auto* res = ResoucesManager::getInstance();
        here.chapter = res->getSceneNumber();
        here.index = res->getSceneIndex();
        here.exp = res->getExp();
        here.pageRow = here.step == kSceneStepGame ? pageRowShowing() : -1;
    }
    end();
    if (std::string problem = launch(); !problem.empty()) return problem;
    auto* res = ResoucesManager::getInstance();
    if (!res->isEveryListRead()) {
        // A list the game cannot read (its errors are logged): the story is not played on it,
        // so that nothing of the place is lost, and the title waits for the fix.
        waitingPlace() = here;
        showSceneStep(kSceneStepTitleSkip);
        return "";
    }
    waitingPlace().reset();
    if (here.step == kSceneStepGame) {
        StorageManager::Batch place;
        res->setSceneNumber(here.chapter);
        res->setExp(here.exp);
        // The page on screen is shown again, read from the pack as it is now.
        res->setSceneIndex(here.pageRow >= 0 ? here.pageRow : here.index);
    }
    showSceneStep(here.step);
    return "";
}

int sceneStepShowing() {
    Scene* scene = Director::getInstance()->getRunningScene();
    if (auto* transition = dynamic_cast<TransitionScene*>(scene)) scene = transition->getInScene();
    if (scene == nullptr) return kSceneStepTitleSkip;
    for (Node* child : scene->getChildren()) {
        if (dynamic_cast<GameScene*>(child) != nullptr) return kSceneStepGame;
        if (dynamic_cast<MapScene*>(child) != nullptr) return kSceneStepMap;
        if (dynamic_cast<ResultScene*>(child) != nullptr) return kSceneStepResult;
    }
    return kSceneStepTitleSkip;
}

void showSceneStep(int step) {
    // The launch queued the title's interstitial request, which the title takes on its first
    // frame; the title is skipped here, and so is its request.
    AdManager::getInstance()->clearAdInter();
    auto* game = GameManager::getInstance();
    game->setPrevScene(kSceneStepTitle);
    game->setNextScene(static_cast<eSceneStep>(step));
    game->nextScene(kTransitionNone);
}

} // namespace ht::authoring
