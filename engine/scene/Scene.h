#pragma once
// The root of a running node tree, the size of the visible area.

#include "engine/scene/Node.h"

namespace ht {

class Scene : public Node {
public:
    static Scene* create();
    bool init() override;
    void describe(NodeDescription& out) const override;

protected:
    Scene() = default;
};

} // namespace ht
