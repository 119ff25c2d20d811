// Sound synthesis and mixing. Baseline: writing the same number of samples of one plain
// sine, so the figure to watch is the ratio of SynthesizeAllSounds to WriteOneSine.

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "content/sounds.h"
#include "engine/audio/audio_source.h"
#include "engine/audio/mixer.h"
#include "engine/engine.h"
#include "engine/scene/scene.h"

namespace {

int64_t totalFrames(const content::Sounds& k) {
    int64_t n = 0;
    for (const auto& c : {k.button, k.crash, k.dollar, k.horn, k.lose, k.noNet, k.unlock, k.win,
                          k.music, k.collect})
        n += c->frames();
    return n;
}

void WriteOneSine(benchmark::State& state) {
    const auto n = static_cast<size_t>(totalFrames(content::sounds()));
    for (auto _ : state) {
        std::vector<float> s(n);
        for (size_t i = 0; i < n; ++i) s[i] = std::sin(static_cast<float>(i) * 0.0626f);
        benchmark::DoNotOptimize(s.data());
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(n));
}
BENCHMARK(WriteOneSine)->Unit(benchmark::kMillisecond);

void SynthesizeAllSounds(benchmark::State& state) {
    int64_t n = 0;
    for (auto _ : state) {
        content::Sounds k = content::synthesizeSounds();
        n = totalFrames(k);
        benchmark::DoNotOptimize(k.music.get());
    }
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(SynthesizeAllSounds)->Unit(benchmark::kMillisecond);

// One display frame of stereo output with `range(0)` cues sounding over the music.
void MixOneFrame(benchmark::State& state) {
    engine::Engine e;
    const content::Sounds& k = content::sounds();
    const auto voices = static_cast<int>(state.range(0));
    for (int i = 0; i < voices; ++i) {
        auto& src = e.scene().createObject("voice").addComponent<engine::AudioSource>();
        src.loop = true;
        src.setClip(i == 0 ? k.music : k.crash);
        src.play();
    }
    std::vector<float> out(735 * 2);
    for (auto _ : state) {
        e.audio().mix(out.data(), 735, 2, 44100);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetItemsProcessed(state.iterations() * 735 * voices);
}
BENCHMARK(MixOneFrame)->Arg(1)->Arg(8)->Arg(32);

}  // namespace
