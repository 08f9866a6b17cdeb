#include "game/collection/ResultScene.h"

ht::Scene* ResultScene::createScene() { return ht::Scene::create(); }
ResultScene* ResultScene::create() { return nullptr; }
ResultScene::~ResultScene() {}
void ResultScene::onEnterTransitionDidFinish() { ht::Layer::onEnterTransitionDidFinish(); }
bool ResultScene::init() { return ht::Layer::init(); }
