#pragma once
// A full-screen picture chosen by name: "images/background/" + name + "_1136"/"_960" (by screen)
// + ".jpg"/".png" (by whether transparency is needed). Asking for the name already shown does
// nothing, so callers may ask on every step.

#include "engine/base/Types.h"
#include "engine/scene/Layer.h"
#include "game/app/create_func.h"

#include <string>

class BackgroundLayer : public ht::Layer, public create_func<BackgroundLayer> {
  public:
    using create_func<BackgroundLayer>::create;

    /// Tag of the picture sprite.
    static constexpr int kTagPicture = 1000;

    ~BackgroundLayer() override;
    /// An empty background (no picture yet).
    bool init() override;
    /// Cascading opacity on, then the picture `name` (PNG when `png`).
    bool init(std::string name, bool png = false);
    /// Shows the picture `name` unless it is already the current one (whatever `png` is).
    void changeBg(std::string name, bool png = false);
    /// Tints the picture, when there is one.
    void setBgColor(const ht::Color3B& color);

    /// Name of the picture on screen; "" before the first change.
    const std::string& getBgName() const { return _currentName; }
    /// Asset path of a picture for this screen.
    static std::string fileNameFor(const std::string& name, bool png);

  protected:
    BackgroundLayer() = default;
    friend class create_func<BackgroundLayer>;

  private:
    std::string _currentName;
};
