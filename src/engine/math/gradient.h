#pragma once
// Gradient: colour keys along 0..1, blended channel by channel (alpha too) between neighbours.

#include <vector>

#include "engine/math/color.h"

namespace engine {

struct Gradient {
    struct Key {
        float time = 0;  ///< where along 0..1 the key sits
        Color color;
        friend bool operator==(const Key&, const Key&) = default;
    };
    /// In ascending time; none reads as white.
    std::vector<Key> keys;

    /// The colour at `t`: the nearest key's colour before the first and after the last.
    Color evaluate(float t) const;

    friend bool operator==(const Gradient&, const Gradient&) = default;
};

}  // namespace engine
