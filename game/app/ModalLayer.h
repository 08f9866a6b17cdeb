#pragma once
// The shared screen dimmer: a black rectangle over the visible area that swallows the touches
// landing on it, so that only what lies above it can be touched.

#include "engine/base/Types.h"
#include "engine/scene/Layer.h"
#include "game/app/create_func.h"

namespace ht {
class EventListenerTouchOneByOne;
class Sprite;
} // namespace ht

class ModalLayer : public ht::Layer, public create_func<ModalLayer> {
  public:
    using create_func<ModalLayer>::create;

    ~ModalLayer() override;

    /// Offset (0, 0) and opacity 128: the half-dark dimmer.
    bool init() override;
    /// The rectangle's centre at the visible centre plus `offset`, black at `opacity` (0 … 255).
    bool init(const ht::Vec2& offset, int opacity);

    /// With false, touches pass through the dimmer to whatever lies below.
    void buttonTouchEnable(bool enable);
    bool isButtonTouchEnable() const { return _swallow; }
    /// The dimming rectangle (the only child).
    ht::Sprite* getDimmer() const { return _dimmer; }

  private:
    ht::EventListenerTouchOneByOne* _touchListener = nullptr;
    ht::Sprite* _dimmer = nullptr;
    bool _swallow = false;
};
