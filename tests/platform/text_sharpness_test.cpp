// Small text on a small frame: each glyph drawn must be the glyph rasterized at the size it is
// shown, not a big one shrunk (which smears "Test Ad" into "Tcst Au").

#include <gtest/gtest.h>
#include <stb_truetype.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <fstream>
#include <iterator>
#include <limits>
#include <map>
#include <string>
#include <vector>

#include "engine/ui/animator.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_world.h"
#include "platform/font.h"
#include "platform/gl_fixture.h"

namespace {

using platform::testing::Frame;

struct Coverage {
    int width = 0, height = 0;
    std::vector<float> at;  // rows from the top, 0..1
    float operator()(int x, int y) const {
        return x < 0 || y < 0 || x >= width || y >= height ? 0.0f : at[y * width + x];
    }
};

// The glyph as the font rasterizes it at `pixels` high.
Coverage rasterized(const std::string& file, char32_t cp, float pixels) {
    static std::map<std::string, std::vector<unsigned char>> read;
    std::vector<unsigned char>& ttf = read[file];
    if (ttf.empty()) {
        std::ifstream in(file, std::ios::binary);
        ttf.assign(std::istreambuf_iterator<char>(in), {});
    }
    stbtt_fontinfo info;
    EXPECT_TRUE(stbtt_InitFont(&info, ttf.data(), 0));
    int w = 0, h = 0, xo = 0, yo = 0;
    unsigned char* bits = stbtt_GetCodepointBitmap(
        &info, 0, stbtt_ScaleForPixelHeight(&info, pixels), static_cast<int>(cp), &w, &h, &xo, &yo);
    Coverage c{w, h, std::vector<float>(static_cast<size_t>(w) * h)};
    for (size_t i = 0; i < c.at.size(); ++i) c.at[i] = bits[i] / 255.0f;
    stbtt_FreeBitmap(bits, nullptr);
    return c;
}

// Mean difference between the glyph and the frame's white-on-black ink where it fits best.
float bestDifference(const Frame& f, const Coverage& glyph) {
    float best = std::numeric_limits<float>::max();
    for (int oy = 0; oy + glyph.height <= f.height; ++oy)
        for (int ox = 0; ox + glyph.width <= f.width; ++ox) {
            float sum = 0;
            for (int y = -1; y <= glyph.height; ++y)
                for (int x = -1; x <= glyph.width; ++x) {
                    const int fx = ox + x, fy = oy + y;
                    const float ink = fx < 0 || fy < 0 || fx >= f.width || fy >= f.height
                                          ? 0.0f
                                          : f.at(fx, f.height - 1 - fy).r;
                    sum += std::abs(ink - glyph(x, y));
                }
            best = std::min(best, sum / static_cast<float>((glyph.width + 2) * (glyph.height + 2)));
        }
    return best;
}

struct TextSharpness : platform::testing::DrawingTest {};

TEST_F(TextSharpness, SmallLabelsAreTheGlyphsRasterizedAtTheirShownSize) {
    ASSERT_TRUE(renderer->hasFont()) << "the deps script installs the font";
    const std::string font = platform::RendererOptions{}.font.string();
    engine::GameObject& canvas = world.canvas("c");
    auto& back = world.element("back", canvas, {0, 0, 1080, 1920})
                     .gameObject()
                     .addComponent<engine::Image>();
    back.setColor({0, 0, 1, 1});  // blue: no red of its own under the white ink
    engine::Text& label = world.element("label", canvas, {300, 800, 500, 300})
                              .gameObject()
                              .addComponent<engine::Text>();
    label.setColor(engine::Color::white());
    // The frame is a tenth of the canvas: 120 units are 12 pixels, 60 are 6 (a slot number's).
    for (float size : {120.0f, 90.0f, 60.0f}) {
        label.fontSize = size;
        for (char32_t cp : {U'T', U'e', U's', U'A', U'd', U'4'}) {
            label.setText(std::string(1, static_cast<char>(cp)));
            const Frame f = draw();
            const float diff = bestDifference(f, rasterized(font, cp, size / 10));
            EXPECT_LT(diff, 0.03f) << "'" << static_cast<char>(cp) << "' at " << size / 10
                                   << " px differs from the font's own rasterization";
        }
    }
}

// Columns and rows of the white ink on the blue back, where it is over `least` (its red):
// {left, right, bottom, top}, -1 for none.
std::array<int, 4> inkBox(const Frame& f, float least = 0.5f) {
    std::array<int, 4> box{-1, -1, -1, -1};
    for (int y = 0; y < f.height; ++y)
        for (int x = 0; x < f.width; ++x)
            if (f.at(x, y).r > least) {
                if (box[0] < 0) box = {x, x, y, y};
                box = {std::min(box[0], x), std::max(box[1], x), std::min(box[2], y),
                       std::max(box[3], y)};
            }
    return box;
}

struct TextSizes : platform::testing::DrawingTest {
    engine::Text* label = nullptr;
    void SetUp() override {
        DrawingTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        ASSERT_TRUE(renderer->hasFont()) << "the deps script installs the font";
        engine::GameObject& canvas = world.canvas("c");
        world.element("back", canvas, {0, 0, 1080, 1920})
            .gameObject()
            .addComponent<engine::Image>()
            .setColor({0, 0, 1, 1});
        label = &world.element("label", canvas, {40, 700, 1000, 500})
                     .gameObject()
                     .addComponent<engine::Text>();
        label->setColor(engine::Color::white());
        label->align = engine::TextAlign::Left;
        label->setText("H");
    }
};

// A pulse or a pop sweeps the label through some fifteen pixel heights (51 to 66 on the
// frame): it is drawn from the few heights of the ladder the sweep crosses, and its ink still
// follows the animation's scale, smoothly.
TEST_F(TextSizes, TextWhoseSizeAnimatesIsDrawnFromAFewHeightsAtItsSizeOfTheMoment) {
    label->fontSize = 600;  // 60 px on this frame
    const auto steady = inkBox(draw());
    ASSERT_GE(steady[0], 0);
    const int steadyWidth = steady[1] - steady[0] + 1;
    const size_t before = renderer->atlasUse().sizedGlyphs;
    auto& animator = label->gameObject().addComponent<engine::Animator>();
    for (engine::AnimatorClip clip : {engine::AnimatorClip::Pulse, engine::AnimatorClip::PopIn}) {
        SCOPED_TRACE(clip == engine::AnimatorClip::Pulse ? "pulse" : "pop");
        animator.clip = clip;
        animator.speed = 0.5f;
        animator.setEnabled(false);
        animator.setEnabled(true);  // a pop starts over
        for (int frame = 0; frame < 120; ++frame) {
            world.engine.tick(1.0f / 60.0f);
            const float scale = animator.pulseScale() * animator.popScale();
            const Frame f = draw();
            if (animator.fade() < 0.3f) continue;  // a pop's first frames are next to clear
            const auto box = inkBox(f, 0.5f * animator.fade());
            ASSERT_GE(box[0], 0) << "frame " << frame;
            EXPECT_NEAR(box[1] - box[0] + 1, steadyWidth * scale, 2.0f) << "frame " << frame;
            EXPECT_NEAR(box[0], steady[0], 1.5f) << "grows about its pivot, frame " << frame;
        }
        // At most three heights: 54, 64 and 77 px.
        EXPECT_LE(renderer->atlasUse().sizedGlyphs, before + 3);
    }
}

// A label resized to every height from 4 to 150 px: the first few heights are rasterized as
// they are, later ones come from the ladder, so the glyphs stay few.
TEST_F(TextSizes, ManySteadySizesLeaveTheGlyphCountBounded) {
    const std::string font = platform::RendererOptions{}.font.string();
    for (int px = 4; px <= 150; ++px) {
        label->fontSize = static_cast<float>(px) * 10;
        const auto box = inkBox(draw(), 0.2f);
        ASSERT_GE(box[0], 0) << px << " px";
        // As tall as the font's own "H" of that height, whichever picture draws it.
        EXPECT_NEAR(box[3] - box[2] + 1, rasterized(font, U'H', static_cast<float>(px)).height,
                    1.5f)
            << px << " px";
    }
    const size_t ladder = 22;  // steps from 4 to 160 px, four an octave
    EXPECT_LE(renderer->atlasUse().sizedGlyphs, platform::Font::kMostSteadyHeights + ladder);
}

}  // namespace
