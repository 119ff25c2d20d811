#include "platform/headless_backend.h"

#include <string>

#include "engine/engine.h"
#include "engine/services/log.h"
#include "platform/gl_window.h"
#include "platform/renderer.h"

namespace platform {

HeadlessBackend::HeadlessBackend(engine::Log& log, ScreenshotRequest screenshot)
    : log_(log), capture_(std::move(screenshot)) {
    if (!capture_.wanted()) return;
    GlWindow::Options o;
    o.width = screen_.width();
    o.height = screen_.height();
    o.visible = false;
    o.resizable = false;
    o.offscreen = true;
    std::string error;
    window_ = GlWindow::open(o, error);
    if (!window_) {
        log_.warning("no offscreen drawing (" + error + "): no screenshot");
        return;
    }
    renderer_ = Renderer::create(log_);
    if (!renderer_) log_.warning("no renderer: no screenshot");
}

HeadlessBackend::~HeadlessBackend() {
    renderer_.reset();  // before its context goes
    window_.reset();
}

void HeadlessBackend::provide(engine::Services& services) { services.screen = &screen_; }

void HeadlessBackend::endFrame(engine::Engine& engine, int64_t frame) {
    if (capture_.due(frame)) shoot(engine);
}

void HeadlessBackend::finish(engine::Engine& engine) {
    if (capture_.owed()) shoot(engine);
}

void HeadlessBackend::shoot(engine::Engine& engine) {
    if (!renderer_) return;
    const int w = window_->drawableWidth(), h = window_->drawableHeight();
    renderer_->draw(engine, w, h);
    capture_.save(w, h, log_);
}

}  // namespace platform
