#include "game/menu/MapScene.h"

ht::Scene* MapScene::createScene() { return ht::Scene::create(); }
bool MapScene::init() { return ht::Layer::init(); }
