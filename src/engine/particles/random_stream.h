#pragma once
// RandomStream: a small seeded generator (PCG32) owned by whoever draws from it, so the
// particles of effects never take a number from the game's global Random.

#include <cstdint>

namespace engine {

class RandomStream {
public:
    explicit RandomStream(uint64_t seed = 0) { reseed(seed); }

    void reseed(uint64_t seed) {
        state_ = 0;
        next();
        state_ += seed + 0x853C49E6748FEA9BULL;
        next();
    }
    /// The raw next 32 bits.
    uint32_t next() {
        uint64_t old = state_;
        state_ = old * 6364136223846793005ULL + 1442695040888963407ULL;
        auto xorshifted = static_cast<uint32_t>(((old >> 18u) ^ old) >> 27u);
        auto rot = static_cast<uint32_t>(old >> 59u);
        return (xorshifted >> rot) | (xorshifted << ((-rot) & 31u));
    }
    /// Number in [0, 1).
    float value() { return static_cast<float>(next() >> 8) * (1.0f / 16777216.0f); }
    /// Number in [a, b) (or [b, a)).
    float range(float a, float b) { return a + (b - a) * value(); }

    friend bool operator==(const RandomStream&, const RandomStream&) = default;

private:
    uint64_t state_ = 0;
};

}  // namespace engine
