#pragma once
// SdlBackend: plays in a window over SDL2 and OpenGL ES 3.0.
//
// - Window:    "Crossway", portrait 540 × 960 unless told a size, resizable, high-DPI (drawn
//              in drawable pixels).
// - Screen:    the portrait frame fitted in the drawable (FrameFit), bars around it in a
//              window of another shape; never-sleep holds off the screen saver.
// - Input:     mouse and touch as the one primary pointer (see PointerInput); Space presses
//              the centre of the screen; Escape or closing the window ends the run.
// - Lifecycle: minimised or hidden, frames stop and the sound pauses; the engine hears
//              Background, then Foreground on return.
// - Sound:     the engine's mixer, queued from the main thread (SdlAudio); none is fine.
// - Haptics:   rumble on a game controller; URLs: SDL_OpenURL.
// - Frames:    paced to the engine's target frame rate (60 when unset), measured time.

#include <cstdint>
#include <memory>
#include <string>

#include "engine/services/screen.h"
#include "platform/backend.h"
#include "platform/frame_capture.h"
#include "platform/pointer_input.h"

namespace engine {
class Log;
}

namespace platform {

class GlWindow;
class Renderer;
class SdlAudio;
class RumbleHaptics;
class SdlUrlOpener;

class SdlBackend final : public Backend {
public:
    /// The window, or nullptr with the reason in `error`. Without a display (SDL falls back
    /// to its offscreen or dummy driver when none was asked for) this fails with
    /// `noDisplay` set, so the caller can run headless instead.
    [[nodiscard]] static std::unique_ptr<SdlBackend> open(engine::Log& log,
                                                          ScreenshotRequest screenshot,
                                                          std::optional<WindowSize> size,
                                                          std::string& error, bool& noDisplay);
    ~SdlBackend() override;

    void provide(engine::Services& services) override;
    bool beginFrame(engine::Engine& engine) override;
    float frameSeconds() const override { return frameSeconds_; }
    void endFrame(engine::Engine& engine, int64_t frame) override;
    void finish(engine::Engine& engine) override;
    void screenshotAt(int64_t frame) override { capture_.retarget(frame); }
    std::optional<Snapshot> snapshot(engine::Engine& engine,
                                     const std::filesystem::path& file) override;
    std::optional<std::filesystem::path> screenshotWritten() const override {
        return capture_.written();
    }

private:
    class WindowScreen;
    SdlBackend(engine::Log& log, ScreenshotRequest screenshot);
    bool pollEvents(engine::Engine& engine);
    void setBackground(engine::Engine& engine, bool background);

    engine::Log& log_;
    FrameCapture capture_;
    std::unique_ptr<GlWindow> window_;
    std::unique_ptr<Renderer> renderer_;
    std::unique_ptr<WindowScreen> screen_;
    std::unique_ptr<SdlAudio> audio_;
    std::unique_ptr<RumbleHaptics> haptics_;
    std::unique_ptr<SdlUrlOpener> urls_;
    PointerInput pointer_;
    bool background_ = false;
    bool quit_ = false;
    uint64_t lastFrameStart_ = 0;  // 0 before the first frame
    float frameSeconds_ = 1.0f / 60.0f;
};

}  // namespace platform
