// What the ad network costs a frame: the game scene ticked with the network installed (its
// clock handed to its thread and back every frame) against the same scene without it, in the
// same run. The counter to watch is ratio_vs_no_network.

#include <benchmark/benchmark.h>

#include <chrono>

#include "adnet/ad_network.h"
#include "content/content.h"
#include "engine/engine.h"
#include "against_floor.h"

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
    timeAgainstFloor(
        state, [&] { withAds.tick(kFrame); }, [&] { plain.tick(kFrame); },
        {"with_network_us", "no_network_us", "ratio_vs_no_network"});
}
BENCHMARK(GameFrameWithAdNetwork)->UseManualTime()->Unit(benchmark::kMicrosecond);

// The hand-over alone, against an empty engine frame: a frame with nothing due (Arg 0) moves
// the clock only; one with work due (Arg 1) wakes the network thread and waits for it.
void AdvanceHandOverVsEmptyFrame(benchmark::State& state) {
    const bool workDue = state.range(0) != 0;
    engine::Engine empty;
    engine::Engine withAds;
    adnet::AdNetwork& net = adnet::AdNetwork::install(withAds);
    timeAgainstFloor(
        state, [&] { net.advance(kFrame); }, [&] { empty.tick(kFrame); },
        {"", "", "ratio_vs_empty_frame"}, [&] {
            if (workDue) net.post(0, [] {});
        });
}
BENCHMARK(AdvanceHandOverVsEmptyFrame)
    ->Arg(0)
    ->Arg(1)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);

}  // namespace
