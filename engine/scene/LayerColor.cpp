/*
 * Keeps a fill colour in the node's own colour and opacity, so the usual cascading applies to it.
 * Each way of creating a layer ends in the initWithColor that takes a size; the shorter forms fill
 * in transparent black or the visible size. The size can be changed later without touching the
 * colour.
 */
#include "engine/scene/LayerColor.h"

#include "engine/director/Director.h"

namespace ht {

LayerColor* LayerColor::create() { auto* node = new LayerColor();
    if (node->init()) {
        node->autorelease();
        return node;
    }
    delete node;
    return nullptr; }

LayerColor* LayerColor::create(const Color4B& color) {
    auto* layer = new LayerColor();
    if (layer->initWithColor(color)) {
        layer->autorelease();
        return layer;
    }
    delete layer;
    return nullptr;
}

LayerColor* LayerColor::create(const Color4B& color, float width, float height) {
    auto* layer = new LayerColor();
    if (layer->initWithColor(color, width, height)) {
        layer->autorelease();
        return layer;
    }
    delete layer;
    return nullptr;
}

bool LayerColor::init() { return initWithColor(Color4B(0, 0, 0, 0)); }

bool LayerColor::initWithColor(const Color4B& color) {
    const Size size = _director->getVisibleSize();
    return initWithColor(color, size.width, size.height);
}

bool LayerColor::initWithColor(const Color4B& color, float width, float height) {
    // The qualified call avoids coming back here through the virtual init. It also sets the full
    // visible size, so the requested size must be set after it.
    if (!Layer::init()) return false;
    setContentSize(Size(width, height));
    setColor(Color3B(color.r, color.g, color.b));
    setOpacity(color.a);
    return true;
}

void LayerColor::changeWidth(float width) { setContentSize(Size(width, _contentSize.height)); }

void LayerColor::changeHeight(float height) { setContentSize(Size(_contentSize.width, height)); }

void LayerColor::changeWidthAndHeight(float width, float height) { setContentSize(Size(width, height)); }

// Reports the layer's own colour, before any parent tint; alpha already appears as the opacity.
void LayerColor::describe(NodeDescription& out) const {
    Layer::describe(out);
    out.className = "LayerColor";
    std::string color;
    color += '(';
    color += std::to_string(_realColor.r);
    color += ',';
    color += std::to_string(_realColor.g);
    color += ',';
    color += std::to_string(_realColor.b);
    color += ')';
    out.add("color", color);
}

} // namespace ht
