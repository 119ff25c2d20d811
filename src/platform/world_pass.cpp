#include "platform/world_pass.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "engine/engine.h"
#include "engine/render/mesh_renderer.h"
#include "engine/scene/camera.h"
#include "engine/scene/game_object.h"
#include "platform/gl_program.h"
#include "platform/particle_renderer.h"
#include "platform/renderer.h"
#include "platform/shader_sources.h"

namespace platform {

namespace {

constexpr float kPi = 3.14159265358979f;
constexpr float kFogNear = 70.0f, kFogFar = 240.0f;
constexpr float kAmbient = 0.45f;
constexpr float kShadowAlpha = 0.35f;
// Shadows lie over the ground at y = 0 and over what is laid on it, the road and its paint
// (up to 0.05): level with the road they would fight it for the pixel, in stripes.
constexpr float kGroundLift = 0.06f;
constexpr int kInstanceFloats = 20;  // a 4×4 model matrix and a tint

// A blob fades out at half the unit square's width: the octagon around that circle leaves out
// the square's corners, which would be blended at no strength, a sixth of its pixels.
constexpr int kBlobVertices = 18;  // six triangles fanned from one corner
const std::array<float, kBlobVertices* 2> kBlobShape = [] {
    std::array<float, kBlobVertices * 2> xy{};
    const float r = 0.5f / std::cos(kPi / 8);
    auto corner = [r](int k, float* out) {
        const float a = kPi / 8 + static_cast<float>(k) * kPi / 4;
        out[0] = std::clamp(r * std::cos(a), -0.5f, 0.5f);
        out[1] = std::clamp(r * std::sin(a), -0.5f, 0.5f);
    };
    for (int t = 0; t < 6; ++t) {
        corner(0, &xy[t * 6]);
        corner(t + 1, &xy[t * 6 + 2]);
        corner(t + 2, &xy[t * 6 + 4]);
    }
    return xy;
}();

// Where a box lies in the view: how far along it its farthest corner is, and whether it can
// show at all.
struct BoxInView {
    float farDepth;
    bool seen;
};

// A box wholly beyond one side of the view, or wholly past the fog's end (drawn, it would be
// the sky's own colour over the sky), is not seen. The rasterizer would clip it away, but only
// after shading its every vertex on the thread that feeds it.
BoxInView placeInView(engine::Vec3 low, engine::Vec3 high, const engine::Mat4& model,
                      const engine::Mat4& view, const engine::Mat4& proj) {
    const engine::Mat4 modelView = view * model;
    float farthest = -1e30f, nearest = 1e30f;
    unsigned outsideAll = 0x3f;
    for (int i = 0; i < 8; ++i) {
        const engine::Vec3 corner{i & 1 ? high.x : low.x, i & 2 ? high.y : low.y,
                                  i & 4 ? high.z : low.z};
        const engine::Vec3 v = modelView.transformPoint(corner);
        farthest = std::max(farthest, -v.z);
        nearest = std::min(nearest, -v.z);
        const engine::Vec4 c = proj * engine::Vec4{v.x, v.y, v.z, 1};
        const unsigned outside = (c.x < -c.w ? 1u : 0u) | (c.x > c.w ? 2u : 0u) |
                                 (c.y < -c.w ? 4u : 0u) | (c.y > c.w ? 8u : 0u) |
                                 (c.z < -c.w ? 16u : 0u) | (c.z > c.w ? 32u : 0u);
        outsideAll &= outside;
    }
    return {farthest, outsideAll == 0 && nearest < kFogFar};
}

void bindInstanceAttributes(size_t byteOffset, bool withTint) {
    const GLsizei stride = kInstanceFloats * sizeof(float);
    for (int i = 0; i < (withTint ? 5 : 4); ++i) {
        GLuint loc = 3 + i;
        glEnableVertexAttribArray(loc);
        glVertexAttribPointer(loc, 4, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<const void*>(byteOffset + i * 4 * sizeof(float)));
        glVertexAttribDivisor(loc, 1);
    }
}

void worldState() {
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    // Models face outward (their normals by the right-hand rule; the view is left-handed,
    // so a face seen from outside turns clockwise on the screen): back faces are never
    // filled. A mirrored (negative) scale turns the winding over; those draw on their own.
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glFrontFace(GL_CW);
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
}

// One mesh's instances as one call, in the state its kind needs.
void drawMeshCall(GLuint instanceBuffer, GLuint vao, GLsizei indexCount, GLsizei instances,
                  size_t offset, bool opaque, bool mirrored) {
    if (opaque)
        glDisable(GL_BLEND);
    else
        glEnable(GL_BLEND);
    glFrontFace(mirrored ? GL_CCW : GL_CW);
    glBindVertexArray(vao);
    glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer);
    bindInstanceAttributes(offset, true);
    glDrawElementsInstanced(GL_TRIANGLES, indexCount, GL_UNSIGNED_INT, nullptr, instances);
}

// Shadows and particles are flat quads, seen whichever way they were wound.
void flatQuadState() {
    glDisable(GL_CULL_FACE);
    glFrontFace(GL_CCW);
    glEnable(GL_BLEND);
}

}  // namespace

