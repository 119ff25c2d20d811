#include "platform/font.h"

#include <stb_rect_pack.h>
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
// The page a font's glyphs are rasterized on while baking; only their boxes are kept.
constexpr int kPageW = 1024, kPageH = 640;

// A glyph's coverage is mostly runs of one value (empty corners, solid strokes): a header byte
// n < 128 is followed by n + 1 bytes as they are, n >= 128 by one byte that stands n - 126 times.
void packRuns(const uint8_t* p, size_t n, std::vector<uint8_t>& out) {
    for (size_t i = 0; i < n;) {
        size_t run = 1;
        while (i + run < n && run < 129 && p[i + run] == p[i]) ++run;
        if (run >= 2) {
            out.push_back(static_cast<uint8_t>(run + 126));
            out.push_back(p[i]);
            i += run;
            continue;
        }
        size_t as = 1;  // up to where a run starts
        while (i + as < n && as < 128 && !(i + as + 1 < n && p[i + as] == p[i + as + 1])) ++as;
        out.push_back(static_cast<uint8_t>(as - 1));
        out.insert(out.end(), p + i, p + i + as);
        i += as;
    }
}

void unpackRuns(const uint8_t* in, uint8_t* out, size_t n) {
    for (size_t o = 0; o < n;) {
        const uint8_t h = *in++;
        const size_t k = std::min<size_t>(h < 128 ? h + 1u : h - 126u, n - o);
        if (h < 128) {
            std::copy(in, in + k, out + o);
            in += h + 1;
        } else {
            std::fill(out + o, out + o + k, *in++);
        }
        o += k;
    }
}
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
    std::vector<unsigned char> alpha(static_cast<size_t>(kPageW) * kPageH, 0);
    std::vector<stbtt_packedchar> chars(kCount);
    stbtt_pack_context pack;
    if (!stbtt_PackBegin(&pack, alpha.data(), kPageW, kPageH, 0, 1, nullptr)) {
        baked->warning = "cannot bake the font " + file.string();
        return baked;
    }
    stbtt_PackSetOversampling(&pack, 1, 1);
    int ok = stbtt_PackFontRange(&pack, ttf.data(), 0, kBakeSize, kFirst, kCount, chars.data());
    stbtt_PackEnd(&pack);
    if (!ok) baked->warning = "some glyphs of " + file.string() + " did not fit the font page";
    baked->failed = false;

    float scale = stbtt_ScaleForPixelHeight(&info, kBakeSize);
    int ascent = 0, descent = 0, gap = 0;
    stbtt_GetFontVMetrics(&info, &ascent, &descent, &gap);
    baked->ascent = ascent * scale;
    baked->lineHeight = (ascent - descent + gap) * scale;
    baked->glyphs.resize(kCount);
    baked->inkAt.resize(kCount);
    std::vector<uint8_t> coverage;
    for (int i = 0; i < kCount; ++i) {
        const stbtt_packedchar& c = chars[i];
        Glyph& g = baked->glyphs[i];
        g.x0 = c.xoff;
        g.y0 = c.yoff;
        g.x1 = c.xoff2;
        g.y1 = c.yoff2;
        g.advance = c.xadvance;
        g.width = c.x1 - c.x0;
        g.height = c.y1 - c.y0;
        baked->inkAt[i] = static_cast<uint32_t>(baked->ink.size());
        coverage.clear();
        for (int y = c.y0; y < c.y1; ++y) {
            const unsigned char* row = alpha.data() + static_cast<size_t>(y) * kPageW;
            coverage.insert(coverage.end(), row + c.x0, row + c.x1);
        }
        packRuns(coverage.data(), coverage.size(), baked->ink);
    }
    baked->ink.shrink_to_fit();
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
    font->inkAt_ = std::move(baked.inkAt);
    font->ink_ = std::move(baked.ink);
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
    if (g.width <= 0 || g.height <= 0) return regions_[i];
    // White, with coverage as alpha, so glyphs tint like any other interface picture.
    const size_t n = static_cast<size_t>(g.width) * g.height;
    std::vector<uint8_t> coverage(n), rgba(n * 4, 255);
    unpackRuns(ink_.data() + inkAt_[i], coverage.data(), n);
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
