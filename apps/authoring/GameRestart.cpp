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
#include "game/home/GameScene.h"
#include "game/menu/MapScene.h"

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

std::string restartInPlace(const std::function<void()>& end, const std::function<std::string()>& launch) {
    const int step = sceneStepShowing();
    end();
    if (std::string problem = launch(); !problem.empty()) return problem;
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
