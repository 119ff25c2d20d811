#pragma once
// UiAtlas: the RGBA pages holding every interface sprite, the font glyphs and a patch of
// plain white, so the interface draws from a texture or two. Pictures are packed as they
// first appear (skyline packing) and stay for the atlas's life; a picture that fits no open
// page opens another, so everything the game ships always has its place. Only a picture
// larger than a whole page is refused. The renderer uploads what changed.

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace platform {

/// Texture coordinates of a packed picture (0..1 of its page, v from the top row).
struct AtlasRegion {
    float u0 = 0, v0 = 0, u1 = 0, v1 = 0;
    int width = 0, height = 0;  ///< in pixels
    int page = 0;
};

class UiAtlas {
public:
    /// The texture size every GLES 3 device takes. The game's pictures (two glyph pages and
    /// every sprite, about 2.9 M pixels) fit one such page with room to spare.
    static constexpr int kPageSize = 2048;

    explicit UiAtlas(int pageSize = kPageSize);
    ~UiAtlas();
    UiAtlas(const UiAtlas&) = delete;
    UiAtlas& operator=(const UiAtlas&) = delete;

    /// Side of every page, pixels.
    int pageSize() const { return size_; }
    int pageCount() const { return static_cast<int>(pages_.size()); }
    /// Packs `width` × `height` RGBA pixels (rows from the top), with their edge pixels repeated
    /// once around so filtering never bleeds in a neighbour; nullopt only for a picture that
    /// would not fit an empty page.
    std::optional<AtlasRegion> add(int width, int height, const uint8_t* rgba);
    /// A plain white patch on page 0: empty sprites draw as coloured rectangles with it.
    const AtlasRegion& white() const { return white_; }

    /// A page's pixels, rows from the top.
    const std::vector<uint8_t>& pixels(int page) const;

    /// The part of a page written since it was last taken, in pixels; empty when none.
    struct Dirty {
        int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        bool empty() const { return x1 <= x0 || y1 <= y0; }
    };
    /// Returns the page's changed part and forgets it (the renderer has uploaded it).
    Dirty takeDirty(int page);

private:
    struct Page;
    std::optional<AtlasRegion> place(Page& page, int index, int width, int height,
                                     const uint8_t* rgba);

    int size_;
    std::vector<std::unique_ptr<Page>> pages_;
    AtlasRegion white_;
};

}  // namespace platform
