// Frame times over one whole level of the busiest kind (level 30), played by the bot from the
// first frame of the game scene through the level's end, its payout popup, the interstitial
// advert and the reload that starts the next level: p50, p99 and the worst frame.
//
// Each run starts as a fresh launch would: the level flag that outlives scene loads is false,
// or a level cleared by an earlier run in this process (the headless one, say) would send the
// first load on to level 31. The window's run is checked against a headless run of its own:
// the same seeds play the same game frame for frame, drawn or not.
//
// Headless, a frame is the bot's decision and the engine's tick. In a window (1080 × 1920) it
// is also the draw and the swap, waited for; there the floor is the same frame's GL calls
// replayed by a minimal loop right after it (Renderer::replayLastFrame), timed the same way.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "adnet/ad_network.h"
#include "app/bot.h"
#include "content/content.h"
#include "engine/engine.h"
#include "engine/prefs/preferences.h"
#include "engine/scene/scene_manager.h"
#include "engine/services/log.h"
#include "engine/services/random.h"
#include "engine/services/screen.h"
#include "frame_window.h"
#include "game/infoGetter.h"
#include "platform/baseline.h"
#include "platform/gl_window.h"
#include "platform/renderer.h"
#include "progress/saved_progress.h"

namespace {

using bench::percentile;
using Clock = std::chrono::steady_clock;
constexpr float kFrame = 1.0f / 60.0f;
constexpr int kW = 1080, kH = 1920;
constexpr int64_t kMostFrames = 60 * 60 * 3;  // a level that has not ended by then is stuck
constexpr int kLevel = 30;

double ms(Clock::duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
}

// The bot's taps as the window's presses: each tap down for one tick, up the next.
class BotFinger {
public:
    BotFinger(int width, int height) : width_(width), height_(height) {}

    /// This frame's tap, pressed; gives what the bot did since the last frame.
    std::vector<std::string> play(AutoPlayer& bot, engine::Engine& engine, int64_t frame) {
        std::optional<engine::Vec2> tap = bot.decide(engine, frame);
        std::vector<std::string> events = bot.takeEvents();
        if (held_) {
            engine.input().releaseAt(at_);
            held_ = false;
        }
        if (tap) {
            at_ = {tap->x * static_cast<float>(width_), (1 - tap->y) * static_cast<float>(height_)};
            engine.input().pressAt(at_);
            held_ = true;
        }
        return events;
    }

private:
    int width_, height_;
    bool held_ = false;
    engine::Vec2 at_{};
};

// One level played by the bot; `frame` runs after each tick (drawing, in a window).
struct LevelRun {
    std::vector<double> frames, floors;  // ms
    std::vector<std::string> botEvents;  // what the bot did, frame by frame
    int level = 0;                       // the level the first load set up
    bool ended = false;
};

template <class AfterTick>
LevelRun playOneLevel(int width, int height, AfterTick afterTick) {
    LevelRun run;
    engine::NullLog log;
    engine::RecordingScreen screen(width, height);
    engine::Engine engine({.log = &log, .screen = &screen});
    engine::Random::initState(1);
    adnet::AdNetwork::install(engine, {.seed = 1});
    engine.prefs().setInt(progress::key::kLevel, kLevel);
    infoGetter::canGoNext = false;
    content::registerAll(engine);
    engine.sceneManager().loadSceneNow(content::kGameScene);
    run.level = engine.prefs().getInt(progress::key::kLevel);
    const int loadsAtStart = engine.sceneManager().loadCount(content::kGameScene);

    AutoPlayer bot;
    BotFinger finger(width, height);
    for (int64_t frame = 1; frame <= kMostFrames; ++frame) {
        auto t0 = Clock::now();
        for (std::string& e : finger.play(bot, engine, frame))
            run.botEvents.push_back(std::move(e));
        engine.tick(kFrame);
        double floor = afterTick(engine);
        run.frames.push_back(ms(Clock::now() - t0) - floor);
        if (floor > 0) run.floors.push_back(floor);
        if (engine.sceneManager().loadCount(content::kGameScene) > loadsAtStart) {
            run.ended = true;
            break;
        }
    }
    return run;
}

void report(benchmark::State& state, const LevelRun& run) {
    state.counters["frames"] = static_cast<double>(run.frames.size());
    state.counters["p50_ms"] = percentile(run.frames, 0.5);
    state.counters["p99_ms"] = percentile(run.frames, 0.99);
    state.counters["max_ms"] = percentile(run.frames, 1.0);
    if (!run.floors.empty()) {
        state.counters["floor_p50_ms"] = percentile(run.floors, 0.5);
        state.counters["floor_p99_ms"] = percentile(run.floors, 0.99);
        state.counters["floor_max_ms"] = percentile(run.floors, 1.0);
        state.counters["ratio_p50"] = percentile(run.frames, 0.5) / percentile(run.floors, 0.5);
        state.counters["ratio_p99"] = percentile(run.frames, 0.99) / percentile(run.floors, 0.99);
    } else {
        // Headless there is no drawing to replay: the spikes against the level's own median.
        state.counters["p99_over_p50"] = percentile(run.frames, 0.99) / percentile(run.frames, 0.5);
        state.counters["max_over_p50"] = percentile(run.frames, 1.0) / percentile(run.frames, 0.5);
    }
    if (run.level != kLevel)
        state.SkipWithError(
            ("played level " + std::to_string(run.level) + ", not " + std::to_string(kLevel))
                .c_str());
    else if (!run.ended)
        state.SkipWithError("the level did not end");
}

void WholeLevelHeadless(benchmark::State& state) {
    LevelRun run;
    for (auto _ : state) run = playOneLevel(kW, kH, [](engine::Engine&) { return 0.0; });
    report(state, run);
}
BENCHMARK(WholeLevelHeadless)->Iterations(1)->Unit(benchmark::kMillisecond);

// Arg 0: each frame waited for, and its floor. Arg 1: frames shown as the game shows them
// (drawn and swapped, the window keeping at most two in flight, nothing else waited for), with
// the process's peak memory: what a long offscreen run costs.
void WholeLevelInAWindow(benchmark::State& state) {
    const bool asTheGame = state.range(0) == 1;
    auto window = bench::openFrameWindow(state, kW, kH);
    if (!window) return;
    engine::NullLog log;
    auto renderer = bench::openFrameRenderer(state, log);
    if (!renderer) return;
    const int w = window->drawableWidth(), h = window->drawableHeight();
    LevelRun run;
    for (auto _ : state)
        run = playOneLevel(w, h, [&](engine::Engine& engine) {
            renderer->draw(engine, w, h);
            window->present();
            if (asTheGame) return 0.0;
            platform::baseline::finishGpu();
            auto t0 = Clock::now();
            renderer->replayLastFrame();
            window->present();
            platform::baseline::finishGpu();
            return ms(Clock::now() - t0);
        });
    state.SetLabel(window->driver());
    report(state, run);
    if (asTheGame) state.counters["peak_rss_mib"] = bench::peakResidentMib();
    // Untimed: the same level headless, which must be the same game.
    LevelRun headless = playOneLevel(w, h, [](engine::Engine&) { return 0.0; });
    state.counters["headless_frames"] = static_cast<double>(headless.frames.size());
    if (headless.frames.size() != run.frames.size() || headless.botEvents != run.botEvents)
        state.SkipWithError("the window's level played differently from the same level headless");
}
BENCHMARK(WholeLevelInAWindow)->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kMillisecond);

