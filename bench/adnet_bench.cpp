// What the ad network costs a frame: the game scene ticked with the network installed (its
// clock handed to its thread and back every frame) against the same scene without it, in the
// same run. The counter to watch is ratio_vs_no_network.

#include <benchmark/benchmark.h>

#include <chrono>

#include "adnet/ad_network.h"
#include "content/content.h"
#include "engine/engine.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;

void GameFrameWithAdNetwork(benchmark::State& state) {
    engine::Engine plain;
    engine::Engine withAds;
    adnet::AdNetwork::install(withAds);
    for (engine::Engine* e : {&plain, &withAds}) {
        content::registerAll(*e);
        e->sceneManager().loadSceneNow(content::kGameScene);
    }
    for (int i = 0; i < 400; ++i) {  // past start-up and the first app-open advert
        plain.tick(kFrame);
        withAds.tick(kFrame);
    }
    using Clock = std::chrono::steady_clock;
    Clock::duration adsTime{}, plainTime{};
    for (auto _ : state) {
        auto t0 = Clock::now();
        withAds.tick(kFrame);
        auto t1 = Clock::now();
        plain.tick(kFrame);
        auto t2 = Clock::now();
        adsTime += t1 - t0;
        plainTime += t2 - t1;
        state.SetIterationTime(std::chrono::duration<double>(t1 - t0).count());
    }
    auto perFrame = [&](Clock::duration d) {
        return std::chrono::duration<double, std::micro>(d).count() /
               static_cast<double>(state.iterations());
    };
    state.counters["with_network_us"] = perFrame(adsTime);
    state.counters["no_network_us"] = perFrame(plainTime);
    state.counters["ratio_vs_no_network"] =
        static_cast<double>(adsTime.count()) / static_cast<double>(plainTime.count());
}
BENCHMARK(GameFrameWithAdNetwork)->UseManualTime()->Unit(benchmark::kMicrosecond);

// The hand-over alone, against an empty engine frame: a frame with nothing due (Arg 0) moves
// the clock only; one with work due (Arg 1) wakes the network thread and waits for it.
void AdvanceHandOverVsEmptyFrame(benchmark::State& state) {
    const bool workDue = state.range(0) != 0;
    engine::Engine empty;
    engine::Engine withAds;
    adnet::AdNetwork& net = adnet::AdNetwork::install(withAds);
    using Clock = std::chrono::steady_clock;
    Clock::duration handOver{}, frame{};
    for (auto _ : state) {
        if (workDue) net.post(0, [] {});
        auto t0 = Clock::now();
        net.advance(kFrame);
        auto t1 = Clock::now();
        empty.tick(kFrame);
        auto t2 = Clock::now();
        handOver += t1 - t0;
        frame += t2 - t1;
        state.SetIterationTime(std::chrono::duration<double>(t1 - t0).count());
    }
    state.counters["ratio_vs_empty_frame"] =
        static_cast<double>(handOver.count()) / static_cast<double>(frame.count());
}
BENCHMARK(AdvanceHandOverVsEmptyFrame)
    ->Arg(0)
    ->Arg(1)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);

}  // namespace
