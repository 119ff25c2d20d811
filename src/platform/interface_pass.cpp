#include "platform/interface_pass.h"

#include "engine/engine.h"
#include "engine/render/sprite_art.h"
#include "platform/gl_program.h"
#include "platform/particle_renderer.h"
#include "platform/renderer.h"
#include "platform/shader_sources.h"
#include "platform/ui_atlas.h"
#include "platform/ui_mesh.h"

namespace platform {

namespace {
void interfaceBlend() {
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
}
}  // namespace

InterfacePass::Programs InterfacePass::link(engine::Log& log, ProgramCache* cache) {
    return {linkProgram(shaders::interface_vert, shaders::interface_frag, "interface", log, cache),
            linkProgram(shaders::interface_vert, shaders::interface_plain_frag, "plain interface",
                        log, cache)};
}

InterfacePass::InterfacePass() = default;

InterfacePass::~InterfacePass() {
    glDeleteProgram(programs_.textured);
    glDeleteProgram(programs_.plain);
    glDeleteSamplers(1, &nearest_);
    glDeleteBuffers(1, &buffer_);
    glDeleteVertexArrays(1, &vao_);
}

bool InterfacePass::init(Programs programs, UiAtlas& atlas, Font* regular, Font* bold) {
    programs_ = programs;
    if (!programs_.textured || !programs_.plain) return false;
    atlas_ = &atlas;
    glGenSamplers(1, &nearest_);
    glSamplerParameteri(nearest_, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glSamplerParameteri(nearest_, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glSamplerParameteri(nearest_, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glSamplerParameteri(nearest_, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glGenVertexArrays(1, &vao_);
    glBindVertexArray(vao_);
    glGenBuffers(1, &buffer_);
    glBindBuffer(GL_ARRAY_BUFFER, buffer_);
    const GLsizei stride = sizeof(UiVertex);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offsetof(UiVertex, x)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offsetof(UiVertex, u)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                          reinterpret_cast<const void*>(offsetof(UiVertex, r)));
    glBindVertexArray(0);
    mesh_ = std::make_unique<UiMesh>(atlas, regular, bold);
    return true;
}

void InterfacePass::state(int width, int height) {
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    interfaceBlend();
    for (GLuint program : {programs_.plain, programs_.textured}) {
        glUseProgram(program);
        glUniform2f(glGetUniformLocation(program, "uScreen"), static_cast<float>(width),
                    static_cast<float>(height));
    }
    glUniform1i(glGetUniformLocation(programs_.textured, "uAtlas"), 0);
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, buffer_);
    glBufferData(GL_ARRAY_BUFFER,
                 static_cast<GLsizeiptr>(mesh_->vertices().size() * sizeof(UiVertex)),
                 mesh_->vertices().data(), GL_STREAM_DRAW);
}

void InterfacePass::draw(engine::Engine& engine, int width, int height, ParticleRenderer* particles,
                         FrameStats& stats, GlErrors& errors) {
    calls_.clear();
    engine.spriteArt().setDrawn(true);
    mesh_->build(engine, width, height);
    textures_.upload(*atlas_);
    errors.check("uploading the interface atlas");
    stats.uiQuads = mesh_->quads();
    stats.uiFallbacks = mesh_->fallbacks();
    if (mesh_->vertices().empty() && mesh_->particleLayers().empty()) return;
    state(width, height);
    // Particle systems on a canvas cut the batches where they stack.
    const std::vector<UiMesh::ParticleLayer>& layers = mesh_->particleLayers();
    size_t nextLayer = particles ? 0 : layers.size();
    auto drawLayersUpTo = [&](size_t vertex) {
        for (; nextLayer < layers.size() && layers[nextLayer].firstVertex <= vertex; ++nextLayer) {
            const UiMesh::ParticleLayer& layer = layers[nextLayer];
            glBindSampler(0, 0);
            particles->drawInterface(engine, *layer.system, layer.toScreen, width, height, stats);
            glDisable(GL_DEPTH_TEST);
            interfaceBlend();
            glBindVertexArray(vao_);
        }
    };
    for (const UiBatch& b : mesh_->batches()) {
        const size_t end = static_cast<size_t>(b.first) + static_cast<size_t>(b.count);
        for (size_t at = static_cast<size_t>(b.first); at < end;) {
            drawLayersUpTo(at);
            size_t cut = end;
            if (nextLayer < layers.size() && layers[nextLayer].firstVertex < end)
                cut = layers[nextLayer].firstVertex;
            const bool plain = b.fill == UiFill::Plain;
            const QuadCall call{plain ? programs_.plain : programs_.textured,
                                plain ? 0 : textures_.texture(b.page),
                                b.fill == UiFill::Exact ? nearest_ : 0, static_cast<GLint>(at),
                                static_cast<GLsizei>(cut - at)};
            issue(call);
            calls_.push_back(call);
            ++stats.drawCalls;
            at = cut;
        }
    }
    drawLayersUpTo(mesh_->vertices().size());
    glBindSampler(0, 0);
    glBindVertexArray(0);
    errors.check("drawing the interface");
}

void InterfacePass::issue(const QuadCall& call) {
    glUseProgram(call.program);
    if (call.texture) glBindTexture(GL_TEXTURE_2D, call.texture);
    glBindSampler(0, call.sampler);
    glDrawArrays(GL_TRIANGLES, call.first, call.count);
}

void InterfacePass::replay(int width, int height) {
    if (calls_.empty()) return;
    state(width, height);
    for (const QuadCall& q : calls_) issue(q);
    glBindSampler(0, 0);
    glBindVertexArray(0);
}

}  // namespace platform
