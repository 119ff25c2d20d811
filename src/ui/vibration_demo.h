#pragma once
// VibrationDemo: the one place that vibrates the device; each cue is gated by "forVibration".

#include "engine/scene/behaviour.h"

namespace engine {
class HapticsDriver;
}

class VibrationDemo : public engine::Behaviour {
public:
    engine::Ref<engine::HapticsDriver> nVibrate;

    void start() override;

    void lightImpact();
    void mediumImpact();

private:
    void play(bool medium);
};
