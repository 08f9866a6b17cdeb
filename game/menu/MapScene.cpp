#include "game/menu/MapScene.h"

#include "engine/base/Log.h"
#include "game/menu/MapLayer.h"

#include <new>

ht::Scene* MapScene::createScene() {
    ht::log("MapScene CREATE");
    auto* scene = ht::Scene::create();
    if (MapScene* layer = MapScene::create()) scene->addChild(layer);
    return scene;
}

MapScene* MapScene::create() {
    auto* layer = new (std::nothrow) MapScene();
    if (layer == nullptr) return nullptr;
    if (layer->init()) {
        layer->autorelease();
        return layer;
    }
    delete layer;
    return nullptr;
}

bool MapScene::init() {
    if (!ht::Layer::init()) return false;
    if (MapLayer* map = create_func<MapLayer>::create()) addChild(map);
    return true;
}

void MapScene::onEnterTransitionDidFinish() {
    ht::Layer::onEnterTransitionDidFinish();
}
