#pragma once
// particleColorChanger: holds particle systems on chosen colour gradients, reapplied every
// frame so a gradient changed elsewhere shows at once.

#include <string>
#include <vector>

#include "engine/math/gradient.h"
#include "engine/particles/particle_system.h"
#include "engine/scene/behaviour.h"
#include "engine/scene/ref.h"

class particleColorChanger : public engine::Behaviour {
public:
    struct colorChange {
        std::string Name;  ///< names the entry in the scene data; the colouring never reads it
        std::vector<engine::Ref<engine::ParticleSystem>> colored_ParticleSystem;
        engine::Gradient customer_Gradient;  ///< colour over lifetime to apply
    };

    std::vector<colorChange> colorChangeList;

    void update() override;
};
