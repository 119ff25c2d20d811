#include "platform/ui_slices.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "engine/render/sprite_art.h"

namespace platform {

namespace {

// How far, in levels of 255, a plain part may stray from the texture it stands for: the
// quantised steps of a painted blend, never a visible change.
constexpr float kTolerance = 1.5f;

// A channel's best plane a + b (x - mx) + c (y - my) over texel centres.
struct Plane {
    float a = 0, b = 0, c = 0, mx = 0, my = 0;
    float at(float x, float y) const { return a + b * (x - mx) + c * (y - my); }
};

struct Fit {
    SliceCell::Kind kind = SliceCell::Kind::Texture;
    Plane channel[4];
};

// What linear filtering anywhere in the texel rectangle [x0, x1] × [y0, y1] (pixel edges, y
// from the top) can reach, and whether it is planar there. Sampling outside the sprite clamps
// to its edge, as the atlas's padding repeats it.
Fit fit(const engine::SpritePixels& px, float x0, float x1, float y0, float y1) {
    auto index = [](float edge, int size, bool low) {
        const float centre = edge - 0.5f;
        const int i = static_cast<int>(low ? std::floor(centre) : std::ceil(centre));
        return std::clamp(i, 0, size - 1);
    };
    const int i0 = index(x0, px.width, true), i1 = index(x1, px.width, false);
    const int j0 = index(y0, px.height, true), j1 = index(y1, px.height, false);
    auto texel = [&](int i, int j) {
        return &px.rgba[(static_cast<size_t>(j) * static_cast<size_t>(px.width) +
                         static_cast<size_t>(i)) *
                        4];
    };
    Fit out;
    bool empty = true;
    for (int j = j0; j <= j1 && empty; ++j)
        for (int i = i0; i <= i1 && empty; ++i) empty = texel(i, j)[3] == 0;
    if (empty) {
        out.kind = SliceCell::Kind::Empty;
        return out;
    }
    // Least squares on a full grid: the two slopes are independent of each other. Sums by
    // the row, all four channels in one pass.
    const float nx = static_cast<float>(i1 - i0 + 1), ny = static_cast<float>(j1 - j0 + 1);
    const float mx = (static_cast<float>(i0) + static_cast<float>(i1)) * 0.5f;
    const float my = (static_cast<float>(j0) + static_cast<float>(j1)) * 0.5f;
    const double sxx = ny * nx * (nx * nx - 1) / 12, syy = nx * ny * (ny * ny - 1) / 12;
    double sum[4] = {}, sx[4] = {}, sy[4] = {};
    for (int j = j0; j <= j1; ++j) {
        int64_t row[4] = {}, rowByI[4] = {};
        const uint8_t* t = texel(i0, j);
        for (int i = i0; i <= i1; ++i, t += 4)
            for (int k = 0; k < 4; ++k) {
                row[k] += t[k];
                rowByI[k] += static_cast<int64_t>(t[k]) * i;
            }
        for (int k = 0; k < 4; ++k) {
            sum[k] += static_cast<double>(row[k]);
            sx[k] += static_cast<double>(rowByI[k]) - mx * static_cast<double>(row[k]);
            sy[k] += (j - my) * static_cast<double>(row[k]);
        }
    }
    const bool atEdgeX = x0 < 0.5f || x1 > static_cast<float>(px.width) - 0.5f;
    const bool atEdgeY = y0 < 0.5f || y1 > static_cast<float>(px.height) - 0.5f;
    for (int k = 0; k < 4; ++k) {
        Plane& p = out.channel[k];
        p.a = static_cast<float>(sum[k] / (nx * ny));
        p.b = sxx > 0 ? static_cast<float>(sx[k] / sxx) : 0;
        p.c = syy > 0 ? static_cast<float>(sy[k] / syy) : 0;
        p.mx = mx;
        p.my = my;
        // Within half a texel of the sprite's edge filtering holds the edge's colour, where
        // the plane would go on sloping.
        if ((atEdgeX && std::abs(p.b) * 0.5f > kTolerance) ||
            (atEdgeY && std::abs(p.c) * 0.5f > kTolerance))
            return out;
    }
    for (int j = j0; j <= j1; ++j) {
        float at[4];
        for (int k = 0; k < 4; ++k)
            at[k] = out.channel[k].at(static_cast<float>(i0), static_cast<float>(j));
        const uint8_t* t = texel(i0, j);
        for (int i = i0; i <= i1; ++i, t += 4) {
            float worst = 0;
            for (int k = 0; k < 4; ++k) {
                worst = std::max(worst, std::abs(at[k] - t[k]));
                at[k] += out.channel[k].b;
            }
            if (worst > kTolerance) return out;
        }
    }
    out.kind = SliceCell::Kind::Flat;
    return out;
}

bool flat(const engine::SpritePixels& px, float x0, float x1, float y0, float y1) {
    return fit(px, x0, x1, y0, y1).kind == SliceCell::Kind::Flat;
}

// The smallest inset from 1 to `border` for which `plainFrom(inset)` holds (plainness only
// grows as the band narrows), `border` when none does.
template <class Plain>
float inset(float border, Plain plainFrom) {
    int lo = 1, hi = static_cast<int>(border);
    if (hi <= lo || !plainFrom(static_cast<float>(hi - 1))) return border;
    --hi;
    while (lo < hi) {
        const int mid = (lo + hi) / 2;
        if (plainFrom(static_cast<float>(mid)))
            hi = mid;
        else
            lo = mid + 1;
    }
    return static_cast<float>(lo);
}

void addCut(std::vector<float>& cuts, float at) {
    if (cuts.empty() || at > cuts.back()) cuts.push_back(at);
}

}  // namespace

SlicePlan planSlices(const engine::SpritePixels& px) {
    SlicePlan plan;
    const float w = static_cast<float>(px.width), h = static_cast<float>(px.height);
    const float bx = std::min(static_cast<float>(px.border), w * 0.5f);
    const float by = std::min(static_cast<float>(px.border), h * 0.5f);
    plan.borderX = bx;
    plan.borderY = by;
    // Each side's band between its edge and the face, as plain as it goes.
    const float left = inset(bx, [&](float k) { return flat(px, k, bx, by, h - by); });
    const float right = inset(bx, [&](float k) { return flat(px, w - bx, w - k, by, h - by); });
    const float top = inset(by, [&](float k) { return flat(px, bx, w - bx, k, by); });
    const float bottom = inset(by, [&](float k) { return flat(px, bx, w - bx, h - by, h - k); });
    for (float x : {0.0f, left, bx, w - bx, w - right, w}) addCut(plan.xs, x);
    for (float y : {0.0f, top, by, h - by, h - bottom, h}) addCut(plan.ys, y);

    for (size_t r = 0; r + 1 < plan.ys.size(); ++r)
        for (size_t c = 0; c + 1 < plan.xs.size(); ++c) {
            const float x0 = plan.xs[c], x1 = plan.xs[c + 1];
            const float y0 = plan.ys[r], y1 = plan.ys[r + 1];
            const Fit f = fit(px, x0, x1, y0, y1);
            SliceCell cell;
            cell.kind = f.kind;
            if (f.kind == SliceCell::Kind::Flat) {
                const float xs[4] = {x0, x1, x0, x1}, ys[4] = {y0, y0, y1, y1};
                for (int k = 0; k < 4; ++k) {
                    // A pixel edge is sampled half a texel from the centres beside it.
                    const float x = std::clamp(xs[k] - 0.5f, 0.0f, w - 1);
                    const float y = std::clamp(ys[k] - 0.5f, 0.0f, h - 1);
                    for (int ch = 0; ch < 4; ++ch)
                        cell.corner[k][ch] = static_cast<uint8_t>(
                            std::lround(std::clamp(f.channel[ch].at(x, y), 0.0f, 255.0f)));
                }
            }
            plan.cells.push_back(cell);
        }
    return plan;
}

}  // namespace platform
