#include "game/menu/MapScene.h"

ht::Scene* MapScene::createScene() { return ht::Scene::create(); }
MapScene* MapScene::create() { return nullptr; }
bool MapScene::init() { return ht::Layer::init(); }
void MapScene::onEnterTransitionDidFinish() { ht::Layer::onEnterTransitionDidFinish(); }