// A long session in the game's own window (540 × 960), as a player who leaves it running
// would have it: a fresh launch from the loading screen, the home screen's pulse, the bot
// playing level after level with their popups and adverts, every frame ticked, drawn and
// swapped as fast as it goes (no pacing). The resident set (`VmRSS`) and the peak (`VmHWM`)
// at frame 1,000, half way and at the end, with the interface atlas's texture rows and the
// glyphs rasterized at shown sizes: the memory of a window must level off, not creep.
void LongSessionInAWindow(benchmark::State& state) {
    constexpr int kWindowW = 540, kWindowH = 960, kEarly = 1000;
    const int64_t frames = state.range(0);
    auto window = bench::openFrameWindow(state, kWindowW, kWindowH);
    if (!window) return;
    engine::NullLog log;
    auto renderer = bench::openFrameRenderer(state, log);
    if (!renderer) return;
    const int w = window->drawableWidth(), h = window->drawableHeight();
    double rssEarly = 0, rssMid = 0, rssEnd = 0;
    auto sample = [&](const char* at, double& rss) {
        const platform::AtlasUse use = renderer->atlasUse();
        rss = bench::residentMib();
        state.counters[std::string("rss_") + at + "_mib"] = rss;
        state.counters[std::string("peak_") + at + "_mib"] = bench::peakResidentMib();
        // Of the resident set: the heaps and the driver's textures, and the code paged in.
        state.counters[std::string("anon_") + at + "_mib"] = bench::statusMib("RssAnon");
        state.counters[std::string("files_") + at + "_mib"] = bench::statusMib("RssFile");
        state.counters[std::string("atlas_rows_") + at] = use.rows;
        state.counters[std::string("glyphs_") + at] = static_cast<double>(use.sizedGlyphs);
        state.counters[std::string("steady_heights_") + at] = use.steadyHeights;
    };
    int levels = 0;
    for (auto _ : state) {
        engine::RecordingScreen screen(w, h);
        engine::Engine engine({.log = &log, .screen = &screen});
        engine::Random::initState(1);
        adnet::AdNetwork::install(engine, {.seed = 1});
        infoGetter::canGoNext = false;
        content::registerAll(engine);
        engine.sceneManager().loadSceneNow(content::kLoadingScene);
        AutoPlayer bot;
        BotFinger finger(w, h);
        for (int64_t frame = 1; frame <= frames; ++frame) {
            finger.play(bot, engine, frame);
            engine.tick(kFrame);
            renderer->draw(engine, w, h);
            window->present();
            if (frame == kEarly) sample("1k", rssEarly);
            if (frame == frames / 2) sample("mid", rssMid);
        }
        sample("end", rssEnd);
        levels = engine.sceneManager().loadCount(content::kGameScene);
    }
    state.counters["frames"] = static_cast<double>(frames);
    state.counters["game_scene_loads"] = levels;
    if (rssEarly > 0) state.counters["rss_end_over_1k"] = rssEnd / rssEarly;
    state.SetLabel(window->driver());
}
BENCHMARK(LongSessionInAWindow)->Arg(60000)->Iterations(1)->Unit(benchmark::kMillisecond);

