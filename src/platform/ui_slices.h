#pragma once
// SlicePlan: a nine-sliced sprite cut finer than its nine parts, so that the parts whose pixels
// are one colour or a straight blend (a panel's face, the inner side of its rim) can be drawn
// from vertex colours with no texture fetch, and parts with nothing to show not at all. The
// cuts are the sprite's border plus, on each side, the inset past which its band is plain.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace engine {
struct SpritePixels;
}

namespace platform {

struct SliceCell {
    enum class Kind : uint8_t {
        Texture,  ///< drawn from the atlas, filtered
        Flat,     ///< what filtering would give there, within a level, from `corner`
        Empty,    ///< every pixel filtering reaches is fully transparent
    };
    Kind kind = Kind::Texture;
    /// Straight-alpha RGBA at the cell's top-left, top-right, bottom-left, bottom-right.
    uint8_t corner[4][4] = {};
};

struct SlicePlan {
    /// Cuts in sprite pixels: xs from the left, ys from the top, ascending, from 0 to the size,
    /// every one within a border (the face between is one cell across and one down).
    std::vector<float> xs, ys;
    /// The border as drawn, at most half the sprite, across and down.
    float borderX = 0, borderY = 0;
    /// (xs.size() - 1) × (ys.size() - 1) cells, a row of them at a time from the top.
    std::vector<SliceCell> cells;

    const SliceCell& cell(size_t column, size_t row) const {
        return cells[row * (xs.size() - 1) + column];
    }
};

/// The plan of a whole sprite with a border (its pixels there, `border` > 0).
SlicePlan planSlices(const engine::SpritePixels& px);

}  // namespace platform
