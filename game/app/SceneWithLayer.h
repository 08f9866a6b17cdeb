#pragma once
// The body of a scene class's createScene(): the class itself is the scene's only layer.
//
//   ht::Scene* MapScene::createScene() {
//       ht::log("MapScene CREATE");
//       return sceneWithLayer<MapScene>();
//   }

#include "engine/scene/Scene.h"

/// A new scene holding a new T (T::create()); the scene stays empty when the layer fails, and
/// null comes back only when the scene itself cannot be made.
template <typename T> ht::Scene* sceneWithLayer() {
    ht::Scene* scene = ht::Scene::create();
    if (scene == nullptr) return nullptr;
    if (T* layer = T::create()) scene->addChild(layer);
    return scene;
}
