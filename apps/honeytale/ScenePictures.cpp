#include "ScenePictures.h"

#include "engine/resource/Texture2D.h"
#include "engine/scene/Node.h"
#include "engine/scene/Sprite.h"

namespace ht::window {

namespace {

void visit(Node* node, bool parentAnimated, const std::function<bool()>& timeLeft, size_t& decoded) {
    if (!node->isVisible()) return;
    // A picture fading in starts at opacity 0: its action runs on the sprite or on the layer
    // holding it (which cascades the opacity).
    const bool animated = node->getNumberOfRunningActions() > 0;
    if (auto* sprite = dynamic_cast<Sprite*>(node);
        sprite && (animated || parentAnimated || sprite->getDisplayedOpacity() > 0)) {
        const Texture2D* texture = sprite->getTexture();
        if (texture && texture->isDecodePending() && timeLeft()) {
            texture->isDrawable(); // decodes it here, or takes it from its worker
            ++decoded;
        }
    }
    for (Node* child : node->getChildren())
        visit(child, animated, timeLeft, decoded);
}

} // namespace

size_t ScenePictures::decodeSoonShown(Node* root, const std::function<bool()>& timeLeft) {
    size_t decoded = 0;
    if (root) visit(root, false, timeLeft, decoded);
    return decoded;
}

} // namespace ht::window
