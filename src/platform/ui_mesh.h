#pragma once
// UiMesh: the triangles of every shown canvas, in draw order, cut into batches where the atlas
// page changes (one draw call each). The order is the one the event system hit-tests by:
// canvases by sorting order, then objects in hierarchy order, each before its children.
// Images draw their sprite (nine-sliced, filled horizontally, vertically or radially), texts
// their coloured runs; an Animator's pulse, spin or bob moves its element and everything
// inside it on top of the layout.

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/ui/rect.h"
#include "platform/ui_atlas.h"

namespace engine {
class Engine;
class Log;
class GameObject;
class Image;
class ParticleSystem;
class Text;
struct SpritePixels;
}  // namespace engine

namespace platform {

class Font;

/// Screen pixels from the bottom-left corner, atlas coordinates, straight-alpha colour.
struct UiVertex {
    float x, y;
    float u, v;
    uint8_t r, g, b, a;
};

/// A run of vertices drawn from one atlas page.
struct UiBatch {
    int page = 0;
    int first = 0, count = 0;
};

class UiMesh {
public:
    /// Fonts may be null: texts in them are skipped.
    UiMesh(UiAtlas& atlas, Font* regular, Font* bold);

    /// Rebuilds the triangles for a screen of `width` × `height` pixels. Pictures painted
    /// since the last build are packed first, drawn or not, so they are uploaded ahead of use.
    void build(engine::Engine& engine, int width, int height);
    const std::vector<UiVertex>& vertices() const { return vertices_; }
    /// The vertices in draw order, cut where the atlas page changes.
    const std::vector<UiBatch>& batches() const { return batches_; }
    /// Quads (or quad-equivalents) built by the last build().
    int quads() const { return static_cast<int>(vertices_.size() / 6); }
    /// Images the last build drew as plain rectangles though they name a sprite: an unknown
    /// name, or a picture the atlas had no place for.
    int fallbacks() const { return fallbacks_; }

    /// A particle system on a canvas, drawn after the vertices before `firstVertex`;
    /// `toScreen` maps its canvas units to pixels as {a, b, c, d, e, f}: (a x + c y + e, b x + d y
    /// + f).
    struct ParticleLayer {
        size_t firstVertex;
        const engine::ParticleSystem* system;
        float toScreen[6];
    };
    const std::vector<ParticleLayer>& particleLayers() const { return particleLayers_; }

    struct Builder;
    struct Affine;

private:
    void addImage(engine::Engine& engine, const engine::Image& image, engine::Rect rect,
                  Builder& out);
    void addText(const engine::Text& text, engine::Rect rect, const Affine& toScreen, bool scaling,
                 engine::Log& log);
    void addParticleLayer(const engine::GameObject& object, const Affine& toScreen);
    struct CachedSprite {
        const engine::SpritePixels* pixels = nullptr;
        AtlasRegion region;
        bool packed = false;
    };
    const AtlasRegion& spriteRegion(engine::Engine& engine, const std::string& name,
                                    const engine::SpritePixels** pixels);
    void usePage(int page);

    UiAtlas& atlas_;
    Font* regular_;
    Font* bold_;
    std::unordered_map<std::string, CachedSprite> sprites_;
    std::vector<UiVertex> vertices_;
    std::vector<ParticleLayer> particleLayers_;
    std::vector<UiBatch> batches_;
    size_t packedUpTo_ = 0;  // of SpriteArt::painted()
    float opacity_ = 1;      // of the item being built
    int fallbacks_ = 0;
};

}  // namespace platform
