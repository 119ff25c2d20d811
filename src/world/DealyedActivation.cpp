#include "world/DealyedActivation.h"

#include <cmath>
#include <cstdint>

#include "engine/engine.h"
#include "engine/scene/game_object.h"
#include "engine/services/random.h"

namespace {
// Reveals per wait: the frames in one delay, times 200, so any delay of half a frame or more
// shows every child at once.
int passSizeFor(float delay, float frame) {
    constexpr int kAll = 1 << 30;
    if (!(frame > 0)) return kAll;  // a paused frame: no sensible ratio, show all together
    double frames = std::nearbyint(static_cast<double>(delay) / frame);  // halves to even
    double size = frames * 200;
    if (!(size < kAll)) return kAll;
    int n = static_cast<int>(size);
    return n == 0 ? 1 : n;
}
}  // namespace

void DealyedActivation::start() {
    childs.clear();
    engine::Transform& self = transform();
    for (size_t i = 0; i < self.childCount(); ++i) {
        engine::Transform& c = self.child(i);
        childs.emplace_back(c);
        c.gameObject().setActive(false);
    }
    startCoroutine(reveal(passSizeFor(delay, engine().time().deltaTime())));
}

engine::Routine DealyedActivation::reveal(int passSize) {
    while (!childs.empty()) {
        co_await engine::waitForSeconds(delay);
        for (int i = 0; i < passSize && !childs.empty(); ++i) {
            auto pick =
                static_cast<size_t>(engine::Random::range(0, static_cast<int32_t>(childs.size())));
            if (engine::Transform* c = childs[pick].get()) c->gameObject().setActive(true);
            childs.erase(childs.begin() + static_cast<std::ptrdiff_t>(pick));
            // Wraps instead of overflowing at the top of the range.
            engine::Random::initState(
                static_cast<int32_t>(static_cast<uint32_t>(engine::Random::seed()) + 1u));
        }
    }
}
