#pragma once
// The picture-book scene: thumbnails of every illustration, locked and unlocked.

#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"

class ResultScene : public ht::Layer {
  public:
    /// A new scene holding the picture book.
    static ht::Scene* createScene();
    /// A new, autoreleased ResultScene (null when init fails).
    static ResultScene* create();

    ~ResultScene() override;
    void onEnterTransitionDidFinish() override;
    /// Adds the ResultLayer.
    bool init() override;

  protected:
    ResultScene() = default;
};
