#include "game/home/GameScene.h"

#include "engine/scene/Scene.h"

ht::Scene* GameScene::createScene() {
    ht::Scene* scene = ht::Scene::create();
    GameScene* layer = GameScene::create();
    if (scene != nullptr && layer != nullptr) scene->addChild(layer);
    return scene;
}

GameScene* GameScene::create() {
    auto* layer = new (std::nothrow) GameScene();
    if (layer != nullptr && layer->init()) {
        layer->autorelease();
        return layer;
    }
    delete layer;
    return nullptr;
}

GameScene::~GameScene() = default;
bool GameScene::init() { return ht::Layer::init(); }
void GameScene::onEnter() { ht::Layer::onEnter(); }
void GameScene::onEnterTransitionDidFinish() { ht::Layer::onEnterTransitionDidFinish(); }
void GameScene::onExit() { ht::Layer::onExit(); }
void GameScene::update(float) {}
void GameScene::addExp(int) {}
bool GameScene::checkReview() { return false; }
bool GameScene::checkEvent() { return false; }
void GameScene::sceneChange(int) {}
void GameScene::sceneChange2(int) {}
void GameScene::freeScene() {}
void GameScene::onItemTap(ht::EventCustom*) {}
void GameScene::onMovieFinished(ht::EventCustom*) {}
void GameScene::onTweetFinished(ht::EventCustom*) {}
void GameScene::onRecoveryButton(ht::EventCustom*) {}
void GameScene::onMenuButton(ht::EventCustom*) {}
void GameScene::onReviewAnswer(int) {}
void GameScene::onBookClosed(ht::EventCustom*) {}
void GameScene::onTweetButton(ht::EventCustom*) {}
void GameScene::onMovieButton(ht::EventCustom*) {}
void GameScene::onStageChange(ht::EventCustom*) {}
void GameScene::onMoreAppsButton(ht::EventCustom*) {}
void GameScene::backToTitle() {}
