#pragma once
// Random: the one global generator (xorshift128). Seed it for repeatable runs.

#include <cstdint>

namespace engine {

class Random {
public:
    struct State {
        uint32_t s0, s1, s2, s3;
        friend bool operator==(const State&, const State&) = default;
    };

    static void initState(int32_t seed);
    /// The seed last given to initState (0 before any).
    static int32_t seed();
    static State state();
    static void setState(const State& state);

    /// Whole number in [minInclusive, maxExclusive); minInclusive when the range is empty.
    static int32_t range(int32_t minInclusive, int32_t maxExclusive);
    /// Number in [minInclusive, maxInclusive], both ends reachable.
    static float range(float minInclusive, float maxInclusive);
    /// Number in [0, 1], both ends reachable.
    static float value();
    /// The raw next 32 bits.
    static uint32_t next();
};

}  // namespace engine
