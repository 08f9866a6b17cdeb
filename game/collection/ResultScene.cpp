#include "game/collection/ResultScene.h"

#include "engine/base/Log.h"
#include "game/collection/ResultLayer.h"

#include <new>

ht::Scene* ResultScene::createScene() {
    ht::log("ResultScene CREATE");
    auto* scene = ht::Scene::create();
    if (ResultScene* layer = ResultScene::create()) scene->addChild(layer);
    return scene;
}

ResultScene* ResultScene::create() {
    auto* layer = new (std::nothrow) ResultScene();
    if (layer == nullptr) return nullptr;
    if (layer->init()) {
        layer->autorelease();
        return layer;
    }
    delete layer;
    return nullptr;
}

ResultScene::~ResultScene() {
    ht::log("ResultScene DELETE");
}

void ResultScene::onEnterTransitionDidFinish() {
    ht::Layer::onEnterTransitionDidFinish();
}

bool ResultScene::init() {
    if (!ht::Layer::init()) return false;
    setCascadeOpacityEnabled(true);
    if (ResultLayer* book = create_func<ResultLayer>::create()) addChild(book);
    return true;
}
