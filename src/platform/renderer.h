#pragma once
// Renderer: draws a frame of the engine with OpenGL ES 3.0 into the bound framebuffer, pass by
// pass: the 3D scene through the main camera (WorldPass), then every shown canvas on top
// (InterfacePass). It owns what the passes share: the interface atlas and its fonts, and the
// particle renderer. Needs a current GLES 3
// context for its whole life.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace engine {
class Engine;
class Log;
}  // namespace engine

namespace platform {

struct FrameFit;

struct RendererOptions {
    /// Fonts for interface text; a missing file is logged and its texts are skipped.
    std::filesystem::path font = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    std::filesystem::path boldFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
    /// Side of each interface atlas page (see UiAtlas).
    int atlasPageSize = 2048;
    /// Where linked shader programs are saved for the next start (see ProgramCache); empty:
    /// they are compiled every time.
    std::filesystem::path programCache;
};

/// What the last frame cost.
struct FrameStats {
    int drawCalls = 0;
    int meshInstances = 0;
    int triangles = 0;
    int uiQuads = 0;
    int particles = 0;
    /// Images drawn as plain rectangles though they name a sprite (see UiMesh::fallbacks).
    int uiFallbacks = 0;
};

/// What the interface atlas holds: how much texture its pages take, and how many glyphs were
/// rasterized at the sizes text is shown at.
struct AtlasUse {
    int pages = 0;
    int rows = 0;  ///< every page's texture rows together (each page is atlasPageSize wide)
    size_t sizedGlyphs = 0;
    int steadyHeights = 0;  ///< heights steady text took as they are, in the font with most
};

class Renderer {
public:
    /// A renderer for the current context, or nullptr (logged) when its shaders fail.
    [[nodiscard]] static std::unique_ptr<Renderer> create(engine::Log& log,
                                                          RendererOptions options = {});
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    /// Draws the engine's scene and interface into a `width` × `height` pixel viewport.
    void draw(engine::Engine& engine, int width, int height);
    /// Draws them into the frame `fit` places in the window, and plain bars around it.
    void draw(engine::Engine& engine, const FrameFit& fit);
    const FrameStats& lastFrame() const;
    /// Issues the last frame's GL calls again, with the same buffers, shaders, uniforms and
    /// instance data, and nothing else: the floor the frame benchmark measures a draw against.
    /// Particles are not part of it.
    void replayLastFrame();

    /// Whether interface text can be drawn (a font was loaded).
    bool hasFont() const;
    AtlasUse atlasUse() const;

    struct Impl;

private:
    explicit Renderer(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

/// The bound framebuffer's pixels, rows from the top, 4 bytes a pixel.
std::vector<uint8_t> readPixels(int width, int height);

/// Writes RGBA pixels (rows from the top) as a PNG; false (logged) when it cannot.
[[nodiscard]] bool writePng(const std::filesystem::path& file, int width, int height,
                            const std::vector<uint8_t>& rgba, engine::Log& log);

}  // namespace platform
