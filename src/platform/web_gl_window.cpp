// GlWindow in the page: the canvas's WebGL 2 context (OpenGL ES 3.0 to the renderer).

#include <emscripten/html5.h>

#include "platform/gl_window.h"

namespace platform {

namespace {
constexpr const char* kCanvas = "#canvas";
EMSCRIPTEN_WEBGL_CONTEXT_HANDLE context(void* p) {
    return static_cast<EMSCRIPTEN_WEBGL_CONTEXT_HANDLE>(reinterpret_cast<intptr_t>(p));
}
}  // namespace

std::unique_ptr<GlWindow> GlWindow::open(const Options& options, std::string& error) {
    (void)options;  // the page sizes its canvas; there is no hidden one
    EmscriptenWebGLContextAttributes a;
    emscripten_webgl_init_context_attributes(&a);
    a.majorVersion = 2;
    a.minorVersion = 0;
    a.alpha = false;
    a.depth = true;
    a.antialias = false;
    // Not kept once shown: keeping it costs a phone a copy of the whole frame every frame. A
    // screenshot is read in the frame that drew it.
    a.preserveDrawingBuffer = false;
    // The renderer asks for no extension; turning every one on is a round trip to the
    // browser's GPU process each, 50 ms of the first frame.
    a.enableExtensionsByDefault = false;
    const EMSCRIPTEN_WEBGL_CONTEXT_HANDLE ctx = emscripten_webgl_create_context(kCanvas, &a);
    if (ctx <= 0) {
        error = "no WebGL 2 in this browser";
        return nullptr;
    }
    emscripten_webgl_make_context_current(ctx);
    std::unique_ptr<GlWindow> w(new GlWindow);
    w->context_ = reinterpret_cast<void*>(static_cast<intptr_t>(ctx));
    return w;
}

GlWindow::~GlWindow() {
    if (context_) emscripten_webgl_destroy_context(context(context_));
}

int GlWindow::drawableWidth() const {
    int w = 0, h = 0;
    emscripten_get_canvas_element_size(kCanvas, &w, &h);
    return w;
}

int GlWindow::drawableHeight() const {
    int w = 0, h = 0;
    emscripten_get_canvas_element_size(kCanvas, &w, &h);
    return h;
}

std::string GlWindow::driver() const {
    return "webgl";
}

// The browser shows the canvas when the animation frame returns.
void GlWindow::present() {}

void GlWindow::makeCurrent() {
    emscripten_webgl_make_context_current(context(context_));
}

}  // namespace platform
