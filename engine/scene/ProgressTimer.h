#pragma once
// A progress bar or dial that shows part of a sprite by a percentage.

#include "engine/scene/Node.h"

#include <vector>

namespace ht {

class Sprite;

/// Draws its sprite (held, not a child) cut to the percentage. The content size is the sprite's.
/// BAR: a rectangle that grows from the midpoint along the bar change rate (rate (1, 0) with
/// midpoint (0, y) grows rightwards from the left edge). RADIAL: a clockwise sweep from 12 o'clock
/// around the midpoint. The renderer draws getSprite()'s picture with this node's displayed colour
/// and opacity, clipped to getBarVisibleRect() or getRadialPolygon().
class ProgressTimer : public Node {
  public:
    enum class Type { RADIAL, BAR };

    /// A timer on the sprite (RADIAL, midpoint (0.5, 0.5), rate (1, 1), 0%); null when sprite is null.
    static ProgressTimer* create(Sprite* sprite);
    bool initWithSprite(Sprite* sprite);
    ~ProgressTimer() override;

    void setType(Type type) { _type = type; }
    Type getType() const { return _type; }
    /// Where the bar grows from or the dial turns about, 0..1 of the content (clamped).
    void setMidpoint(const Vec2& midpoint);
    const Vec2& getMidpoint() const { return _midpoint; }
    /// How much each axis grows with the percentage, 0..1 per axis (clamped); 0 keeps that axis full.
    void setBarChangeRate(const Vec2& rate);
    const Vec2& getBarChangeRate() const { return _barChangeRate; }
    /// The share shown, 0..100 (clamped; a value that is not a number counts as 0).
    void setPercentage(float percentage);
    float getPercentage() const { return _percentage; }
    /// The dial turns anticlockwise.
    void setReverseDirection(bool reverse) { _reverseDirection = reverse; }
    bool isReverseDirection() const { return _reverseDirection; }

    /// Replaces the sprite (retained; null keeps the old one); the content size follows it.
    void setSprite(Sprite* sprite);
    Sprite* getSprite() const { return _sprite; }

    /// BAR: the visible part of the sprite in the node's (and the sprite's) content space.
    Rect getBarVisibleRect() const;
    /// RADIAL: the visible region as a polygon (centre first) in content space; empty at 0%.
    std::vector<Vec2> getRadialPolygon() const;

    void setColor(const Color3B& color) override;
    void setOpacity(GLubyte opacity) override;
    void describe(NodeDescription& out) const override;

  protected:
    ProgressTimer() = default;

    Sprite* _sprite = nullptr; // retained
    Type _type = Type::RADIAL;
    Vec2 _midpoint{0.5f, 0.5f};
    Vec2 _barChangeRate{1, 1};
    float _percentage = 0;
    bool _reverseDirection = false;
};

} // namespace ht
