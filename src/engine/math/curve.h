#pragma once
// Curve: a number along 0..1, from keys joined by straight lines (sizes over a lifetime).

#include <vector>

namespace engine {

struct Curve {
    struct Key {
        float time = 0;  ///< where along 0..1 the key sits
        float value = 1;
        friend bool operator==(const Key&, const Key&) = default;
    };
    /// In ascending time; none reads as 1 everywhere.
    std::vector<Key> keys;

    /// The value at `t`: the nearest key's value before the first and after the last.
    float evaluate(float t) const;

    /// From `from` at 0 to `to` at 1.
    static Curve linear(float from, float to) { return {{{0, from}, {1, to}}}; }

    friend bool operator==(const Curve&, const Curve&) = default;
};

}  // namespace engine
