// A nine-sliced sprite's plain parts stand for what filtering the texture gives there, within
// a level, and its empty parts hold nothing filtering could show.

#include "platform/ui_slices.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "content/content.h"
#include "engine/engine.h"
#include "engine/render/sprite_art.h"

namespace {

using platform::SliceCell;
using platform::SlicePlan;

// Linear filtering at (x, y), sprite pixels from the top-left, clamped at the edges.
float sample(const engine::SpritePixels& px, float x, float y, int channel) {
    auto at = [&](int i, int j) {
        i = std::clamp(i, 0, px.width - 1);
        j = std::clamp(j, 0, px.height - 1);
        return static_cast<float>(
            px.rgba[(static_cast<size_t>(j) * static_cast<size_t>(px.width) + i) * 4 + channel]);
    };
    const float cx = x - 0.5f, cy = y - 0.5f;
    const int i = static_cast<int>(std::floor(cx)), j = static_cast<int>(std::floor(cy));
    const float fx = cx - static_cast<float>(i), fy = cy - static_cast<float>(j);
    const float top = at(i, j) + (at(i + 1, j) - at(i, j)) * fx;
    const float bottom = at(i, j + 1) + (at(i + 1, j + 1) - at(i, j + 1)) * fx;
    return top + (bottom - top) * fy;
}

// Every plain cell, where filtering and the cell's corner blend differ most, in levels; and
// whether every empty cell samples as transparent everywhere.
struct Check {
    float plainError = 0;
    bool emptyIsEmpty = true;
    int plain = 0, empty = 0;
};

Check check(const engine::SpritePixels& px, const SlicePlan& plan) {
    Check out;
    for (size_t row = 0; row + 1 < plan.ys.size(); ++row)
        for (size_t col = 0; col + 1 < plan.xs.size(); ++col) {
            const SliceCell& cell = plan.cell(col, row);
            const float x0 = plan.xs[col], x1 = plan.xs[col + 1];
            const float y0 = plan.ys[row], y1 = plan.ys[row + 1];
            out.plain += cell.kind == SliceCell::Kind::Flat;
            out.empty += cell.kind == SliceCell::Kind::Empty;
            constexpr int kSteps = 16;
            for (int sy = 0; sy <= kSteps; ++sy)
                for (int sx = 0; sx <= kSteps; ++sx) {
                    const float tx = static_cast<float>(sx) / kSteps;
                    const float ty = static_cast<float>(sy) / kSteps;
                    const float x = x0 + (x1 - x0) * tx, y = y0 + (y1 - y0) * ty;
                    if (cell.kind == SliceCell::Kind::Empty) {
                        out.emptyIsEmpty = out.emptyIsEmpty && sample(px, x, y, 3) == 0;
                        continue;
                    }
                    if (cell.kind != SliceCell::Kind::Flat) continue;
                    for (int ch = 0; ch < 4; ++ch) {
                        auto c = [&](int k) { return static_cast<float>(cell.corner[k][ch]); };
                        const float top = c(0) + (c(1) - c(0)) * tx;
                        const float bottom = c(2) + (c(3) - c(2)) * tx;
                        const float blend = top + (bottom - top) * ty;
                        out.plainError =
                            std::max(out.plainError, std::abs(blend - sample(px, x, y, ch)));
                    }
                }
        }
    return out;
}

void expectCuts(const engine::SpritePixels& px, const SlicePlan& plan) {
    const float w = static_cast<float>(px.width), h = static_cast<float>(px.height);
    EXPECT_TRUE(std::is_sorted(plan.xs.begin(), plan.xs.end()));
    EXPECT_TRUE(std::is_sorted(plan.ys.begin(), plan.ys.end()));
    ASSERT_GE(plan.xs.size(), 2u);
    ASSERT_GE(plan.ys.size(), 2u);
    EXPECT_EQ(plan.xs.front(), 0);
    EXPECT_EQ(plan.xs.back(), w);
    EXPECT_EQ(plan.ys.front(), 0);
    EXPECT_EQ(plan.ys.back(), h);
    // The border's own cuts stay, so corners keep their size.
    for (float x : {plan.borderX, w - plan.borderX})
        EXPECT_NE(std::find(plan.xs.begin(), plan.xs.end(), x), plan.xs.end()) << x;
    for (float y : {plan.borderY, h - plan.borderY})
        EXPECT_NE(std::find(plan.ys.begin(), plan.ys.end(), y), plan.ys.end()) << y;
    EXPECT_EQ(plan.cells.size(), (plan.xs.size() - 1) * (plan.ys.size() - 1));
}

// The cell right of and below the border's top-left corner: the sprite's face.
const SliceCell& face(const SlicePlan& plan) {
    const auto column = std::find(plan.xs.begin(), plan.xs.end(), plan.borderX) - plan.xs.begin();
    const auto row = std::find(plan.ys.begin(), plan.ys.end(), plan.borderY) - plan.ys.begin();
    return plan.cell(static_cast<size_t>(column), static_cast<size_t>(row));
}

TEST(SlicePlan, EveryGameSpritesPlainPartsAreWhatFilteringGivesAndItsFaceIsPlain) {
    engine::Engine engine;
    content::registerAll(engine);
    int sliced = 0;
    for (const std::string& name : engine.spriteArt().names()) {
        const engine::SpritePixels* px = engine.spriteArt().pixels(name);
        if (!px || !px->whole() || px->border <= 0) continue;
        ++sliced;
        SCOPED_TRACE(name);
        const SlicePlan plan = platform::planSlices(*px);
        expectCuts(*px, plan);
        const Check c = check(*px, plan);
        EXPECT_LE(c.plainError, 2.0f);
        EXPECT_TRUE(c.emptyIsEmpty);
    }
    EXPECT_GT(sliced, 0);
    // The big ones: a panel's, a button's and a pill's face take no texture.
    for (const char* name : {"ui/panel", "ui/button", "ui/pill"}) {
        SCOPED_TRACE(name);
        const engine::SpritePixels* px = engine.spriteArt().pixels(name);
        ASSERT_NE(px, nullptr);
        const SlicePlan plan = platform::planSlices(*px);
        EXPECT_EQ(face(plan).kind, SliceCell::Kind::Flat);
        EXPECT_GT(check(*px, plan).empty, 0) << "the clear outside its round corners";
    }
}

// 24 × 24, border 8: a vertical blend, with a lone dark dot in the face, or alpha ramping up
// steeply across.
engine::SpritePixels fixture(bool dot, bool ramp) {
    engine::SpritePixels px{24, 24, {}, 8};
    for (int y = 0; y < 24; ++y)
        for (int x = 0; x < 24; ++x) {
            auto g = static_cast<uint8_t>(200 - 4 * y);
            const auto a = static_cast<uint8_t>(ramp ? 10 * x : 255);
            if (dot && x == 12 && y == 12) g = 10;
            px.rgba.insert(px.rgba.end(), {g, g, g, a});
        }
    return px;
}

TEST(SlicePlan, ADetailInTheFaceKeepsItTexturedAndARampAtTheEdgesIsNotFlattened) {
    struct Case {
        const char* what;
        bool dot, ramp;
        bool facePlain;
    };
    for (Case c :
         {Case{"a plain face", false, false, true}, Case{"a dot in the face", true, false, false},
          Case{"alpha ramping across", false, true, true}}) {
        SCOPED_TRACE(c.what);
        const engine::SpritePixels px = fixture(c.dot, c.ramp);
        const SlicePlan plan = platform::planSlices(px);
        expectCuts(px, plan);
        const Check k = check(px, plan);
        EXPECT_LE(k.plainError, 2.0f);
        EXPECT_EQ(face(plan).kind == SliceCell::Kind::Flat, c.facePlain);
    }
}

}  // namespace
