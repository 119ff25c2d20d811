#include "platform/font.h"

#include <stb_truetype.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <unordered_map>

#include "engine/services/log.h"

namespace platform {

namespace {
constexpr int kFirst = 32;
constexpr int kCount = 256 - kFirst;  // printable ASCII and Latin-1 (some gaps are controls)
}  // namespace

struct Font::Source {
    std::vector<unsigned char> ttf;
    stbtt_fontinfo info{};
    std::unordered_map<uint32_t, SizedGlyph> sized;  // key: pixel height << 8 | glyph index
    bool full = false;                               // said once
};

// Enough for every label of several window sizes; past it, text falls back to scaled glyphs.
constexpr size_t kMostSized = 8000;

Font::Font() = default;
Font::~Font() = default;

std::unique_ptr<Font::Baked> Font::bake(const std::filesystem::path& file) {
    auto baked = std::make_unique<Baked>();
    baked->failed = true;
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        baked->warning = "font not found: " + file.string() + "; its texts are not drawn";
        return baked;
    }
    std::error_code unknown;
    const auto bytes = std::filesystem::file_size(file, unknown);
    std::vector<unsigned char> ttf(unknown ? 0 : static_cast<size_t>(bytes));
    in.read(reinterpret_cast<char*>(ttf.data()), static_cast<std::streamsize>(ttf.size()));
    if (!in) ttf.clear();
    stbtt_fontinfo info;
    if (ttf.empty() ||
        !stbtt_InitFont(&info, ttf.data(), stbtt_GetFontOffsetForIndex(ttf.data(), 0))) {
        baked->warning = "cannot read the font " + file.string() + "; its texts are not drawn";
        return baked;
    }
    // Only the boxes now: a glyph's picture at the baked size is drawn when it is first
    // needed, and most text never needs it (see sized()).
    baked->failed = false;
    const float scale = stbtt_ScaleForPixelHeight(&info, kBakeSize);
    int ascent = 0, descent = 0, gap = 0;
    stbtt_GetFontVMetrics(&info, &ascent, &descent, &gap);
    baked->ascent = ascent * scale;
    baked->lineHeight = (ascent - descent + gap) * scale;
    baked->glyphs.resize(kCount);
    for (int i = 0; i < kCount; ++i) {
        const int glyph = stbtt_FindGlyphIndex(&info, kFirst + i);
        int advance = 0, bearing = 0, x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        stbtt_GetGlyphHMetrics(&info, glyph, &advance, &bearing);
        stbtt_GetGlyphBitmapBox(&info, glyph, scale, scale, &x0, &y0, &x1, &y1);
        Glyph& g = baked->glyphs[i];
        g.x0 = static_cast<float>(x0);
        g.y0 = static_cast<float>(y0);
        g.x1 = static_cast<float>(x1);
        g.y1 = static_cast<float>(y1);
        g.advance = scale * static_cast<float>(advance);
        g.width = x1 - x0;
        g.height = y1 - y0;
    }
    baked->ttf = std::move(ttf);
    return baked;
}

std::unique_ptr<Font> Font::place(Baked&& baked, UiAtlas& atlas, engine::Log& log) {
    if (!baked.warning.empty()) log.warning(baked.warning);
    if (baked.failed) return nullptr;
    std::unique_ptr<Font> font(new Font());
    font->atlas_ = &atlas;
    font->ascent_ = baked.ascent;
    font->lineHeight_ = baked.lineHeight;
    font->glyphs_ = std::move(baked.glyphs);
    font->regions_.resize(font->glyphs_.size());
    font->tried_.resize(font->glyphs_.size());
    auto source = std::make_unique<Source>();
    source->ttf = std::move(baked.ttf);
    if (!source->ttf.empty() && stbtt_InitFont(&source->info, source->ttf.data(),
                                               stbtt_GetFontOffsetForIndex(source->ttf.data(), 0)))
        font->source_ = std::move(source);
    return font;
}

std::unique_ptr<Font> Font::load(const std::filesystem::path& file, UiAtlas& atlas,
                                 engine::Log& log) {
    return place(std::move(*bake(file)), atlas, log);
}

size_t Font::indexOf(char32_t cp) {
    if (cp < kFirst || cp >= static_cast<char32_t>(kFirst + kCount) || (cp >= 127 && cp < 160))
        cp = '?';
    return cp - kFirst;
}

