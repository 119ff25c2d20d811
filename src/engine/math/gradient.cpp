#include "engine/math/gradient.h"

#include <cstddef>

namespace engine {

Color Gradient::evaluate(float t) const {
    if (keys.empty()) return Color::white();
    if (t <= keys.front().time) return keys.front().color;
    for (std::size_t i = 1; i < keys.size(); ++i) {
        const Key& a = keys[i - 1];
        const Key& b = keys[i];
        if (t > b.time) continue;
        float span = b.time - a.time;
        float f = span > 0 ? (t - a.time) / span : 1;
        return {a.color.r + (b.color.r - a.color.r) * f, a.color.g + (b.color.g - a.color.g) * f,
                a.color.b + (b.color.b - a.color.b) * f, a.color.a + (b.color.a - a.color.a) * f};
    }
    return keys.back().color;
}

}  // namespace engine
