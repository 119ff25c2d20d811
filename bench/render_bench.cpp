// Whole-program drawing figures, each a ratio against a bare floor measured in the same run:
// cold start to the first drawn frame and peak memory against a bare GLES window, and a frame
// of the busiest level at 1080 × 1920 against one call drawing as many triangles.

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "content/content.h"
#include "engine/engine.h"
#include "engine/prefs/preferences.h"
#include "engine/services/log.h"
#include "engine/services/screen.h"
#include "platform/baseline.h"
#include "platform/gl_window.h"
#include "platform/renderer.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

struct ChildRun {
    double seconds = 0;
    double peakMegabytes = 0;
    bool ok = false;
};

// Runs a program to its end with SDL's offscreen driver; its wall time and peak memory.
ChildRun runChild(const std::vector<std::string>& args) {
    std::vector<char*> argv;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    std::vector<std::string> env{"SDL_VIDEODRIVER=offscreen", "SDL_AUDIODRIVER=dummy"};
    for (char** e = environ; *e; ++e) env.emplace_back(*e);
    std::vector<char*> envp;
    for (std::string& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    posix_spawn_file_actions_t quiet;
    posix_spawn_file_actions_init(&quiet);
    posix_spawn_file_actions_addopen(&quiet, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&quiet, 2, "/dev/null", O_WRONLY, 0);
    ChildRun r;
    pid_t pid = 0;
    auto start = Clock::now();
    if (posix_spawn(&pid, argv[0], &quiet, nullptr, argv.data(), envp.data()) != 0) return r;
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    r.seconds = std::chrono::duration<double>(Clock::now() - start).count();
    r.peakMegabytes = static_cast<double>(usage.ru_maxrss) / 1024.0;  // kilobytes on Linux
    r.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    posix_spawn_file_actions_destroy(&quiet);
    return r;
}

std::vector<std::string> gameToFirstFrame() {
    static const fs::path data = fs::temp_directory_path() / "crossway-bench-data";
    return {CROSSWAY_BINARY, "--frames", "1", "--data-dir", data.string()};
}

// Runs the game to its first frame and the bare window, once each an iteration; false (the
// benchmark skipped) when either could not run.
template <class Take>
bool runGameAndFloor(benchmark::State& state, Take take) {
    for (auto _ : state) {
        ChildRun g = runChild(gameToFirstFrame());
        ChildRun b = runChild({CROSSWAY_BARE_WINDOW});
        if (!g.ok || !b.ok) {
            state.SkipWithError("a program did not run (no GLES context here?)");
            return false;
        }
        take(g, b);
    }
    return true;
}

void ColdStartToFirstFrame(benchmark::State& state) {
    double game = 0, floor = 0;
    if (!runGameAndFloor(state, [&](const ChildRun& g, const ChildRun& b) {
            game += g.seconds;
            floor += b.seconds;
        }))
        return;
    const double n = static_cast<double>(state.iterations());
    state.counters["game_ms"] = game / n * 1000;
    state.counters["bare_window_ms"] = floor / n * 1000;
    state.counters["ratio"] = game / floor;
}
BENCHMARK(ColdStartToFirstFrame)->Iterations(5)->Unit(benchmark::kMillisecond);

void PeakMemory(benchmark::State& state) {
    double game = 0, floor = 0;
    if (!runGameAndFloor(state, [&](const ChildRun& g, const ChildRun& b) {
            game = std::max(game, g.peakMegabytes);
            floor = std::max(floor, b.peakMegabytes);
        }))
        return;
    state.counters["game_MB"] = game;
    state.counters["bare_window_MB"] = floor;
    state.counters["ratio"] = game / floor;
}
BENCHMARK(PeakMemory)->Iterations(3)->Unit(benchmark::kMillisecond);

void BusiestLevelFrame(benchmark::State& state) {
    constexpr int kW = 1080, kH = 1920;
    platform::GlWindow::Options o;
    o.width = kW;
    o.height = kH;
    o.visible = false;
    o.resizable = false;
    o.offscreen = true;
    std::string error;
    auto window = platform::GlWindow::open(o, error);
    if (!window) {
        state.SkipWithError(("no GLES context: " + error).c_str());
        return;
    }
    engine::NullLog log;
    engine::RecordingScreen screen(kW, kH);
    engine::Engine engine({.log = &log, .screen = &screen});
    engine.prefs().setInt("level", 30);  // the most junctions and the fastest traffic
    content::registerAll(engine);
    engine.sceneManager().loadSceneNow(content::kGameScene);
    for (int i = 0; i < 300; ++i) engine.tick(1.0f / 60.0f);  // traffic on the road
    auto renderer = platform::Renderer::create(log);
    if (!renderer) {
        state.SkipWithError("the renderer did not build");
        return;
    }
    renderer->draw(engine, kW, kH);  // uploads and first-use costs out of the way
    const platform::FrameStats stats = renderer->lastFrame();
    auto floor = platform::baseline::OneCallTriangles::create(std::max(stats.triangles, 1));
    floor->drawFrame(kW, kH);

    double game = 0, bare = 0;
    for (auto _ : state) {
        auto t0 = Clock::now();
        renderer->draw(engine, kW, kH);
        platform::baseline::finishGpu();
        auto t1 = Clock::now();
        floor->drawFrame(kW, kH);
        auto t2 = Clock::now();
        game += std::chrono::duration<double>(t1 - t0).count();
        bare += std::chrono::duration<double>(t2 - t1).count();
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["game_ms"] = game / n * 1000;
    state.counters["one_call_ms"] = bare / n * 1000;
    state.counters["ratio"] = game / bare;
    state.counters["draw_calls"] = stats.drawCalls;
    state.counters["triangles"] = stats.triangles;
    state.counters["instances"] = stats.meshInstances;
    state.counters["ui_quads"] = stats.uiQuads;
}
BENCHMARK(BusiestLevelFrame)->Iterations(30)->Unit(benchmark::kMillisecond);

}  // namespace
