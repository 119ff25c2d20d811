#pragma once
// destroyMe: removes its object once it has lived `deathtimer` seconds.

#include "engine/scene/behaviour.h"

class destroyMe : public engine::Behaviour {
public:
    float timer = 0;
    float deathtimer = 10;

    void update() override;
};
