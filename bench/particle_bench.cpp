// Particle figures at 1080 × 1920 on the offscreen GLES context, each against a floor measured
// in the same run: 10,000 live particles simulated and drawn against the same quads drawn from
// one prebuilt buffer, and frames of the busiest level while a crash, a knock, a dollar burst
// and the clear's confetti play against the same frames with effects off.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <string>
#include <vector>

#include "against_floor.h"
#include "content/content.h"
#include "content/effects.h"
#include "content/sprites.h"
#include "engine/engine.h"
#include "engine/particles/particle_system.h"
#include "engine/prefs/preferences.h"
#include "engine/scene/camera.h"
#include "engine/services/log.h"
#include "engine/services/random.h"
#include "engine/services/screen.h"
#include "frame_window.h"
#include "game/GameManager.h"
#include "game/infoGetter.h"
#include "platform/baseline.h"
#include "platform/gl_window.h"
#include "platform/particle_renderer.h"
#include "platform/renderer.h"
#include "progress/saved_progress.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kW = 1080, kH = 1920;
constexpr float kFrame = 1.0f / 60.0f;

std::unique_ptr<platform::GlWindow> openWindow(benchmark::State& state) {
    platform::GlWindow::Options o;
    o.width = kW;
    o.height = kH;
    o.visible = false;
    o.resizable = false;
    o.offscreen = true;
    std::string error;
    auto window = platform::GlWindow::open(o, error);
    if (!window) state.SkipWithError(("no GLES context: " + error).c_str());
    return window;
}

// 10,000 live particles in a fountain about the size of a crash on screen, through the game's
// camera view. Arg 0: alpha (sorted every frame), 1: additive.
void TenThousandParticlesVsPrebuiltQuads(benchmark::State& state) {
    auto window = openWindow(state);
    if (!window) return;
    engine::NullLog log;
    engine::RecordingScreen screen(kW, kH);
    engine::Engine engine({.log = &log, .screen = &screen});
    content::registerSprites(engine.spriteArt());
    engine::GameObject& camObject = engine.scene().createObject("Main Camera");
    camObject.setTag("MainCamera");
    camObject.transform().setPosition({0, 18, -20});
    camObject.transform().setEulerAngles({50, 0, 0});
    engine::Camera& cam = camObject.addComponent<engine::Camera>();

    engine::ParticleSystem* ps = nullptr;
    {
        engine::Scene::BuildScope scope(engine.scene());
        ps = &engine.scene().createObject("fountain").addComponent<engine::ParticleSystem>();
        ps->looping = true;
        ps->rateOverTime = 12000;
        ps->maxParticles = 10000;
        ps->startLifetime = {1.0f, 1.0f};
        ps->startSpeed = {2, 9};
        ps->coneAngle = 60;
        ps->radius = 0.5f;
        ps->startSize = {0.2f, 0.45f};
        ps->gravity = {0, -9.8f, 0};
        ps->drag = 0.5f;
        ps->simulationSpace = engine::ParticleSpace::World;
        ps->sprite = {"fx/dot"};
        ps->blend = state.range(0) ? engine::ParticleBlend::Additive : engine::ParticleBlend::Alpha;
        ps->colorOverLifetime = {
            {{0, engine::Color{1, 0.9f, 0.5f, 1}}, {1, engine::Color{1, 0.3f, 0.1f, 0}}}};
    }
    for (int i = 0; i < 90; ++i) engine.tick(kFrame);
    auto particles = platform::ParticleRenderer::create(log);
    if (!particles) {
        state.SkipWithError("the particle shader did not build");
        return;
    }
    const engine::Mat4 view = cam.viewMatrix();
    const engine::Mat4 proj = cam.projectionMatrix(static_cast<float>(kW) / kH);
    platform::FrameStats stats;
    particles->drawWorld(engine, view, proj, {}, stats);  // first-use costs out of the way
    particles->redrawLastWorldFromPrebuiltBuffer(stats);
    platform::baseline::finishGpu();

    timeAgainstFloor(
        state,
        [&] {
            engine.tick(kFrame);
            platform::FrameStats s;
            particles->drawWorld(engine, view, proj, {}, s);
            platform::baseline::finishGpu();
        },
        [&] {
            platform::FrameStats s;
            particles->redrawLastWorldFromPrebuiltBuffer(s);
            platform::baseline::finishGpu();
        },
        {"simulated_and_drawn_us", "prebuilt_quads_us", "ratio"});
    state.counters["live"] = static_cast<double>(ps->particleCount());
}
BENCHMARK(TenThousandParticlesVsPrebuiltQuads)
    ->Arg(0)
    ->Arg(1)
    ->UseManualTime()
    ->Iterations(60)
    ->Unit(benchmark::kMillisecond);

