#include "game/collection/ResultScene.h"

ht::Scene* ResultScene::createScene() { return ht::Scene::create(); }
bool ResultScene::init() { return ht::Layer::init(); }
