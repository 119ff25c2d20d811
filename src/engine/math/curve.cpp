#include "engine/math/curve.h"

#include <cstddef>

namespace engine {

float Curve::evaluate(float t) const {
    if (keys.empty()) return 1;
    if (t <= keys.front().time) return keys.front().value;
    for (std::size_t i = 1; i < keys.size(); ++i) {
        const Key& a = keys[i - 1];
        const Key& b = keys[i];
        if (t > b.time) continue;
        float span = b.time - a.time;
        float f = span > 0 ? (t - a.time) / span : 1;
        return a.value + (b.value - a.value) * f;
    }
    return keys.back().value;
}

}  // namespace engine