WorldPass::Programs WorldPass::link(engine::Log& log, ProgramCache* cache) {
    return {linkProgram(shaders::world_vert, shaders::world_frag, "world", log, cache),
            linkProgram(shaders::shadow_vert, shaders::shadow_frag, "shadow", log, cache)};
}

bool WorldPass::init(const Programs& programs) {
    worldProgram_ = programs.world;
    shadowProgram_ = programs.shadow;
    if (!worldProgram_ || !shadowProgram_) return false;
    glGenBuffers(1, &instanceBuffer_);
    shadowVao_ = makePointArray(kBlobShape.data(), kBlobVertices, shadowQuad_);
    return true;
}

WorldPass::~WorldPass() {
    for (auto& [key, m] : meshes_) release(m);
    glDeleteProgram(worldProgram_);
    glDeleteProgram(shadowProgram_);
    GLuint buffers[] = {instanceBuffer_, shadowQuad_};
    glDeleteBuffers(2, buffers);
    glDeleteVertexArrays(1, &shadowVao_);
}

void WorldPass::release(GpuMesh& m) {
    glDeleteVertexArrays(1, &m.vao);
    glDeleteBuffers(1, &m.vbo);
    glDeleteBuffers(1, &m.ibo);
}

WorldPass::GpuMesh& WorldPass::gpuMesh(const engine::MeshPtr& mesh, int64_t frame) {
    GpuMesh& m = meshes_[mesh.get()];
    m.lastUsed = frame;
    if (m.vao) return m;
    m.mesh = mesh;
    m.indexCount = static_cast<GLsizei>(mesh->indices.size());
    if (!mesh->vertices.empty()) m.low = m.high = mesh->vertices.front().position;
    for (const engine::MeshVertex& v : mesh->vertices) {
        m.low = {std::min(m.low.x, v.position.x), std::min(m.low.y, v.position.y),
                 std::min(m.low.z, v.position.z)};
        m.high = {std::max(m.high.x, v.position.x), std::max(m.high.y, v.position.y),
                  std::max(m.high.z, v.position.z)};
        if (v.color.a < 1.0f) m.opaque = false;
    }
    glGenVertexArrays(1, &m.vao);
    glBindVertexArray(m.vao);
    glGenBuffers(1, &m.vbo);
    glBindBuffer(GL_ARRAY_BUFFER, m.vbo);
    glBufferData(GL_ARRAY_BUFFER,
                 static_cast<GLsizeiptr>(mesh->vertices.size() * sizeof(engine::MeshVertex)),
                 mesh->vertices.data(), GL_STATIC_DRAW);
    const GLsizei stride = sizeof(engine::MeshVertex);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offsetof(engine::MeshVertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offsetof(engine::MeshVertex, normal)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offsetof(engine::MeshVertex, color)));
    glGenBuffers(1, &m.ibo);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m.ibo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                 static_cast<GLsizeiptr>(mesh->indices.size() * sizeof(uint32_t)),
                 mesh->indices.data(), GL_STATIC_DRAW);
    glBindVertexArray(0);
    return m;
}

void WorldPass::evictUnused(int64_t frame) {
    for (auto it = meshes_.begin(); it != meshes_.end();) {
        if (frame - it->second.lastUsed > kEvictAfterFrames) {
            release(it->second);
            it = meshes_.erase(it);
        } else {
            ++it;
        }
    }
}

