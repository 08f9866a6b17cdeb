/*
 * Creates an autoreleased scene node, or null when init fails, and applies the full-screen content
 * set-up during init.
 */
#include "engine/scene/Scene.h"

namespace ht {

Scene* Scene::create() { auto* node = new Scene();
    if (node->init()) {
        node->autorelease();
        return node;
    }
    delete node;
    return nullptr; }

bool Scene::init() {
    if (!Node::init()) return false;
    setFullScreenContent();
    return true;
}

void Scene::describe(NodeDescription& out) const {
    Node::describe(out);
    out.className = "Scene";
}

} // namespace ht
