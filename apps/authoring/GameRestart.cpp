#include "GameRestart.h"

#include "engine/base/ProcessReset.h"
#include "engine/base/Ref.h"
#include "engine/director/Director.h"
#include "engine/director/TransitionScene.h"
#include "engine/resource/EngineServices.h"
#include "engine/scene/Scene.h"
#include "game/ads/AdManager.h"
#include "game/app/GameManager.h"
#include "game/collection/ResultScene.h"
#include "game/data/ResoucesManager.h"
#include "game/home/GameScene.h"
#include "game/menu/MapScene.h"
#include "game/scenario/SinarioLayer.h"
#include "game/scenario/SinarioRow.h"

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

} // namespace

std::string restartInPlace(const std::function<void()>& end, const std::function<std::string()>& launch) {
    const int step = sceneStepShowing();
    const int pageRow = step == kSceneStepGame ? pageRowShowing() : -1;
    end();
    if (std::string problem = launch(); !problem.empty()) return problem;
    // The page on screen is shown again, read from the pack as it is now.
    if (pageRow >= 0) ResoucesManager::getInstance()->setSceneIndex(pageRow);
    showSceneStep(step);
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
