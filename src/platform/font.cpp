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

std::unique_ptr<Font> Font::load(const std::filesystem::path& file, UiAtlas& atlas,
                                 engine::Log& log) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        log.warning("font not found: " + file.string() + "; its texts are not drawn");
        return nullptr;
    }
    std::vector<unsigned char> ttf((std::istreambuf_iterator<char>(in)), {});
    stbtt_fontinfo info;
    if (ttf.empty() || !stbtt_InitFont(&info, ttf.data(), stbtt_GetFontOffsetForIndex(ttf.data(), 0))) {
        log.warning("cannot read the font " + file.string() + "; its texts are not drawn");
        return nullptr;
    }
    std::vector<unsigned char> alpha(static_cast<size_t>(kPageW) * kPageH, 0);
    std::vector<stbtt_packedchar> chars(kCount);
    stbtt_pack_context pack;
    if (!stbtt_PackBegin(&pack, alpha.data(), kPageW, kPageH, 0, 1, nullptr)) {
        log.warning("cannot bake the font " + file.string());
        return nullptr;
    }
    stbtt_PackSetOversampling(&pack, 1, 1);
    int ok = stbtt_PackFontRange(&pack, ttf.data(), 0, kBakeSize, kFirst, kCount, chars.data());
    stbtt_PackEnd(&pack);
    if (!ok) log.warning("some glyphs of " + file.string() + " did not fit the font page");

    // White with coverage as alpha, so glyphs tint like any other interface picture.
    std::vector<uint8_t> rgba(alpha.size() * 4);
    for (size_t i = 0; i < alpha.size(); ++i) {
        rgba[i * 4 + 0] = rgba[i * 4 + 1] = rgba[i * 4 + 2] = 255;
        rgba[i * 4 + 3] = alpha[i];
    }
    std::optional<AtlasRegion> page = atlas.add(kPageW, kPageH, rgba.data());
    if (!page) {
        log.error("the font page of " + file.string() + " is larger than an atlas page");
        return nullptr;
    }

    std::unique_ptr<Font> font(new Font());
    float scale = stbtt_ScaleForPixelHeight(&info, kBakeSize);
    int ascent = 0, descent = 0, gap = 0;
    stbtt_GetFontVMetrics(&info, &ascent, &descent, &gap);
    font->ascent_ = ascent * scale;
    font->lineHeight_ = (ascent - descent + gap) * scale;
    const float du = (page->u1 - page->u0) / kPageW, dv = (page->v1 - page->v0) / kPageH;
    font->glyphs_.resize(kCount);
    for (int i = 0; i < kCount; ++i) {
        const stbtt_packedchar& c = chars[i];
        Glyph& g = font->glyphs_[i];
        g.region = {page->u0 + c.x0 * du, page->v0 + c.y0 * dv, page->u0 + c.x1 * du,
                    page->v0 + c.y1 * dv, c.x1 - c.x0, c.y1 - c.y0, page->page};
        g.x0 = c.xoff;
        g.y0 = c.yoff;
        g.x1 = c.xoff2;
        g.y1 = c.yoff2;
        g.advance = c.xadvance;
    }
    return font;
}

const Glyph& Font::glyph(char32_t cp) const {
    if (cp < kFirst || cp >= static_cast<char32_t>(kFirst + kCount) ||
        (cp >= 127 && cp < 160))
        cp = '?';
    return glyphs_[cp - kFirst];
}

}  // namespace platform
