#pragma once
// InterfacePass: every shown canvas over the world, in the order the event system hit-tests
// (sorting order, then hierarchy), in one call per atlas page and fill: sprites, glyphs and plain
// colour share a texture; the plain parts of sprites take no texture at all, and what lies on
// the screen texel for texel takes the nearest texel, which filtering would give anyway. Particle
// systems on a canvas draw where they stack among the elements. Needs a current GLES 3 context for
// its whole life.

#include <GLES3/gl3.h>

#include <memory>
#include <vector>

#include "platform/atlas_textures.h"

namespace engine {
class Engine;
class Log;
}  // namespace engine

namespace platform {

struct FrameStats;
class Font;
class GlErrors;
class ParticleRenderer;
class ProgramCache;
class UiAtlas;
class UiMesh;

class InterfacePass {
public:
    /// The pass's shader programs: from the atlas, and of vertex colour alone.
    struct Programs {
        GLuint textured = 0, plain = 0;
    };
    /// Compiles and links the pass's shaders; a program that fails is 0 (logged).
    static Programs link(engine::Log& log, ProgramCache* cache);

    InterfacePass();
    ~InterfacePass();
    InterfacePass(const InterfacePass&) = delete;
    InterfacePass& operator=(const InterfacePass&) = delete;

    /// Takes the programs (and frees them at the end), false when one failed. Text is set in
    /// the fonts given (either may be null: those texts are skipped), placed in `atlas`.
    bool init(Programs programs, UiAtlas& atlas, Font* regular, Font* bold);

    /// Builds and draws the interface into the bound `width` × `height` viewport, with the
    /// canvases' particles when `particles` is given.
    void draw(engine::Engine& engine, int width, int height, ParticleRenderer* particles,
              FrameStats& stats, GlErrors& errors);
    /// The last draw's quads again, from the same vertices and textures.
    void replay(int width, int height);

private:
    void state(int width, int height);

    Programs programs_;
    GLuint vao_ = 0, buffer_ = 0;
    GLuint nearest_ = 0;  // a sampler for quads drawn texel for texel
    UiAtlas* atlas_ = nullptr;
    AtlasTextures textures_;
    std::unique_ptr<UiMesh> mesh_;

    struct QuadCall {
        GLuint program, texture, sampler;
        GLint first;
        GLsizei count;
    };
    void issue(const QuadCall& call);
    std::vector<QuadCall> calls_;  // what the last draw asked of GL
};

}  // namespace platform
