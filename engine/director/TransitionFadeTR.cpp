#include "engine/director/TransitionFadeTR.h"

#include <algorithm>
#include <cmath>

namespace ht {

TransitionFadeTR* TransitionFadeTR::create(float duration, Scene* scene) {
    auto* transition = new TransitionFadeTR();
    if (transition->initWithDuration(duration, scene)) {
        transition->autorelease();
        return transition;
    }
    delete transition;
    return nullptr;
}

bool TransitionFadeTR::initWithDuration(float duration, Scene* scene) {
    if (!TransitionScene::initWithDuration(duration, scene)) return false;
    // Square-ish tiles: 12 across the shorter side.
    const Size size = getContentSize();
    _rows = 12;
    _columns = 12;
    if (size.width > 0 && size.height > 0) {
        if (size.height >= size.width)
            _rows = std::max(1, static_cast<int>(std::lround(12.0 * size.height / size.width)));
        else
            _columns = std::max(1, static_cast<int>(std::lround(12.0 * size.width / size.height)));
    }
    return true;
}

float TransitionFadeTR::getTileFade(int column, int row) const {
    if (column < 0 || row < 0 || column >= _columns || row >= _rows) return 1.0f;
    const float p = getProgress();
    if (p >= 1.0f) return 1.0f;
    // A diagonal front sweeps from the bottom-left corner to past the top-right one; each tile
    // fades over the last stretch before the front passes it.
    const float diagonal = static_cast<float>(_columns + _rows);
    const float position = (static_cast<float>(column) + static_cast<float>(row) + 1.0f) / diagonal;
    const float band = 0.25f;
    const float front = p * (1.0f + band);
    const float fade = (front - position) / band;
    return std::clamp(fade, 0.0f, 1.0f);
}

void TransitionFadeTR::describe(NodeDescription& out) const {
    TransitionScene::describe(out);
    out.className = "TransitionFadeTR";
}

} // namespace ht
