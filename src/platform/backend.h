#pragma once
// Backend: where a run's frames come from and where they go. The frame loop reads the same
// whichever backend runs it:
//
//   backend.provide(services);            // before the engine is made
//   while (backend.beginFrame(engine)) {  // input in; false ends the run
//       engine.tick(backend.frameSeconds());
//       backend.endFrame(engine, frame);  // drawing and sound out
//   }
//   backend.finish(engine);
//
// Two implementations, one pair of files each: headless_backend (no window, fixed 1/60 s
// frames) and sdl_backend (a window, pointer, sound and rumble over SDL).

#include <cstdint>
#include <filesystem>
#include <optional>
#include <vector>

#include "platform/frame_fit.h"
#include "platform/renderer.h"

namespace engine {
class Engine;
struct Services;
}  // namespace engine

namespace platform {

/// A window's size in the system's units; the offscreen frame's size in pixels.
struct WindowSize {
    int width = 0, height = 0;
};

/// A frame to keep as a PNG: `frame` (1 is the first), or the last one when unset.
struct ScreenshotRequest {
    std::filesystem::path file;  ///< empty: none
    std::optional<int64_t> frame;
};

/// A frame drawn on purpose (the screen tour): its pixels, rows from the top, the frame's
/// place in them, and what drawing it took.
struct Snapshot {
    FrameFit fit;
    std::vector<uint8_t> rgba;
    FrameStats stats;
};

class Backend {
public:
    virtual ~Backend() = default;
    /// Fills in the outside world this backend offers (screen, haptics, addresses).
    virtual void provide(engine::Services& services) = 0;
    /// Called before each frame: takes input into the engine, waits while the app is in the
    /// background. False ends the run.
    virtual bool beginFrame(engine::Engine& engine) = 0;
    /// The length of the frame about to run, seconds.
    virtual float frameSeconds() const = 0;
    /// Called after each frame's update: draws it and queues its sound.
    virtual void endFrame(engine::Engine& engine, int64_t frame) = 0;
    /// Called once when the run ends; writes a screenshot still owed.
    virtual void finish(engine::Engine& engine) = 0;
    /// Keeps frame `frame` as the screenshot instead of the one asked for, if none is written.
    virtual void screenshotAt(int64_t frame) = 0;
    /// Draws the engine's frame now and writes it to `file` as a PNG; nullopt (logged) when
    /// this backend cannot draw or the file cannot be written.
    virtual std::optional<Snapshot> snapshot(engine::Engine& engine,
                                             const std::filesystem::path& file) = 0;
    /// Where the screenshot went, once written.
    virtual std::optional<std::filesystem::path> screenshotWritten() const = 0;
};

}  // namespace platform