// The two scene loads a player sees in a window (540 × 960, the game's own size): the loading
// screen's frame into play, and the reload after the first level's end. Each frame is ticked,
// drawn, shown and waited for; a load's frame is set against the median of the 30 frames on
// either side of it (`over_ms`: what the load adds to a frame). The bot plays from the
// loading screen on, as a fresh launch on level 30.
void SceneLoadFrames(benchmark::State& state) {
    constexpr int kWindowW = 540, kWindowH = 960, kAround = 30;
    auto window = bench::openFrameWindow(state, kWindowW, kWindowH);
    if (!window) return;
    engine::NullLog log;
    auto renderer = bench::openFrameRenderer(state, log);
    if (!renderer) return;
    const int w = window->drawableWidth(), h = window->drawableHeight();
    std::vector<double> frames;
    std::vector<size_t> loads;  // the frames that loaded the game scene
    for (auto _ : state) {
        engine::RecordingScreen screen(w, h);
        engine::Engine engine({.log = &log, .screen = &screen});
        engine::Random::initState(1);
        adnet::AdNetwork::install(engine, {.seed = 1});
        engine.prefs().setInt(progress::key::kLevel, kLevel);
        infoGetter::canGoNext = false;
        content::registerAll(engine);
        engine.sceneManager().loadSceneNow(content::kLoadingScene);
        AutoPlayer bot;
        BotFinger finger(w, h);
        for (int64_t frame = 1; frame <= kMostFrames && loads.size() < 2; ++frame) {
            const int before = engine.sceneManager().loadCount(content::kGameScene);
            auto t0 = Clock::now();
            finger.play(bot, engine, frame);
            engine.tick(kFrame);
            renderer->draw(engine, w, h);
            window->present();
            platform::baseline::finishGpu();
            frames.push_back(ms(Clock::now() - t0));
            // A load asked for in a frame is done at its end: the next frame draws the new
            // scene first, so the two together are the load's.
            if (engine.sceneManager().loadCount(content::kGameScene) > before)
                loads.push_back(frames.size() - 1);
        }
        // The frames that follow the last load, for its neighbours.
        for (int i = 0; i < kAround + 1; ++i) {
            engine.tick(kFrame);
            auto t0 = Clock::now();
            renderer->draw(engine, w, h);
            window->present();
            platform::baseline::finishGpu();
            frames.push_back(ms(Clock::now() - t0));
        }
    }
    if (loads.size() < 2) {
        state.SkipWithError("the level did not end and reload");
        return;
    }
    const char* names[] = {"into_play", "reload"};
    for (size_t k = 0; k < 2; ++k) {
        const size_t at = loads[k];
        const double cost = frames[at] + frames[at + 1];
        std::vector<double> around;
        for (size_t i = at >= kAround ? at - kAround : 0;
             i < std::min(frames.size(), at + 2 + kAround); ++i)
            if (i != at && i != at + 1) around.push_back(frames[i]);
        const double typical = percentile(around, 0.5);
        state.counters[std::string(names[k]) + "_ms"] = cost;
        state.counters[std::string(names[k]) + "_neighbours_ms"] = typical;
        state.counters[std::string(names[k]) + "_over_ms"] = cost - 2 * typical;
    }
    state.SetLabel(window->driver());
}
BENCHMARK(SceneLoadFrames)->Iterations(1)->Unit(benchmark::kMillisecond);
}  // namespace
