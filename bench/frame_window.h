#pragma once
// What the frame benchmarks share: the game's window at a fixed size, and percentiles of
// frame times.

#include <benchmark/benchmark.h>
#include <time.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "platform/gl_window.h"
#include "platform/renderer.h"

namespace bench {

/// A window of `width` × `height`, offscreen unless a display or a video driver is named; none,
/// with the benchmark skipped saying why, when no GLES context can be had.
inline std::unique_ptr<platform::GlWindow> openFrameWindow(benchmark::State& state, int width,
                                                           int height) {
    platform::GlWindow::Options o;
    o.width = width;
    o.height = height;
    o.resizable = false;
    o.offscreen = !std::getenv("SDL_VIDEODRIVER") && !std::getenv("DISPLAY");
    std::string error;
    auto window = platform::GlWindow::open(o, error);
    if (!window) state.SkipWithError(("no GLES context: " + error).c_str());
    return window;
}

/// The game's renderer in the current context; none, with the benchmark skipped saying why,
/// when it does not build.
inline std::unique_ptr<platform::Renderer> openFrameRenderer(benchmark::State& state,
                                                             engine::Log& log) {
    auto renderer = platform::Renderer::create(log);
    if (!renderer) state.SkipWithError("the renderer did not build");
    return renderer;
}

/// CPU time the whole process has used (every thread: the driver's rasterizer threads too), in
/// milliseconds. On a shared machine it moves much less with the load than wall time does.
inline double processCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

/// A line of this process's /proc status (`VmHWM`, `VmRSS`), in MiB (0 when unknown).
inline double statusMib(const char* field) {
    std::FILE* f = std::fopen("/proc/self/status", "r");
    if (!f) return 0;
    char line[256];
    const std::string format = std::string(field) + ": %lld kB";
    long long kb = 0;
    while (std::fgets(line, sizeof line, f))
        if (std::sscanf(line, format.c_str(), &kb) == 1) break;
    std::fclose(f);
    return static_cast<double>(kb) / 1024.0;
}
/// The most memory this process has had resident so far, in MiB (0 when unknown).
inline double peakResidentMib() {
    return statusMib("VmHWM");
}
/// The memory this process has resident now, in MiB (0 when unknown).
inline double residentMib() {
    return statusMib("VmRSS");
}

/// The value at fraction `p` (0..1) of the way through `v` sorted, to the nearest; 0 for none.
inline double percentile(std::vector<double> v, double p) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    size_t i = static_cast<size_t>(p * static_cast<double>(v.size() - 1) + 0.5);
    return v[std::min(i, v.size() - 1)];
}

}  // namespace bench
