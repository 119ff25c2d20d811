#pragma once
// Rect: an axis-aligned rectangle given by its bottom-left corner and its size.

#include "engine/math/vec.h"

namespace engine {

struct Rect {
    float x = 0, y = 0, width = 0, height = 0;

    /// Inside or on the edge.
    bool contains(Vec2 p) const {
        return p.x >= x && p.x <= x + width && p.y >= y && p.y <= y + height;
    }
    Vec2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }
    /// Bottom-left corner.
    Vec2 min() const { return {x, y}; }
    /// Top-right corner.
    Vec2 max() const { return {x + width, y + height}; }
    Vec2 size() const { return {width, height}; }
    friend bool operator==(Rect, Rect) = default;
};

}  // namespace engine
