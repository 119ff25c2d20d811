// Engine core baselines: object churn, behaviour updates and scheduled calls.

#include <benchmark/benchmark.h>

#include "engine/engine.h"
#include "engine/scene/behaviour.h"

namespace {

class Spinner : public engine::Behaviour {
public:
    void update() override { transform().rotateLocal({0, 90.0f * engine().time().deltaTime(), 0}); }
};

class Pinger : public engine::Behaviour {
public:
    int pings = 0;
    void ping() {
        ++pings;
        invoke<&Pinger::ping>(0.05f);
    }
    void start() override { invoke<&Pinger::ping>(0.05f); }
    static constexpr engine::Methods<Pinger> kMethods{engine::op<&Pinger::ping>("ping")};
    const engine::MethodTable* methods() const override { return &kMethods; }
};

void CreateAndDestroyObjects(benchmark::State& state) {
    engine::Engine e;
    const int n = static_cast<int>(state.range(0));
    for (auto _ : state) {
        for (int i = 0; i < n; ++i) {
            auto& o = e.scene().createObject("vehicle");
            o.addComponent<Spinner>();
            e.scene().destroy(o);
        }
        e.tick(1.0f / 60.0f);
    }
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(CreateAndDestroyObjects)->Arg(100)->Arg(1000);

void UpdateBehaviours(benchmark::State& state) {
    engine::Engine e;
    const int n = static_cast<int>(state.range(0));
    auto& root = e.scene().createObject("root");
    for (int i = 0; i < n; ++i)
        e.scene().createObject("child", &root.transform()).addComponent<Spinner>();
    e.tick(1.0f / 60.0f);
    for (auto _ : state) e.tick(1.0f / 60.0f);
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(UpdateBehaviours)->Arg(100)->Arg(1000);

void ScheduledCalls(benchmark::State& state) {
    engine::Engine e;
    const int n = static_cast<int>(state.range(0));
    for (int i = 0; i < n; ++i) e.scene().createObject("pinger").addComponent<Pinger>();
    e.tick(1.0f / 60.0f);
    for (auto _ : state) e.tick(1.0f / 60.0f);
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(ScheduledCalls)->Arg(100)->Arg(1000);

}  // namespace
