#pragma once
// UiAtlas: the places of every interface sprite, the font glyphs and a patch of plain white on
// a few RGBA pages, so the interface draws from a texture or two. Pictures are packed as they
// first appear (skyline packing, top rows first) and stay for the atlas's life; a picture that
// fits no open page opens another, so everything the game ships always has its place. Only a
// picture larger than a whole page is refused. The atlas keeps no pixels of its own: a packed
// picture waits, padded, until the renderer takes it up into the page's texture, and a page's
// texture needs only the rows packed so far (pageHeight), so it starts small and grows.

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace platform {

/// Where a packed picture lies on its page, in page pixels (y from the top row): divide by the
/// page's width and its height at draw time for texture coordinates.
struct AtlasRegion {
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    int width = 0, height = 0;  ///< in pixels
    int page = 0;
};

class UiAtlas {
public:
    /// The texture size every GLES 3 device takes, and the width of every page. The game's
    /// pictures (every sprite and glyph, about 2 M pixels with their padding) fit one page.
    static constexpr int kPageSize = 2048;

    explicit UiAtlas(int pageSize = kPageSize);
    ~UiAtlas();
    UiAtlas(const UiAtlas&) = delete;
    UiAtlas& operator=(const UiAtlas&) = delete;

    /// Width of every page, and the height none grows past, pixels.
    int pageSize() const { return size_; }
    int pageCount() const { return static_cast<int>(pages_.size()); }
    /// Rows a page's texture needs for what is packed so far. It only grows: by half again at
    /// least once a texture of the old height was taken, so a growing page is rarely copied.
    int pageHeight(int page) const;

    /// What lies around a picture, so filtering at its edge never bleeds in a neighbour.
    enum class Edge {
        Repeat,  ///< its edge pixels once more (sprites: edges stay crisp when stretched)
        Fade,    ///< its edge colours, fully transparent (glyphs: ink fades out at the edge)
    };
    /// Packs `width` × `height` RGBA pixels (rows from the top) with one pixel of `edge`
    /// around; nullopt only for a picture that would not fit an empty page.
    std::optional<AtlasRegion> add(int width, int height, const uint8_t* rgba,
                                   Edge edge = Edge::Repeat);
    /// A plain white patch on page 0: empty sprites draw as coloured rectangles with it.
    const AtlasRegion& white() const { return white_; }

    /// A packed picture waiting for its texture: its padded pixels (rows from the top) and
    /// where they go on the page.
    struct Upload {
        int page = 0, x = 0, y = 0, width = 0, height = 0;
        std::vector<uint8_t> rgba;
    };
    /// Hands over the pictures packed since the last call, in packing order, and forgets them.
    /// The caller's textures must have each page's pageHeight() rows from then on.
    std::vector<Upload> takeUploads();
    /// Pictures packed and not taken yet.
    size_t waiting() const { return uploads_.size(); }

private:
    struct Page;
    std::optional<AtlasRegion> place(Page& page, int index, int width, int height,
                                     const uint8_t* rgba, Edge edge);

    int size_;
    std::vector<std::unique_ptr<Page>> pages_;
    std::vector<Upload> uploads_;
    AtlasRegion white_;
};

}  // namespace platform
