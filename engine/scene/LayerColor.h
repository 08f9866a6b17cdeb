#pragma once
// A layer filled with one colour; its alpha is the node's opacity.

#include "engine/scene/Layer.h"

namespace ht {

class LayerColor : public Layer {
public:
    /// A transparent black layer of the visible size.
    static LayerColor* create();
    /// A layer of the visible size in the colour.
    static LayerColor* create(const Color4B& color);
    /// A layer of the given size (points) in the colour.
    static LayerColor* create(const Color4B& color, float width, float height);

    bool init() override;
    virtual bool initWithColor(const Color4B& color);
    virtual bool initWithColor(const Color4B& color, float width, float height);

    void changeWidth(float width);
    void changeHeight(float height);
    void changeWidthAndHeight(float width, float height);
    void describe(NodeDescription& out) const override;

protected:
    LayerColor() = default;
};

} // namespace ht
