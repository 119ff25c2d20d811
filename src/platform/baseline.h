#pragma once
// Bare GLES floors and gauges for the benchmarks: the least a program that opens what the
// game opens can do to show a frame, and a count of how often each pixel is written.

#include <memory>
#include <vector>

namespace platform::baseline {

/// What the game opens, and no more: the window it opens (on the video driver SDL picks, or
/// the one SDL_VIDEODRIVER names) with a GLES 3 context, and the sound device the way the
/// game opens it; then it clears and shows one frame. With `drawOne`, the frame also has one
/// triangle drawn by a one-line shader program: what any program that shows a picture on a
/// software rasterizer pays (its shader compiler starts on the first draw). 0 on success, else
/// 1 (the reason on standard error).
int bareWindowFrame(bool drawOne = false);

/// Waits until the GPU has finished everything asked of it.
void finishGpu();

/// Counts how many times each pixel is written: between begin() and end() drawing goes to an
/// offscreen target whose stencil counts every fragment that passes the depth test, or, with
/// `Count::Rasterized`, every fragment the rasterizer makes (those the depth test throws
/// away cost a software rasterizer nearly as much as the ones it keeps).
class OverdrawCounter {
public:
    enum class Count { Written, Rasterized };
    /// Needs a current GLES 3 context; nullptr when the target or shader cannot be made.
    static std::unique_ptr<OverdrawCounter> create(int width, int height);
    ~OverdrawCounter();
    void begin(Count what = Count::Written);
    /// Stops counting; writesPerPixel[k] is how many pixels were written k times (the last
    /// entry: that many or more).
    void end();
    std::vector<long long> writesPerPixel;
    /// Writes per pixel on average.
    double mean() const;

private:
    OverdrawCounter() = default;
    int width_ = 0, height_ = 0;
    unsigned fbo_ = 0, color_ = 0, depthStencil_ = 0, program_ = 0, vao_ = 0, vbo_ = 0;
};

}  // namespace platform::baseline
