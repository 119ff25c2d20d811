#include "world/particleColorChanger.h"

void particleColorChanger::update() {
    for (const colorChange& c : colorChangeList)
        for (const auto& ps : c.colored_ParticleSystem)
            if (engine::ParticleSystem* p = ps.get()) p->colorOverLifetime = c.customer_Gradient;
}
