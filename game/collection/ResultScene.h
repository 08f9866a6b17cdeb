#pragma once
// The picture-book scene: thumbnails of every illustration, locked and unlocked.

#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"

class ResultScene : public ht::Layer {
public:
    /// A new scene holding the picture book.
    static ht::Scene* createScene();
    bool init() override;
};
