#pragma once
// ParticleSystem: the colour settings of an effect's particles. Plain data: whoever draws the
// particles reads it; nothing here emits or moves them.

#include "engine/math/gradient.h"
#include "engine/scene/component.h"

namespace engine {

class ParticleSystem final : public Component {
public:
    /// Colour of each particle from birth (0) to death (1).
    Gradient colorOverLifetime;
};

}  // namespace engine
