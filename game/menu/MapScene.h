#pragma once
// The story map scene: the chapters reached, with their stage-selection pop-ups.

#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"

class MapScene : public ht::Layer {
  public:
    /// A new scene holding the story map.
    static ht::Scene* createScene();
    /// A new, autoreleased MapScene (null when init fails).
    static MapScene* create();

    /// Adds the MapLayer.
    bool init() override;
    void onEnterTransitionDidFinish() override;

  protected:
    MapScene() = default;
};