void WorldPass::useWorldProgram(const engine::Mat4& view, const engine::Mat4& proj) {
    glUseProgram(worldProgram_);
    glUniformMatrix4fv(glGetUniformLocation(worldProgram_, "uView"), 1, GL_FALSE, view.data());
    glUniformMatrix4fv(glGetUniformLocation(worldProgram_, "uProj"), 1, GL_FALSE, proj.data());
    // Sun from above, ahead and to the right of the road.
    const float len = std::sqrt(0.35f * 0.35f + 1.0f + 0.5f * 0.5f);
    glUniform3f(glGetUniformLocation(worldProgram_, "uLightDir"), -0.35f / len, -1.0f / len,
                0.5f / len);
    glUniform1f(glGetUniformLocation(worldProgram_, "uAmbient"), kAmbient);
    glUniform3f(glGetUniformLocation(worldProgram_, "uFogColor"), kSkyColor[0], kSkyColor[1],
                kSkyColor[2]);
    glUniform2f(glGetUniformLocation(worldProgram_, "uFogRange"), kFogNear, kFogFar);
}

void WorldPass::useShadowProgram(const engine::Mat4& view, const engine::Mat4& proj) {
    glUseProgram(shadowProgram_);
    glUniformMatrix4fv(glGetUniformLocation(shadowProgram_, "uView"), 1, GL_FALSE, view.data());
    glUniformMatrix4fv(glGetUniformLocation(shadowProgram_, "uProj"), 1, GL_FALSE, proj.data());
    glUniform1f(glGetUniformLocation(shadowProgram_, "uAlpha"), kShadowAlpha);
    glUniform2f(glGetUniformLocation(shadowProgram_, "uFogRange"), kFogNear, kFogFar);
}

void WorldPass::drawShadows(size_t offset, GLsizei count) {
    glBindVertexArray(shadowVao_);
    glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer_);
    bindInstanceAttributes(offset, false);
    // Under the meshes (depth test) but over the ground, and never hiding each other.
    glDepthMask(GL_FALSE);
    glDrawArraysInstanced(GL_TRIANGLES, 0, kBlobVertices, count);
    glDepthMask(GL_TRUE);
}

namespace {

// A mesh shown this frame, with what its place in the drawing order needs.
struct Shown {
    const engine::MeshRenderer* renderer;
    const engine::Mesh* mesh;
    GLuint vao;
    GLsizei indexCount;
    bool opaque;
    bool mirrored;     // a negative scale: its winding is turned over
    float depth;       // of the far corner of its box, along the view
    float groupDepth;  // its group's nearest (opaque) or farthest (see-through)
    engine::Mat4 model;
};

// Groups what is shown by mesh, so each mesh is one instanced call. Opaque meshes go first,
// nearest first, without blending, so the depth test keeps each pixel from being written more
// than once where it can; the ground, whose far edge is farthest, comes last of them.
// See-through ones follow, farthest first, blended.
void sortForDrawing(std::vector<Shown>& shown) {
    std::unordered_map<const engine::Mesh*, float> nearestOpaque, farthestClear;
    for (const Shown& e : shown) {
        auto& groups = e.opaque ? nearestOpaque : farthestClear;
        auto [it, added] = groups.emplace(e.mesh, e.depth);
        if (!added)
            it->second = e.opaque ? std::min(it->second, e.depth) : std::max(it->second, e.depth);
    }
    for (Shown& e : shown) e.groupDepth = (e.opaque ? nearestOpaque : farthestClear)[e.mesh];
    std::sort(shown.begin(), shown.end(), [](const Shown& a, const Shown& b) {
        if (a.opaque != b.opaque) return a.opaque;
        if (a.groupDepth != b.groupDepth)
            return a.opaque ? a.groupDepth < b.groupDepth : a.groupDepth > b.groupDepth;
        if (a.mesh != b.mesh) return a.mesh < b.mesh;
        if (a.mirrored != b.mirrored) return b.mirrored;
        return a.opaque ? a.depth < b.depth : a.depth > b.depth;
    });
}

}  // namespace

