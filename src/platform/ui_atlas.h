#pragma once
// UiAtlas: one RGBA picture holding every interface sprite, the font glyphs and a patch of
// plain white, so the whole interface draws from one texture. Pictures are packed on shelves
// as they first appear and stay for the atlas's life; the renderer uploads it when it changed.

#include <cstdint>
#include <optional>
#include <vector>

namespace platform {

/// Texture coordinates of a packed picture (0..1, v from the top row).
struct AtlasRegion {
    float u0 = 0, v0 = 0, u1 = 0, v1 = 0;
    int width = 0, height = 0;  ///< in pixels
};

class UiAtlas {
public:
    explicit UiAtlas(int size = 2048);

    int size() const { return size_; }
    /// Packs `width` × `height` RGBA pixels (rows from the top), with their edge pixels repeated
    /// once around so filtering never bleeds in a neighbour; nullopt when the atlas is full.
    std::optional<AtlasRegion> add(int width, int height, const uint8_t* rgba);
    /// A plain white patch: an unknown or empty sprite draws as a coloured rectangle with it.
    const AtlasRegion& white() const { return white_; }

    const std::vector<uint8_t>& pixels() const { return pixels_; }
    /// Set by add(); the renderer clears it after uploading.
    bool dirty = true;

private:
    int size_;
    std::vector<uint8_t> pixels_;
    int shelfX_ = 0, shelfY_ = 0, shelfHeight_ = 0;
    AtlasRegion white_;
};

}  // namespace platform
