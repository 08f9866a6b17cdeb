#pragma once
// The one primitive the renderer backends draw: a convex polygon filled with a colour or with an
// affinely mapped picture, tinted and blended over what is there.

#include "engine/base/Types.h"

#include <cstdint>

namespace ht {

class Image;
class Texture2D;

/// Points are in target pixels (x right, y DOWN, origin at the target's top-left corner). For a
/// picture each point also has its texel position (x right, y down, in the picture's pixels); the
/// mapping between the two is affine, so any three points that are not in a line fix it.
struct RenderPolygon {
    /// What the polygon is filled from.
    enum class Source : uint8_t {
        COLOR,   ///< `color` alone
        TEXTURE, ///< `texture`'s pixels times `color`
        IMAGE,   ///< `image`'s pixels times `color` (text)
        LAYER,   ///< the offscreen layer `layer` (a whole scene drawn earlier), `color.a` as opacity
    };
    static constexpr int kMaxPoints = 16;

    Source source = Source::COLOR;
    const Texture2D* texture = nullptr;
    const Image* image = nullptr;
    int layer = -1;
    /// The texels sampling may read (a sheet frame's own pixels, so neighbours never bleed in).
    Rect texelBounds;
    /// The tint: colours multiply, alpha is the opacity.
    Color4B color = Color4B::WHITE;
    int count = 0;
    Vec2 points[kMaxPoints];
    Vec2 texels[kMaxPoints];

    /// Adds a corner; ignored past kMaxPoints.
    void add(const Vec2& point, const Vec2& texel = Vec2()) {
        if (count >= kMaxPoints) return;
        points[count] = point;
        texels[count] = texel;
        ++count;
    }
};

} // namespace ht
