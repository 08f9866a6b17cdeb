/*
 * Puts the picture book on screen as a scene: createScene wraps a ResultScene layer, and that
 * layer's init adds the ResultLayer, which does the actual work.
 */
#include "game/collection/ResultScene.h"

#include "engine/base/Log.h"
#include "game/app/SceneWithLayer.h"
#include "game/app/create_func.h"
#include "game/collection/ResultLayer.h"

#include <new>

ht::Scene* ResultScene::createScene() {
    ht::log("ResultScene CREATE");
    return sceneWithLayer<ResultScene>();
}

ResultScene* ResultScene::create() {
    return create_func<ResultScene>::initialised(new (std::nothrow) ResultScene());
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
    // A null book is skipped, so init still succeeds with an empty layer.
    if (ResultLayer* book = create_func<ResultLayer>::create()) addChild(book);
    return true;
}
