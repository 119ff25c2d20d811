#pragma once
// Font: a TrueType font baked once at a fixed pixel height into the interface atlas, for
// Latin text (ASCII and Latin-1). Layout scales the baked glyphs to each text's size.

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui_atlas.h"

namespace engine {
class Log;
}

namespace platform {

struct Glyph {
    AtlasRegion region;
    /// Box of the glyph relative to the pen on the baseline, in baked pixels, y down.
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    float advance = 0;
};

class Font {
public:
    /// Pixel height the glyphs are baked at.
    static constexpr float kBakeSize = 96;

    /// Loads and bakes the font, or nullptr (logged) when the file is missing or unreadable.
    [[nodiscard]] static std::unique_ptr<Font> load(const std::filesystem::path& file,
                                                    UiAtlas& atlas, engine::Log& log);

    /// The slow half of load (reading the file and rasterizing every glyph), which touches no
    /// atlas and logs nothing, so it may run on any thread; place() finishes it.
    struct Baked;
    [[nodiscard]] static std::unique_ptr<Baked> bake(const std::filesystem::path& file);
    /// Puts baked glyphs into the atlas: the font, or nullptr (logged) when baking failed.
    [[nodiscard]] static std::unique_ptr<Font> place(const Baked& baked, UiAtlas& atlas,
                                                     engine::Log& log);

    /// The glyph of a code point; '?' stands in for one the font lacks.
    const Glyph& glyph(char32_t codePoint) const;
    /// Baseline to baseline, and top of the tallest glyph above the baseline, baked pixels.
    float lineHeight() const { return lineHeight_; }
    float ascent() const { return ascent_; }

private:
    Font() = default;
    std::vector<Glyph> glyphs_;  // index: code point - kFirst
    float lineHeight_ = 0, ascent_ = 0;
};

struct Font::Baked {
    std::string warning;     ///< said when placed; with no glyphs, the font is not drawn
    bool failed = false;     ///< no glyphs: the file was missing, unreadable or unbakeable
    std::vector<uint8_t> rgba;  ///< the glyph page: white, with coverage as alpha
    std::vector<Glyph> glyphs;  ///< regions in page pixels, not yet in the atlas
    float lineHeight = 0, ascent = 0;
};

}  // namespace platform
