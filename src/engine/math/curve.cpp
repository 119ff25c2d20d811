#include "engine/math/curve.h"

#include "engine/math/keyframes.h"

namespace engine {

float Curve::evaluate(float t) const {
    if (keys.empty()) return 1;
    return sampleKeys(keys, t, &Key::value,
                      [](float a, float b, float f) { return a + (b - a) * f; });
}

}  // namespace engine
