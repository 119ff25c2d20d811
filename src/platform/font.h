#pragma once
// Font: a TrueType font measured once at a fixed pixel height, for Latin text (ASCII and
// Latin-1). Each glyph is rasterized and goes into the interface atlas the first time it is
// drawn, so a screen's glyphs take time and atlas room and no others do. Layout scales the baked
// glyphs' metrics to each text's size; the pictures drawn are rasterized again at the size they
// take on the screen (sized()), so small text in a small window is as crisp as the font allows, not
// a shrunken big glyph.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui_atlas.h"

namespace engine {
class Log;
}

namespace platform {

/// A glyph rasterized at one whole pixel height.
struct SizedGlyph {
    int x0 = 0, y0 = 0;         ///< its picture's top-left from the pen on the baseline, y down
    int width = 0, height = 0;  ///< 0 for one with no ink
    AtlasRegion region;
};

struct Glyph {
    /// Box of the glyph relative to the pen on the baseline, in baked pixels, y down.
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    float advance = 0;
    int width = 0, height = 0;  ///< its picture, pixels; 0 for one with no ink (a space)
};

class Font {
public:
    /// Pixel height the glyphs are baked at.
    static constexpr float kBakeSize = 96;

    /// Loads and bakes the font, or nullptr (logged) when the file is missing or unreadable.
    [[nodiscard]] static std::unique_ptr<Font> load(const std::filesystem::path& file,
                                                    UiAtlas& atlas, engine::Log& log);

    /// The first half of load (reading the file and measuring every glyph), which touches no
    /// atlas and logs nothing, so it may run on any thread; place() finishes it.
    struct Baked;
    [[nodiscard]] static std::unique_ptr<Baked> bake(const std::filesystem::path& file);
    /// Makes a font that puts its glyphs into `atlas` (which must outlive it) as they are
    /// drawn: the font, or nullptr (logged) when baking failed.
    [[nodiscard]] static std::unique_ptr<Font> place(Baked&& baked, UiAtlas& atlas,
                                                     engine::Log& log);

    /// The glyph of a code point; '?' stands in for one the font lacks.
    const Glyph& glyph(char32_t codePoint) const;
    /// Where the glyph's picture lies in the atlas, packed on first use. A glyph with no ink,
    /// or one the atlas refused (said once to `log`), gives an empty region (width 0).
    const AtlasRegion& region(char32_t codePoint, engine::Log& log);
    /// The glyph rasterized at `pixelHeight` (the size its text takes on the screen), packed
    /// on first use; nullptr when it cannot be (a size out of range, no font data kept, the
    /// atlas or the cache full): then the baked glyph, scaled, stands in.
    const SizedGlyph* sized(char32_t codePoint, int pixelHeight, engine::Log& log);
    /// Sizes sized() rasterizes at.
    static constexpr int kSmallestSized = 4, kLargestSized = 160;
    /// The pixel height to rasterize text `shown` pixels tall at, 0 when out of range. Steady
    /// text gets its own height (rounded) while the font has taken few heights; text whose size
    /// animates, or a new height once many are taken, gets the nearest step at or above it of a
    /// short ladder (four steps an octave), drawn scaled down: an animation adds no new sizes.
    int rasterHeight(float shown, bool scaling);
    /// Steady heights rasterHeight() gives as they are; past them, new ones take the ladder.
    static constexpr int kMostSteadyHeights = 24;
    /// Heights rasterHeight() has given steady text as they are.
    int steadyHeights() const { return steadyCount_; }
    /// Glyphs sized() has rasterized (each size of each glyph counts once).
    size_t sizedCount() const;

    /// Baseline to baseline, and top of the tallest glyph above the baseline, baked pixels.
    float lineHeight() const { return lineHeight_; }
    float ascent() const { return ascent_; }

    ~Font();

private:
    Font();
    struct Source;
    static size_t indexOf(char32_t codePoint);

    UiAtlas* atlas_ = nullptr;
    std::vector<Glyph> glyphs_;         // index: code point - first
    std::vector<AtlasRegion> regions_;  // width 0 until packed
    std::vector<bool> tried_;
    std::vector<bool> steady_ = std::vector<bool>(kLargestSized + 1);  // heights given as they are
    int steadyCount_ = 0;
    float lineHeight_ = 0, ascent_ = 0;
    std::unique_ptr<Source> source_;  // the font file, for every glyph's picture
};

struct Font::Baked {
    std::string warning;  ///< said when placed; with no glyphs, the font is not drawn
    bool failed = false;  ///< no glyphs: the file was missing, unreadable or unbakeable
    std::vector<Glyph> glyphs;
    float lineHeight = 0, ascent = 0;
    std::vector<unsigned char> ttf;  ///< the file, kept for the glyphs' pictures
};

}  // namespace platform
