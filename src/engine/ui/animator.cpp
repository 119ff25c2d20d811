#include "engine/ui/animator.h"

#include <cmath>
#include <numbers>

#include "engine/engine.h"

namespace engine {

namespace {
float wave(float phase) {
    return std::sin(2.0f * std::numbers::pi_v<float> * phase);
}
}  // namespace

float Animator::pulseScale() const {
    return playing(AnimatorClip::Pulse) ? 1.0f + 0.1f * wave(phase_) : 1.0f;
}

float Animator::spinDegrees() const {
    return playing(AnimatorClip::Spin) ? 360.0f * phase_ : 0.0f;
}

float Animator::bobOffset() const {
    return playing(AnimatorClip::Bob) ? 10.0f * wave(phase_) : 0.0f;
}

void Animator::update() {
    // Kept within one cycle so a long session does not lose float precision.
    phase_ = std::fmod(phase_ + engine().time().deltaTime() * speed, 1.0f);
    if (phase_ < 0) phase_ += 1.0f;
    if (!(phase_ < 1.0f)) phase_ = 0;  // rounding up to 1, or a NaN speed
}

}  // namespace engine
