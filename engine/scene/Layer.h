#pragma once
// A plain container the size of the visible area, positioned by its bottom-left corner.

#include "engine/scene/Node.h"

namespace ht {

class Layer : public Node {
public:
    static Layer* create();
    bool init() override;
    void describe(NodeDescription& out) const override;

protected:
    Layer() = default;
};

} // namespace ht