void WorldPass::draw(engine::Engine& engine, int width, int height, int64_t frame,
                     ParticleRenderer* particles, FrameStats& stats, GlErrors& errors) {
    drewLast_ = false;
    meshCalls_.clear();
    shadows_ = 0;
    const engine::Camera* camera = engine::Camera::main(engine.scene());
    if (!camera) return;
    view_ = camera->viewMatrix();
    proj_ = camera->projectionMatrix(static_cast<float>(width) / static_cast<float>(height));
    drewLast_ = true;

    std::vector<Shown> shown;
    std::vector<engine::Mat4> shadows;
    for (engine::MeshRenderer* r : engine.scene().findObjectsOfType<engine::MeshRenderer>()) {
        if (!r->isActiveAndEnabled()) continue;
        if (r->mesh && !r->mesh->indices.empty()) {
            GpuMesh& gpu = gpuMesh(r->mesh, frame);
            const engine::Transform& t = r->transform();
            Shown e{r,
                    r->mesh.get(),
                    gpu.vao,
                    gpu.indexCount,
                    false,
                    false,
                    0,
                    0,
                    engine::Mat4::trs(t.position(), t.rotation(), t.lossyScale())};
            e.opaque = gpu.opaque && r->tint.a >= 1.0f;
            e.mirrored = e.model.determinant3() < 0;
            const BoxInView place = placeInView(gpu.low, gpu.high, e.model, view_, proj_);
            e.depth = place.farDepth;
            if (place.seen) shown.push_back(e);
        }
        if (r->shadowSize.x > 0 && r->shadowSize.y > 0) {
            const engine::Transform& t = r->transform();
            const engine::Vec3 p = t.position(), s = t.lossyScale();
            const engine::Mat4 m = engine::Mat4::trs(
                {p.x, kGroundLift, p.z}, engine::Quat::euler(0, t.yaw(), 0),
                {r->shadowSize.x * std::abs(s.x), 1, r->shadowSize.y * std::abs(s.z)});
            if (placeInView({-0.5f, 0, -0.5f}, {0.5f, 0, 0.5f}, m, view_, proj_).seen)
                shadows.push_back(m);
        }
    }
    sortForDrawing(shown);

    instances_.assign((shown.size() + shadows.size()) * kInstanceFloats, 0.0f);
    float* out = instances_.data();
    for (const Shown& s : shown) {
        std::copy(s.model.m, s.model.m + 16, out);
        const engine::Color c = s.renderer->tint;
        out[16] = c.r, out[17] = c.g, out[18] = c.b, out[19] = c.a;
        out += kInstanceFloats;
    }
    for (const engine::Mat4& m : shadows) {
        std::copy(m.m, m.m + 16, out);
        out += kInstanceFloats;
    }

    worldState();
    glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instances_.size() * sizeof(float)),
                 instances_.data(), GL_STREAM_DRAW);

    useWorldProgram(view_, proj_);
    for (size_t i = 0; i < shown.size();) {
        size_t j = i;
        while (j < shown.size() && shown[j].mesh == shown[i].mesh &&
               shown[j].opaque == shown[i].opaque && shown[j].mirrored == shown[i].mirrored)
            ++j;
        const MeshCall call{shown[i].vao,
                            shown[i].indexCount,
                            static_cast<GLsizei>(j - i),
                            i * kInstanceFloats * sizeof(float),
                            shown[i].opaque,
                            shown[i].mirrored};
        drawMeshCall(instanceBuffer_, call.vao, call.indexCount, call.instances, call.offset,
                     call.opaque, call.mirrored);
        meshCalls_.push_back(call);
        ++stats.drawCalls;
        stats.meshInstances += call.instances;
        stats.triangles += call.indexCount / 3 * call.instances;
        i = j;
    }
    flatQuadState();
    errors.check("drawing the meshes");

    if (!shadows.empty()) {
        useShadowProgram(view_, proj_);
        shadowOffset_ = shown.size() * kInstanceFloats * sizeof(float);
        shadows_ = static_cast<GLsizei>(shadows.size());
        drawShadows(shadowOffset_, shadows_);
        ++stats.drawCalls;
        errors.check("drawing the shadows");
    }
    glBindVertexArray(0);
    if (particles) {
        const ParticleFog fog{{kSkyColor[0], kSkyColor[1], kSkyColor[2]}, kFogNear, kFogFar};
        particles->drawWorld(engine, view_, proj_, fog, stats);
        errors.check("drawing the particles");
    }
}

void WorldPass::replay() {
    if (!drewLast_) return;
    worldState();
    glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instances_.size() * sizeof(float)),
                 instances_.data(), GL_STREAM_DRAW);
    useWorldProgram(view_, proj_);
    for (const MeshCall& m : meshCalls_)
        drawMeshCall(instanceBuffer_, m.vao, m.indexCount, m.instances, m.offset, m.opaque,
                     m.mirrored);
    flatQuadState();
    if (shadows_ > 0) {
        useShadowProgram(view_, proj_);
        drawShadows(shadowOffset_, shadows_);
    }
    glBindVertexArray(0);
}

}  // namespace platform