// A ground point near the middle of the screen, ahead of the camera.
engine::Vec3 pointInView(engine::Engine& engine, float x, float screenFraction) {
    engine::Camera* cam = engine::Camera::main(engine.scene());
    engine::Vec3 best{x, 0, 0};
    float bestMiss = 1e9f;
    const float camZ = cam->transform().position().z;
    for (float dz = -10; dz < 80; dz += 0.5f) {
        engine::Vec3 p{x, 0, camZ + dz};
        engine::Vec3 s = cam->worldToScreenPoint(p, kW, kH);
        float miss = std::abs(s.y - kH * screenFraction);
        if (s.z > 0 && miss < bestMiss) bestMiss = miss, best = p;
    }
    return best;
}

double percentile(std::vector<double> v, double p) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    size_t i = std::min(v.size() - 1, static_cast<size_t>(p * static_cast<double>(v.size())));
    return v[i];
}

// Rounds of 90 frames (1.5 s, a crash effect's life) of level 30, each round starting a crash,
// a knock, a dollar burst and the clear popup's confetti; rounds alternate effects on and off.
void BusiestLevelWithCrashAndClear(benchmark::State& state) {
    auto window = openWindow(state);
    if (!window) return;
    engine::NullLog log;
    engine::RecordingScreen screen(kW, kH);
    engine::Engine engine({.log = &log, .screen = &screen});
    engine.prefs().setInt(progress::key::kLevel, 30);  // the most junctions and the fastest traffic
    // As a fresh launch: a level cleared by an earlier benchmark would send this one on to 31.
    infoGetter::canGoNext = false;
    engine::Random::initState(1);
    content::registerAll(engine);
    engine.sceneManager().loadSceneNow(content::kGameScene);
    for (int i = 0; i < 300; ++i) engine.tick(kFrame);
    auto renderer = bench::openFrameRenderer(state, log);
    if (!renderer) return;
    GameManager* gm = engine.scene().findObjectOfType<GameManager>();
    if (!gm || !gm->clearPop) {
        state.SkipWithError("no level controller");
        return;
    }

    auto startEffects = [&] {
        engine.scene().instantiate(content::kCrashEffect, pointInView(engine, 1.5f, 0.55f),
                                   engine::Quat::identity());
        engine.scene().instantiate(content::kSubCrashEffect, pointInView(engine, -1.5f, 0.4f),
                                   engine::Quat::identity());
        gm->clearPop->setActive(false);
        gm->clearPop->setActive(true);
        if (engine::GameObject* burst = engine.scene().instantiate("dollarrBurst"))
            burst->transform().setParent(&gm->clearPop->transform(), true);
    };
    auto clearEffects = [&] {
        for (const char* name : {"crashEffect", "subCrashEffect", "dollarrBurst"})
            while (engine::GameObject* o = engine.scene().find(name)) {
                engine.scene().destroy(*o);
                engine.tick(kFrame);
            }
    };
    startEffects();
    for (int i = 0; i < 30; ++i) {  // first paints and uploads out of the way
        engine.tick(kFrame);
        renderer->draw(engine, kW, kH);
    }
    platform::baseline::finishGpu();
    clearEffects();

    std::vector<double> with, without;
    int peakParticles = 0, peakCalls = 0;
    for (auto _ : state) {
        for (bool effects : {true, false}) {
            engine.particles().enabled = effects;
            startEffects();
            for (int f = 0; f < 90; ++f) {
                auto t0 = Clock::now();
                engine.tick(kFrame);
                renderer->draw(engine, kW, kH);
                platform::baseline::finishGpu();
                double ms = std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
                (effects ? with : without).push_back(ms);
                if (effects) {
                    peakParticles = std::max(peakParticles, renderer->lastFrame().particles);
                    peakCalls = std::max(peakCalls, renderer->lastFrame().drawCalls);
                }
            }
            clearEffects();
        }
        double round = 0;
        for (size_t i = with.size() - 90; i < with.size(); ++i) round += with[i];
        state.SetIterationTime(round / 1000);
    }
    engine.particles().enabled = true;
    auto mean = [](const std::vector<double>& v) {
        double s = 0;
        for (double x : v) s += x;
        return v.empty() ? 0 : s / static_cast<double>(v.size());
    };
    state.counters["effects_mean_ms"] = mean(with);
    state.counters["effects_p99_ms"] = percentile(with, 0.99);
    state.counters["effects_max_ms"] = percentile(with, 1.0);
    state.counters["no_effects_mean_ms"] = mean(without);
    state.counters["no_effects_p99_ms"] = percentile(without, 0.99);
    state.counters["ratio"] = mean(with) / mean(without);
    state.counters["budget_ms"] = 1000.0 / 60.0;
    state.counters["peak_particles"] = peakParticles;
    state.counters["peak_draw_calls"] = peakCalls;
}
BENCHMARK(BusiestLevelWithCrashAndClear)
    ->UseManualTime()
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);

}  // namespace
