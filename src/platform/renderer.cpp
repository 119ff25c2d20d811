#include "platform/renderer.h"

#include <GLES3/gl3.h>

#include <algorithm>

#include "engine/engine.h"
#include "engine/particles/particle_system.h"
#include "engine/services/log.h"
#include "platform/font.h"
#include "platform/frame_fit.h"
#include "platform/gl_program.h"
#include "platform/interface_pass.h"
#include "platform/particle_renderer.h"
#include "platform/program_cache.h"
#include "platform/ui_atlas.h"
#include "platform/world_pass.h"

namespace platform {

namespace {
// Around the portrait frame in a window of another shape: plain, dark, out of the way.
constexpr float kBars[3] = {0.06f, 0.07f, 0.08f};
}  // namespace

struct Renderer::Impl {
    engine::Log& log;
    GlErrors errors{log};
    UiAtlas atlas;
    std::unique_ptr<Font> regular, bold;
    WorldPass world;
    InterfacePass interface;
    std::unique_ptr<ProgramCache> programs;
    std::unique_ptr<ParticleRenderer> particles;  // null: effects are not drawn
    FrameStats stats;
    FrameFit lastFit;
    int64_t frame = 0;

    Impl(engine::Log& l, int atlasPageSize) : log(l), atlas(atlasPageSize) {}

    // The fonts are only measured here (each glyph is drawn when first shown): a millisecond
    // or so, which a thread of their own did not win back on one core or on two.
    void prepare(const RendererOptions& options) {
        regular = Font::load(options.font, atlas, log);
        bold = Font::load(options.boldFont, atlas, log);
    }

    struct Programs {
        WorldPass::Programs world;
        InterfacePass::Programs interface;
    };
    static Programs linkPrograms(engine::Log& log, ProgramCache* cache) {
        return {WorldPass::link(log, cache), InterfacePass::link(log, cache)};
    }

    bool init(const Programs& programs) {
        const bool worldMade = world.init(programs.world);
        const bool interfaceMade = interface.init(programs.interface, atlas, regular.get(),
                                                  bold ? bold.get() : regular.get());
        if (!worldMade || !interfaceMade) return false;
        errors.check("setting up the renderer");
        return true;
    }

    // The particles' shader is built when something first has particles to draw, or after
    // the first frame: a loading screen without effects shows sooner.
    bool particlesTried = false;
    void makeParticlesWhenDue(engine::Engine& engine) {
        if (particlesTried) return;
        if (frame <= 1) {
            bool any = false;
            for (engine::ParticleSystem* ps :
                 engine.scene().findObjectsOfType<engine::ParticleSystem>())
                any = any || ps->particleCount() > 0;
            if (!any) return;
        }
        particlesTried = true;
        particles = ParticleRenderer::create(log, programs.get());
        if (!particles) log.warning("particle effects are not drawn");
    }
};

std::unique_ptr<Renderer> Renderer::create(engine::Log& log, RendererOptions options) {
    auto cache = std::make_unique<ProgramCache>(options.programCache, log);
    const Impl::Programs programs = Impl::linkPrograms(log, cache.get());
    auto impl = std::make_unique<Impl>(log, options.atlasPageSize);
    impl->prepare(options);
    impl->programs = std::move(cache);
    if (!impl->init(programs)) return nullptr;
    return std::unique_ptr<Renderer>(new Renderer(std::move(impl)));
}

Renderer::Renderer(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
Renderer::~Renderer() = default;

void Renderer::draw(engine::Engine& engine, int width, int height) {
    FrameFit whole;
    whole.windowWidth = whole.width = width;
    whole.windowHeight = whole.height = height;
    draw(engine, whole);
}

namespace {
void clearFrame(const FrameFit& fit) {
    const int width = fit.width, height = fit.height;
    glDepthMask(GL_TRUE);
    if (width < fit.windowWidth || height < fit.windowHeight) {
        glDisable(GL_SCISSOR_TEST);
        glViewport(0, 0, fit.windowWidth, fit.windowHeight);
        glClearColor(kBars[0], kBars[1], kBars[2], 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
    }
    // Nothing drawn for the frame spills onto the bars.
    glEnable(GL_SCISSOR_TEST);
    glScissor(fit.x, fit.y, width, height);
    glViewport(fit.x, fit.y, width, height);
    glClearColor(kSkyColor[0], kSkyColor[1], kSkyColor[2], 1.0f);
    glClearDepthf(1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}
}  // namespace

void Renderer::draw(engine::Engine& engine, const FrameFit& fit) {
    Impl& r = *impl_;
    r.stats = {};
    r.lastFit = fit;
    ++r.frame;
    r.errors.startFrame();
    const int width = fit.width, height = fit.height;
    if (width <= 0 || height <= 0) return;  // minimised
    clearFrame(fit);
    r.makeParticlesWhenDue(engine);
    r.world.draw(engine, width, height, r.frame, r.particles.get(), r.stats, r.errors);
    r.interface.draw(engine, width, height, r.particles.get(), r.stats, r.errors);
    glDisable(GL_SCISSOR_TEST);
    if (r.frame % 60 == 0) r.world.evictUnused(r.frame);
}

void Renderer::replayLastFrame() {
    Impl& r = *impl_;
    const FrameFit& fit = r.lastFit;
    if (fit.width <= 0 || fit.height <= 0) return;
    clearFrame(fit);
    r.world.replay();
    r.interface.replay(fit.width, fit.height);
    glDisable(GL_SCISSOR_TEST);
}

const FrameStats& Renderer::lastFrame() const {
    return impl_->stats;
}
bool Renderer::hasFont() const {
    return impl_->regular != nullptr;
}

AtlasUse Renderer::atlasUse() const {
    const Impl& r = *impl_;
    AtlasUse use;
    use.pages = r.atlas.pageCount();
    for (int page = 0; page < use.pages; ++page) use.rows += r.atlas.pageHeight(page);
    for (const Font* font : {r.regular.get(), r.bold.get()})
        if (font) {
            use.sizedGlyphs += font->sizedCount();
            use.steadyHeights = std::max(use.steadyHeights, font->steadyHeights());
        }
    return use;
}

std::vector<uint8_t> readPixels(int width, int height) {
    std::vector<uint8_t> rows(static_cast<size_t>(width) * height * 4);
    if (rows.empty()) return rows;
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rows.data());
    // GL reads from the bottom row up; pictures go from the top.
    std::vector<uint8_t> out(rows.size());
    const size_t stride = static_cast<size_t>(width) * 4;
    for (int y = 0; y < height; ++y)
        std::copy_n(rows.data() + (height - 1 - y) * stride, stride, out.data() + y * stride);
    return out;
}

}  // namespace platform
