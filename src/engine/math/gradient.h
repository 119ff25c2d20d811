#pragma once
// Gradient: colour keys along 0..1; whoever draws blends between neighbouring keys.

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

    friend bool operator==(const Gradient&, const Gradient&) = default;
};

}  // namespace engine
