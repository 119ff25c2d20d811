#pragma once
// UiMesh: the triangles of every shown canvas, in draw order, cut into batches by atlas page
// and fill (one draw call each). The order is the one the event system hit-tests by:
// canvases by sorting order, then objects in hierarchy order, each before its children; a
// piece is drawn earlier, with a batch of its kind, only past pieces it does not overlap.
// Images draw their sprite (nine-sliced, filled horizontally, vertically or radially), texts
// their coloured runs; an Animator's pulse, spin or bob moves its element and everything
// inside it on top of the layout.

#include <cstdint>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/ui/rect.h"
#include "platform/ui_atlas.h"
#include "platform/ui_slices.h"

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

/// How a run of vertices takes its colour.
enum class UiFill : uint8_t {
    Filtered,  ///< the atlas, filtered, times the vertex colour
    Exact,     ///< the atlas texel for texel on whole pixels: the nearest texel is the same
    Plain,     ///< the vertex colours alone (parts of sprites that are a plain colour or blend)
};

/// A run of vertices drawn from one atlas page in one way.
struct UiBatch {
    int page = 0;
    UiFill fill = UiFill::Filtered;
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
    /// The vertices in draw order, a batch for each run of one atlas page and fill.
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
        SlicePlan slices;  // of a sprite with a border
    };
    const CachedSprite* sprite(engine::Engine& engine, const std::string& name);
    void addShape(const engine::Image& image, const engine::SpritePixels* px,
                  const AtlasRegion& reg, engine::Rect r, Builder& b);
    void addSliced(const CachedSprite& sprite, engine::Rect r, Builder& b);
    void usePage(int page);
    void cutByFill();

    UiAtlas& atlas_;
    Font* regular_;
    Font* bold_;
    std::unordered_map<std::string, CachedSprite> sprites_;
    std::vector<UiVertex> vertices_;
    std::vector<ParticleLayer> particleLayers_;
    std::vector<UiBatch> batches_;
    std::vector<std::pair<size_t, size_t>> plainRuns_;  // vertices [first, end) drawn Plain
    size_t packedUpTo_ = 0;                             // of SpriteArt::painted()
    float opacity_ = 1;                                 // of the item being built
    int fallbacks_ = 0;
};

}  // namespace platform
