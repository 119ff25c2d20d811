#pragma once
// Rotator: spins its object about its own up axis at a steady rate of game time.

#include "engine/scene/behaviour.h"

class Rotator : public engine::Behaviour {
public:
    float speed = 10;  ///< degrees per second

    void update() override;
};
