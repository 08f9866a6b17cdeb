/*
 * Turns a percentage into the part of a sprite to show, as a rectangle for bars or a fan polygon
 * for radial timers, in points of the content size. The setters clamp their input, which the
 * geometry relies on, and both shapes are computed afresh at each call. The sprite is retained but
 * not added as a child here, so colour and opacity are handed to it explicitly.
 */
#include "engine/scene/ProgressTimer.h"

#include "engine/scene/Sprite.h"

#include <algorithm>
#include <cmath>

namespace ht {

namespace {

Vec2 clamp01(const Vec2& v) {
    // std::clamp would let NaN through, since its comparisons with NaN are false.
    auto c = [](float f) { return std::isnan(f) ? 0.0f : std::clamp(f, 0.0f, 1.0f); };
    return Vec2(c(v.x), c(v.y));
}

} // namespace

ProgressTimer* ProgressTimer::create(Sprite* sprite) {
    if (!sprite) return nullptr;
    auto* timer = new ProgressTimer();
    if (!timer->initWithSprite(sprite)) {
        delete timer;
        return nullptr;
    }
    timer->autorelease();
    return timer;
}

bool ProgressTimer::initWithSprite(Sprite* sprite) {
    if (!Node::init() || !sprite) return false;
    setAnchorPoint(Vec2::ANCHOR_MIDDLE);
    setSprite(sprite);
    return true;
}

ProgressTimer::~ProgressTimer() {
    if (_sprite) _sprite->release();
}

void ProgressTimer::setSprite(Sprite* sprite) {
    // Null keeps the current sprite; setting the same one again changes nothing, not even the
    // content size.
    if (!sprite || sprite == _sprite) return;
    sprite->retain();
    if (_sprite) _sprite->release();
    _sprite = sprite;
    setContentSize(sprite->getContentSize());
}

void ProgressTimer::setMidpoint(const Vec2& midpoint) {
    _midpoint = clamp01(midpoint);
}

void ProgressTimer::setBarChangeRate(const Vec2& rate) {
    _barChangeRate = clamp01(rate);
}

void ProgressTimer::setPercentage(float percentage) {
    // An experience gauge divides by a maximum that may be 0: that reads as empty, not as NaN.
    _percentage = std::isnan(percentage) ? 0.0f : std::clamp(percentage, 0.0f, 100.0f);
}

Rect ProgressTimer::getBarVisibleRect() const {
    float alpha = _percentage / 100.0f;
    // Half the visible share per axis; an axis with rate 0 stays full.
    Vec2 half = Vec2((1 - _barChangeRate.x) + alpha * _barChangeRate.x,
                     (1 - _barChangeRate.y) + alpha * _barChangeRate.y) *
                0.5f;
    // Midpoint (0, 0.5) and rate (1, 0) at 25% give half (0.125, 0.5): x spans -0.125..0.125 and
    // is shifted to 0..0.25, while y stays 0..1. As half is at most 0.5 per axis, a shift cannot
    // push the other end out.
    Vec2 min = _midpoint - half;
    Vec2 max = _midpoint + half;
    // Pushed back inside the sprite, so a bar from an edge grows from that edge.
    if (min.x < 0) {
        max.x -= min.x;
        min.x = 0;
    }
    if (max.x > 1) {
        min.x -= max.x - 1;
        max.x = 1;
    }
    if (min.y < 0) {
        max.y -= min.y;
        min.y = 0;
    }
    if (max.y > 1) {
        min.y -= max.y - 1;
        max.y = 1;
    }
    const Size& size = getContentSize();
    return Rect(min.x * size.width, min.y * size.height, (max.x - min.x) * size.width,
                (max.y - min.y) * size.height);
}

std::vector<Vec2> ProgressTimer::getRadialPolygon() const {
    std::vector<Vec2> polygon;
    if (_percentage <= 0) return polygon;
    const Size& size = getContentSize();
    Vec2 centre(_midpoint.x * size.width, _midpoint.y * size.height);
    float sign = _reverseDirection ? -1.0f : 1.0f;
    constexpr float kTwoPi = 6.28318530718f;
    // The angle of a point, measured from 12 o'clock in the sweep's sense, in [0, 2π).
    auto angleOf = [&](const Vec2& p) {
        // x goes first in atan2, so 0 is straight up and angles grow clockwise; sign mirrors x for
        // the reverse direction.
        float a = std::atan2(sign * (p.x - centre.x), p.y - centre.y);
        return a < 0 ? a + kTwoPi : a;
    };
    float sweep = _percentage / 100.0f * kTwoPi;

    polygon.push_back(centre);
    polygon.push_back(Vec2(centre.x, size.height));
    std::vector<Vec2> corners = {Vec2(size.width, size.height), Vec2(size.width, 0), Vec2(0, 0),
                                 Vec2(0, size.height)};
    // Corners must be listed in sweep order, or the outline would cross itself.
    if (_reverseDirection) std::reverse(corners.begin(), corners.end());
    for (const Vec2& corner : corners)
        if (angleOf(corner) < sweep) polygon.push_back(corner);
    if (_percentage >= 100) {
        // A full sweep ends where it began, so the outline closes at the top point without a
        // border search.
        polygon.push_back(Vec2(centre.x, size.height));
        return polygon;
    }
    // Where the sweep's edge meets the sprite's border.
    Vec2 dir(sign * std::sin(sweep), std::cos(sweep));
    float t = 1e30f;
    // The nearest border hit wins, and near-zero components are skipped to avoid dividing by them.
    // At 25% of a 100x100 sprite about its middle, dir is (1, 0) and t is 50, ending the fan at
    // (100, 50) after corner (100, 100).
    if (dir.x > 1e-6f) t = std::min(t, (size.width - centre.x) / dir.x);
    if (dir.x < -1e-6f) t = std::min(t, -centre.x / dir.x);
    if (dir.y > 1e-6f) t = std::min(t, (size.height - centre.y) / dir.y);
    if (dir.y < -1e-6f) t = std::min(t, -centre.y / dir.y);
    polygon.push_back(centre + dir * t);
    return polygon;
}

void ProgressTimer::setColor(const Color3B& color) {
    Node::setColor(color);
    if (_sprite) _sprite->setColor(color);
}

void ProgressTimer::setOpacity(GLubyte opacity) {
    Node::setOpacity(opacity);
    if (_sprite) _sprite->setOpacity(opacity);
}

void ProgressTimer::describe(NodeDescription& out) const {
    Node::describe(out);
    // Set after Node::describe, which fills in a class name itself.
    out.className = "ProgressTimer";
    out.add("type", std::string(_type == Type::BAR ? "bar" : "radial"));
    out.add("percentage", _percentage);
    if (_sprite) {
        if (!_sprite->getSpriteFrameName().empty())
            out.addText("frame", _sprite->getSpriteFrameName());
        else if (!_sprite->getTextureFile().empty())
            out.addText("file", _sprite->getTextureFile());
    }
}

} // namespace ht
