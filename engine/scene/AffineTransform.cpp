/*
 * Holds the transform operations that need more than one line: bounding box, inverse and rotation.
 */
#include "engine/scene/AffineTransform.h"

#include <algorithm>
#include <cmath>

namespace ht {

const AffineTransform AffineTransform::IDENTITY{};

// All four corners are mapped because rotation or a negative scale can make any of them the
// extreme one.
Rect AffineTransform::apply(const Rect& r) const {
    const Vec2 p0 = apply(Vec2(r.getMinX(), r.getMinY()));
    const Vec2 p1 = apply(Vec2(r.getMaxX(), r.getMinY()));
    const Vec2 p2 = apply(Vec2(r.getMinX(), r.getMaxY()));
    const Vec2 p3 = apply(Vec2(r.getMaxX(), r.getMaxY()));
    const float minX = std::min({p0.x, p1.x, p2.x, p3.x});
    const float maxX = std::max({p0.x, p1.x, p2.x, p3.x});
    const float minY = std::min({p0.y, p1.y, p2.y, p3.y});
    const float maxY = std::max({p0.y, p1.y, p2.y, p3.y});
    return Rect(minX, minY, maxX - minX, maxY - minY);
}

// For x' = 2x + 10, y' = 2y the determinant is 4 and the new tx is (0 - 2 * 10) / 4 = -5, giving x
// = x'/2 - 5.
AffineTransform AffineTransform::invert() const {
    const float det = a * d - b * c;
    if (det == 0) return IDENTITY;
    const float inv = 1.0f / det;
    return {d * inv, -b * inv, -c * inv, a * inv, (c * ty - d * tx) * inv, (b * tx - a * ty) * inv};
}

AffineTransform AffineTransform::rotation(float degrees) {
    // Clockwise for positive angles, as the node rotation is defined.
    const double radians = -static_cast<double>(degrees) * 3.14159265358979323846 / 180.0;
    const float cs = static_cast<float>(std::cos(radians));
    const float sn = static_cast<float>(std::sin(radians));
    // At 90 degrees cs is about 0 and sn is -1, so (1, 0) maps to (0, -1): clockwise with y
    // pointing up.
    return {cs, sn, -sn, cs, 0, 0};
}

} // namespace ht