const Glyph& Font::glyph(char32_t cp) const {
    return glyphs_[indexOf(cp)];
}

const AtlasRegion& Font::region(char32_t cp, engine::Log& log) {
    const size_t i = indexOf(cp);
    if (tried_[i]) return regions_[i];
    tried_[i] = true;
    const Glyph& g = glyphs_[i];
    if (g.width <= 0 || g.height <= 0 || !source_) return regions_[i];
    const stbtt_fontinfo& info = source_->info;
    const float scale = stbtt_ScaleForPixelHeight(&info, kBakeSize);
    const size_t n = static_cast<size_t>(g.width) * g.height;
    std::vector<uint8_t> coverage(n);
    stbtt_MakeGlyphBitmap(&info, coverage.data(), g.width, g.height, g.width, scale, scale,
                          stbtt_FindGlyphIndex(&info, static_cast<int>(i + kFirst)));
    // White, with coverage as alpha, so glyphs tint like any other interface picture.
    std::vector<uint8_t> rgba(n * 4, 255);
    for (size_t k = 0; k < n; ++k) rgba[k * 4 + 3] = coverage[k];
    if (auto r = atlas_->add(g.width, g.height, rgba.data(), UiAtlas::Edge::Fade))
        regions_[i] = *r;
    else
        log.error("a glyph is larger than an interface atlas page: it is not drawn");
    return regions_[i];
}

size_t Font::sizedCount() const {
    return source_ ? source_->sized.size() : 0;
}

int Font::rasterHeight(float shown, bool scaling) {
    if (!(shown >= kSmallestSized - 0.5f) || shown > kLargestSized + 0.5f) return 0;
    const int exact = static_cast<int>(std::lround(shown));
    if (!scaling) {
        if (steady_[exact]) return exact;
        if (steadyCount_ < kMostSteadyHeights) {
            steady_[exact] = true;
            ++steadyCount_;
            return exact;
        }
    }
    // Step k is kSmallestSized * 2^(k / 4), rounded up: never enlarged, at most 19 % shrunk.
    const float k = std::ceil(4.0f * std::log2(shown / kSmallestSized) - 1e-4f);
    const float step = std::ceil(kSmallestSized * std::exp2(std::max(k, 0.0f) / 4.0f) - 1e-3f);
    return std::min(static_cast<int>(step), kLargestSized);
}

const SizedGlyph* Font::sized(char32_t cp, int pixelHeight, engine::Log& log) {
    if (!source_ || pixelHeight < kSmallestSized || pixelHeight > kLargestSized) return nullptr;
    const size_t i = indexOf(cp);
    const uint32_t key = static_cast<uint32_t>(pixelHeight) << 8 | static_cast<uint32_t>(i);
    Source& src = *source_;
    if (auto it = src.sized.find(key); it != src.sized.end()) return &it->second;
    if (src.sized.size() >= kMostSized) {
        if (!src.full) log.info("many text sizes: further ones are drawn from scaled glyphs");
        src.full = true;
        return nullptr;
    }
    SizedGlyph& g = src.sized[key];
    const float scale = stbtt_ScaleForPixelHeight(&src.info, static_cast<float>(pixelHeight));
    const int glyph = stbtt_FindGlyphIndex(&src.info, static_cast<int>(i + kFirst));
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    stbtt_GetGlyphBitmapBox(&src.info, glyph, scale, scale, &x0, &y0, &x1, &y1);
    if (x1 <= x0 || y1 <= y0) return &g;  // no ink
    const int w = x1 - x0, h = y1 - y0;
    std::vector<uint8_t> coverage(static_cast<size_t>(w) * h);
    stbtt_MakeGlyphBitmap(&src.info, coverage.data(), w, h, w, scale, scale, glyph);
    std::vector<uint8_t> rgba(coverage.size() * 4, 255);
    for (size_t k = 0; k < coverage.size(); ++k) rgba[k * 4 + 3] = coverage[k];
    auto region = atlas_->add(w, h, rgba.data(), UiAtlas::Edge::Fade);
    if (!region) {  // drawn from the baked glyph instead
        src.sized.erase(key);
        return nullptr;
    }
    g = {x0, y0, w, h, *region};
    return &g;
}

}  // namespace platform
