/*
 * Puts the story map into a scene: createScene wraps a MapScene layer in a new scene, and its init
 * adds the MapLayer that does the work.
 */
#include "game/menu/MapScene.h"

#include "engine/base/Log.h"
#include "game/app/SceneWithLayer.h"
#include "game/app/create_func.h"
#include "game/menu/MapLayer.h"

#include <new>

ht::Scene* MapScene::createScene() {
    ht::log("MapScene CREATE");
    return sceneWithLayer<MapScene>();
}

MapScene* MapScene::create() {
    // The constructor is protected, so the object is made here, inside the class.
    return create_func<MapScene>::initialised(new (std::nothrow) MapScene());
}

bool MapScene::init() {
    if (!ht::Layer::init()) return false;
    if (MapLayer* map = create_func<MapLayer>::create()) addChild(map);
    return true;
}

void MapScene::onEnterTransitionDidFinish() {
    ht::Layer::onEnterTransitionDidFinish();
}
