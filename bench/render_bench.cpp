// Whole-program drawing figures, each a ratio against a bare floor measured in the same run:
// start-up to the first frame shown and peak memory against a bare window that opens what
// the game opens, and a frame of the busiest level at 1080 × 1920 against its own draw
// calls replayed by a minimal loop.

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "content/content.h"
#include "engine/engine.h"
#include "engine/prefs/preferences.h"
#include "engine/scene/game_object.h"
#include "engine/services/log.h"
#include "engine/services/random.h"
#include "engine/services/screen.h"
#include "engine/ui/canvas.h"
#include "frame_window.h"
#include "game/infoGetter.h"
#include "platform/baseline.h"
#include "platform/gl_window.h"
#include "platform/renderer.h"
#include "progress/saved_progress.h"
#include "ui/scene_names.h"

extern char** environ;

namespace {

using bench::percentile;

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

struct ChildRun {
    double firstFrameSeconds = 0;  // launch to the first frame shown
    double peakMegabytes = 0;      // resident set, at its largest up to the first frame shown
    bool ok = false;
};

// Where a start-up runs: the video driver (an X server needs DISPLAY) and the sound driver.
struct Setting {
    const char* video;
    const char* audio;  // "" lets SDL look for the machine's own sound card
};
constexpr Setting kSettings[] = {
    {"offscreen", "dummy"}, {"offscreen", "disk"}, {"offscreen", ""},
    {"x11", "dummy"},       {"x11", "disk"},       {"x11", ""},
};

// Runs a program to its end and takes the moment its first frame was shown and its peak
// memory until then (the window writes both to the descriptor CROSSWAY_FIRST_SWAP_FD names:
// the kernel's own figure for a spawned child would count the benchmark's pages too).
ChildRun runChild(const std::vector<std::string>& args, const Setting& setting) {
    std::vector<char*> argv;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    int swap[2];
    if (pipe(swap) != 0) return {};
    std::vector<std::string> env{std::string("SDL_VIDEODRIVER=") + setting.video,
                                 "SDL_DISKAUDIOFILE=/dev/null",
                                 "CROSSWAY_FIRST_SWAP_FD=" + std::to_string(swap[1])};
    if (*setting.audio) env.push_back(std::string("SDL_AUDIODRIVER=") + setting.audio);
    for (char** e = environ; *e; ++e)
        if (std::strncmp(*e, "SDL_", 4) != 0 && std::strncmp(*e, "CROSSWAY_", 9) != 0)
            env.emplace_back(*e);
    std::vector<char*> envp;
    for (std::string& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    posix_spawn_file_actions_t quiet;
    posix_spawn_file_actions_init(&quiet);
    posix_spawn_file_actions_addopen(&quiet, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&quiet, 2, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addclose(&quiet, swap[0]);
    ChildRun r;
    pid_t pid = 0;
    auto start = Clock::now();
    int spawned = posix_spawn(&pid, argv[0], &quiet, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&quiet);
    close(swap[1]);
    if (spawned != 0) {
        close(swap[0]);
        return r;
    }
    int64_t said[2] = {0, 0};  // when shown (ns), peak resident memory (kB)
    bool shown = read(swap[0], said, sizeof said) == sizeof said;
    close(swap[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    r.firstFrameSeconds =
        std::chrono::duration<double>(Clock::time_point(std::chrono::nanoseconds(said[0])) - start)
            .count();
    r.peakMegabytes = static_cast<double>(said[1]) / 1024.0;
    r.ok = shown && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    return r;
}

std::vector<std::string> gameToFirstFrame() {
    static const fs::path data = fs::temp_directory_path() / "crossway-bench-data";
    return {CROSSWAY_BINARY, "--frames", "1", "--data-dir", data.string()};
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

// Launch to the first frame shown, and peak memory, of the game and of a bare window that
// opens what the game opens, run one after the other in each iteration; medians. `ratio` is
// against that floor. Beside it, for the reader: the same bare window drawing one triangle
// with a shader of its own, the least a program that shows a picture pays on a software
// rasterizer (its shader compiler starts at the first draw); `ratio_to_drawing_window` and
// `memory_ratio_to_drawing_window`.
void StartUp(benchmark::State& state) {
    const Setting& setting = kSettings[state.range(0)];
    if (std::strcmp(setting.video, "x11") == 0 && !std::getenv("DISPLAY")) {
        state.SkipWithError("no X server (DISPLAY is not set)");
        return;
    }
    std::vector<double> game, bare, drawing;
    double gameMb = 0, bareMb = 0, drawingMb = 0;
    // One start first, untimed, so each timed one finds the programs saved for this set of
    // CPUs (the saved ones are made for the CPUs a process may use, and a run on other cores
    // left its own): otherwise the first run compiles, and its peak is the one reported.
    if (!runChild(gameToFirstFrame(), setting).ok) {
        state.SkipWithError("the game did not run (no GLES context here?)");
        return;
    }
    for (auto _ : state) {
        ChildRun g = runChild(gameToFirstFrame(), setting);
        ChildRun b = runChild({CROSSWAY_BARE_WINDOW}, setting);
        ChildRun d = runChild({CROSSWAY_BARE_WINDOW, "--draw-one"}, setting);
        if (!g.ok || !b.ok || !d.ok) {
            state.SkipWithError("a program did not run (no GLES context here?)");
            return;
        }
        game.push_back(g.firstFrameSeconds);
        bare.push_back(b.firstFrameSeconds);
        drawing.push_back(d.firstFrameSeconds);
        gameMb = std::max(gameMb, g.peakMegabytes);
        bareMb = std::max(bareMb, b.peakMegabytes);
        drawingMb = std::max(drawingMb, d.peakMegabytes);
    }
    state.SetLabel(std::string(setting.video) + ", sound " +
                   (*setting.audio ? setting.audio : "of the machine"));
    state.counters["game_ms"] = median(game) * 1000;
    state.counters["bare_window_ms"] = median(bare) * 1000;
    state.counters["ratio"] = median(game) / median(bare);
    state.counters["drawing_window_ms"] = median(drawing) * 1000;
    state.counters["ratio_to_drawing_window"] = median(game) / median(drawing);
    state.counters["game_MB"] = gameMb;
    state.counters["bare_window_MB"] = bareMb;
    state.counters["memory_ratio"] = gameMb / bareMb;
    state.counters["drawing_window_MB"] = drawingMb;
    state.counters["memory_ratio_to_drawing_window"] = gameMb / drawingMb;
}
BENCHMARK(StartUp)->DenseRange(0, 5)->Iterations(9)->Unit(benchmark::kMillisecond);

// The busiest level (level 30: the most junctions, the fastest traffic) at 1080 × 1920 in a
// window: each frame drawn and shown (draw, then the swap, then a wait for the GPU), the game
// ticking between frames untimed. Arg 0 is the home screen over the level's traffic (the title
// plate, "Tap to play", the Garage and Daily gift buttons: the press at tick 60 comes before
// the screen takes presses), the busier frame, as its interface covers far more of it; arg 1 is
// the level in play, started by a press on the road once the home screen takes one. The floor
// is the same frame's GL calls (its meshes, shaders, uniforms, instance data and interface
// quads) replayed by a minimal loop, timed the same way right after it. Also: how many times
// each pixel is written (the clear aside), and how many fragments the world makes a pixel,
// those the depth test throws away included.
void BusiestLevelFrame(benchmark::State& state) {
    const bool inPlay = state.range(0) == 1;
    constexpr int kW = 1080, kH = 1920;
    auto window = bench::openFrameWindow(state, kW, kH);
    if (!window) return;
    const int w = window->drawableWidth(), h = window->drawableHeight();
    engine::NullLog log;
    engine::RecordingScreen screen(w, h);
    engine::Engine engine({.log = &log, .screen = &screen});
    engine.prefs().setInt(progress::key::kLevel, 30);
    // As a fresh launch: a level cleared by an earlier benchmark would send this one on to 31.
    infoGetter::canGoNext = false;
    engine::Random::initState(1);
    content::registerAll(engine);
    engine.sceneManager().loadSceneNow(content::kGameScene);
    constexpr float kFrame = 1.0f / 60.0f;
    for (int i = 0; i < (inPlay ? 120 : 60); ++i) engine.tick(kFrame);
    const engine::Vec2 press{static_cast<float>(w) / 2,
                             static_cast<float>(h) * (inPlay ? 0.6f : 0.5f)};
    engine.input().pressAt(press);
    engine.tick(kFrame);
    engine.input().releaseAt(press);
    for (int i = 0; i < 240; ++i) engine.tick(kFrame);  // traffic on the road
    engine::GameObject* home = engine.scene().find(kHomeCanvas);
    if (inPlay == (home && home->activeInHierarchy())) {
        state.SkipWithError(inPlay ? "the press did not start play" : "play started");
        return;
    }
    auto renderer = bench::openFrameRenderer(state, log);
    if (!renderer) return;
    for (int i = 0; i < 3; ++i) {  // uploads and first-use costs out of the way
        renderer->draw(engine, w, h);
        renderer->replayLastFrame();
        window->present();
    }
    platform::baseline::finishGpu();

    std::vector<double> game, floor, gameCpu, floorCpu;
    platform::FrameStats stats;
    for (auto _ : state) {
        engine.tick(kFrame);
        const double c0 = bench::processCpuMs();
        auto t0 = Clock::now();
        renderer->draw(engine, w, h);
        window->present();
        platform::baseline::finishGpu();
        auto t1 = Clock::now();
        const double c1 = bench::processCpuMs();
        stats = renderer->lastFrame();
        renderer->replayLastFrame();
        window->present();
        platform::baseline::finishGpu();
        auto t2 = Clock::now();
        const double c2 = bench::processCpuMs();
        game.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
        floor.push_back(std::chrono::duration<double, std::milli>(t2 - t1).count());
        gameCpu.push_back(c1 - c0);
        floorCpu.push_back(c2 - c1);
    }
    // The CPU every thread spent on a frame: the rasterizer's work, whatever else runs.
    state.counters["cpu_p50_ms"] = percentile(gameCpu, 0.5);
    state.counters["floor_cpu_p50_ms"] = percentile(floorCpu, 0.5);
    state.SetLabel(window->driver());
    state.counters["p50_ms"] = percentile(game, 0.5);
    state.counters["p99_ms"] = percentile(game, 0.99);
    state.counters["max_ms"] = percentile(game, 1.0);
    state.counters["floor_p50_ms"] = percentile(floor, 0.5);
    state.counters["floor_p99_ms"] = percentile(floor, 0.99);
    state.counters["ratio_p50"] = percentile(game, 0.5) / percentile(floor, 0.5);
    state.counters["ratio_p99"] = percentile(game, 0.99) / percentile(floor, 0.99);
    state.counters["draw_calls"] = stats.drawCalls;
    state.counters["triangles"] = stats.triangles;
    state.counters["instances"] = stats.meshInstances;
    state.counters["ui_quads"] = stats.uiQuads;
    state.counters["particles"] = stats.particles;
    if (auto overdraw = platform::baseline::OverdrawCounter::create(w, h)) {
        overdraw->begin();
        renderer->draw(engine, w, h);
        overdraw->end();
        state.counters["writes_per_pixel"] = overdraw->mean();
        const auto& k = overdraw->writesPerPixel;
        long long many = 0;
        for (size_t i = 3; i < k.size(); ++i) many += k[i];
        state.counters["pixels_written_3plus_pct"] = 100.0 * static_cast<double>(many) / (w * h);
        // The world alone: the same frame with every canvas hidden.
        for (auto* c : engine.scene().findObjectsOfType<engine::Canvas>())
            c->gameObject().setActive(false);
        overdraw->begin();
        renderer->draw(engine, w, h);
        overdraw->end();
        state.counters["world_writes_per_pixel"] = overdraw->mean();
        overdraw->begin(platform::baseline::OverdrawCounter::Count::Rasterized);
        renderer->draw(engine, w, h);
        overdraw->end();
        state.counters["world_fragments_per_pixel"] = overdraw->mean();
    }
}
BENCHMARK(BusiestLevelFrame)->Arg(0)->Arg(1)->Iterations(300)->Unit(benchmark::kMillisecond);

}  // namespace
