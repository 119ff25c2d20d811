#include "engine/math/gradient.h"

#include "engine/math/keyframes.h"

namespace engine {

Color Gradient::evaluate(float t) const {
    if (keys.empty()) return Color::white();
    return sampleKeys(keys, t, &Key::color, [](const Color& a, const Color& b, float f) {
        return Color{a.r + (b.r - a.r) * f, a.g + (b.g - a.g) * f, a.b + (b.b - a.b) * f,
                     a.a + (b.a - a.a) * f};
    });
}

}  // namespace engine
