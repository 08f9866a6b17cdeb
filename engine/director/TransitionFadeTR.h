#pragma once
// The outgoing scene, cut into tiles, fades away from the bottom-left corner towards the
// top-right, uncovering the incoming scene.

#include "engine/director/TransitionScene.h"

namespace ht {

class TransitionFadeTR : public TransitionScene {
public:
    static TransitionFadeTR* create(float duration, Scene* scene);
    bool initWithDuration(float duration, Scene* scene) override;

    /// Tiles across and up (12 rows, columns by the screen's aspect).
    int getGridColumns() const { return _columns; }
    int getGridRows() const { return _rows; }
    /// How far a tile (column from the left, row from the bottom) has faded: 0 whole, 1 gone.
    float getTileFade(int column, int row) const;
    Orientation getOrientation() const override { return Orientation::OUT_ON_TOP; }
    void describe(NodeDescription& out) const override;

protected:
    TransitionFadeTR() = default;

    int _columns = 12;
    int _rows = 12;
};

} // namespace ht
