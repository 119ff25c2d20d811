#pragma once
// WorldPass: the 3D scene through the main camera. Flat-shaded meshes lit by one directional
// light and fading into fog toward the horizon, drawn instanced, one call per mesh; then the
// soft blob shadows on the ground in one call; then the world's particles. Needs a current
// GLES 3 context for its whole life.

#include <GLES3/gl3.h>

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "engine/math/mat4.h"
#include "engine/render/mesh.h"

namespace engine {
class Engine;
class Log;
}  // namespace engine

namespace platform {

struct FrameStats;
class GlErrors;
class ParticleRenderer;
class ProgramCache;

/// The sky, which the fog shares so that distant things melt into it.
inline constexpr float kSkyColor[3] = {0.74f, 0.85f, 0.93f};

class WorldPass {
public:
    struct Programs {
        GLuint world = 0, shadow = 0;
    };
    /// Compiles and links the pass's shaders; a failed one is 0 (logged).
    static Programs link(engine::Log& log, ProgramCache* cache);

    WorldPass() = default;
    ~WorldPass();
    WorldPass(const WorldPass&) = delete;
    WorldPass& operator=(const WorldPass&) = delete;

    /// Takes the programs (and frees them at the end); false when one of them failed.
    bool init(const Programs& programs);

    /// Draws the scene into the bound `width` × `height` viewport, the particles too when
    /// `particles` is given; nothing without a main camera. `frame` counts the draws, for the
    /// mesh cache.
    void draw(engine::Engine& engine, int width, int height, int64_t frame,
              ParticleRenderer* particles, FrameStats& stats, GlErrors& errors);
    /// The last draw's mesh and shadow calls again, with the same buffers, uniforms and
    /// instance data.
    void replay();
    /// Meshes nobody showed for kEvictAfterFrames give their buffers back.
    void evictUnused(int64_t frame);
    static constexpr int64_t kEvictAfterFrames = 300;

private:
    struct GpuMesh {
        engine::MeshPtr mesh;  // kept so the address is never reused while cached
        GLuint vao = 0, vbo = 0, ibo = 0;
        GLsizei indexCount = 0;
        int64_t lastUsed = 0;
        engine::Vec3 low{}, high{};  // its bounding box
        bool opaque = true;          // every vertex fully opaque
    };
    GpuMesh& gpuMesh(const engine::MeshPtr& mesh, int64_t frame);
    static void release(GpuMesh& m);
    void useWorldProgram(const engine::Mat4& view, const engine::Mat4& proj);
    void useShadowProgram(const engine::Mat4& view, const engine::Mat4& proj);
    void drawShadows(size_t offset, GLsizei count);

    GLuint worldProgram_ = 0, shadowProgram_ = 0;
    GLuint instanceBuffer_ = 0;
    GLuint shadowVao_ = 0, shadowQuad_ = 0;
    std::unordered_map<const engine::Mesh*, GpuMesh> meshes_;
    std::vector<float> instances_;  // kept until the next draw, for replay()

    // What the last draw asked of GL.
    struct MeshCall {
        GLuint vao;
        GLsizei indexCount, instances;
        size_t offset;  // bytes into the instance buffer
        bool opaque, mirrored;
    };
    bool drewLast_ = false;
    engine::Mat4 view_, proj_;
    std::vector<MeshCall> meshCalls_;
    GLsizei shadows_ = 0;
    size_t shadowOffset_ = 0;
};

}  // namespace platform
