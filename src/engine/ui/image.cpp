#include "engine/ui/image.h"

#include <algorithm>
#include <cmath>

namespace engine {

void Image::setFillAmount(float amount) {
    // Progress bars feed in ratios like 0/0; an empty bar beats a broken one.
    fillAmount_ = std::isnan(amount) ? 0.0f : std::clamp(amount, 0.0f, 1.0f);
}

}  // namespace engine
