#pragma once
// UiMesh: the triangles of every shown canvas, in draw order, ready for one draw call. The
// order is the one the event system hit-tests by: canvases by sorting order, then objects in
// hierarchy order, each before its children. Images draw their sprite (nine-sliced, filled
// horizontally, vertically or radially), texts their coloured runs; an Animator's pulse, spin
// or bob moves its element and everything inside it on top of the layout.

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/ui_atlas.h"

#include "engine/ui/rect.h"

namespace engine {
class Engine;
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

class UiMesh {
public:
    /// Fonts may be null: texts in them are skipped.
    UiMesh(UiAtlas& atlas, const Font* regular, const Font* bold);

    /// Rebuilds the triangles for a screen of `width` × `height` pixels.
    void build(engine::Engine& engine, int width, int height);
    const std::vector<UiVertex>& vertices() const { return vertices_; }
    /// Quads (or quad-equivalents) built by the last build().
    int quads() const { return static_cast<int>(vertices_.size() / 6); }

    /// A particle system on a canvas, drawn after the vertices before `firstVertex`;
    /// `toScreen` maps its canvas units to pixels as {a, b, c, d, e, f}: (a x + c y + e, b x + d y + f).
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
    void addText(const engine::Text& text, engine::Rect rect, const Affine& toScreen);
    struct CachedSprite {
        const engine::SpritePixels* pixels = nullptr;
        AtlasRegion region;
        bool packed = false;
    };
    const AtlasRegion& spriteRegion(engine::Engine& engine, const std::string& name,
                                    const engine::SpritePixels** pixels);

    UiAtlas& atlas_;
    const Font* regular_;
    const Font* bold_;
    std::unordered_map<std::string, CachedSprite> sprites_;
    std::vector<UiVertex> vertices_;
    std::vector<ParticleLayer> particleLayers_;
};

}  // namespace platform
