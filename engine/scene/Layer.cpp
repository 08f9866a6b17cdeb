/*
 * Turns a node into a container whose box is taken from the visible size once, in init, and not
 * updated here afterwards.
 */
#include "engine/scene/Layer.h"

namespace ht {

Layer* Layer::create() { auto* node = new Layer();
    if (node->init()) {
        node->autorelease();
        return node;
    }
    delete node;
    return nullptr; }

bool Layer::init() {
    if (!Node::init()) return false;
    setFullScreenContent();
    return true;
}

void Layer::describe(NodeDescription& out) const {
    Node::describe(out);
    out.className = "Layer";
}

} // namespace ht
