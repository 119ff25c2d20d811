#include "platform/font.h"

#include <stb_rect_pack.h>
#include <stb_truetype.h>

#include <fstream>
#include <iterator>

#include "engine/services/log.h"

namespace platform {

namespace {
constexpr int kFirst = 32;
constexpr int kCount = 256 - kFirst;  // printable ASCII and Latin-1 (some gaps are controls)
// A page of glyphs for each font; two of them leave more than half of an atlas page free.
constexpr int kPageW = 1024, kPageH = 640;
}  // namespace

std::unique_ptr<Font::Baked> Font::bake(const std::filesystem::path& file) {
    auto baked = std::make_unique<Baked>();
    baked->failed = true;
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        baked->warning = "font not found: " + file.string() + "; its texts are not drawn";
        return baked;
    }
    std::vector<unsigned char> ttf((std::istreambuf_iterator<char>(in)), {});
    stbtt_fontinfo info;
    if (ttf.empty() || !stbtt_InitFont(&info, ttf.data(), stbtt_GetFontOffsetForIndex(ttf.data(), 0))) {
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

    // White with coverage as alpha, so glyphs tint like any other interface picture.
    baked->rgba.resize(alpha.size() * 4);
    for (size_t i = 0; i < alpha.size(); ++i) {
        baked->rgba[i * 4 + 0] = baked->rgba[i * 4 + 1] = baked->rgba[i * 4 + 2] = 255;
        baked->rgba[i * 4 + 3] = alpha[i];
    }
    float scale = stbtt_ScaleForPixelHeight(&info, kBakeSize);
    int ascent = 0, descent = 0, gap = 0;
    stbtt_GetFontVMetrics(&info, &ascent, &descent, &gap);
    baked->ascent = ascent * scale;
    baked->lineHeight = (ascent - descent + gap) * scale;
    baked->glyphs.resize(kCount);
    for (int i = 0; i < kCount; ++i) {
        const stbtt_packedchar& c = chars[i];
        Glyph& g = baked->glyphs[i];
        g.region = {static_cast<float>(c.x0), static_cast<float>(c.y0), static_cast<float>(c.x1),
                    static_cast<float>(c.y1), c.x1 - c.x0, c.y1 - c.y0, 0};
        g.x0 = c.xoff;
        g.y0 = c.yoff;
        g.x1 = c.xoff2;
        g.y1 = c.yoff2;
        g.advance = c.xadvance;
    }
    return baked;
}

std::unique_ptr<Font> Font::place(const Baked& baked, UiAtlas& atlas, engine::Log& log) {
    if (!baked.warning.empty()) log.warning(baked.warning);
    if (baked.failed) return nullptr;
    std::optional<AtlasRegion> page = atlas.add(kPageW, kPageH, baked.rgba.data());
    if (!page) {
        log.error("a font page is larger than an atlas page");
        return nullptr;
    }
    std::unique_ptr<Font> font(new Font());
    font->ascent_ = baked.ascent;
    font->lineHeight_ = baked.lineHeight;
    const float du = (page->u1 - page->u0) / kPageW, dv = (page->v1 - page->v0) / kPageH;
    font->glyphs_ = baked.glyphs;
    for (Glyph& g : font->glyphs_) {
        AtlasRegion& r = g.region;  // page pixels until now
        r = {page->u0 + r.u0 * du, page->v0 + r.v0 * dv, page->u0 + r.u1 * du,
             page->v0 + r.v1 * dv, r.width, r.height, page->page};
    }
    return font;
}

std::unique_ptr<Font> Font::load(const std::filesystem::path& file, UiAtlas& atlas,
                                 engine::Log& log) {
    return place(*bake(file), atlas, log);
}

const Glyph& Font::glyph(char32_t cp) const {
    if (cp < kFirst || cp >= static_cast<char32_t>(kFirst + kCount) ||
        (cp >= 127 && cp < 160))
        cp = '?';
    return glyphs_[cp - kFirst];
}

}  // namespace platform
