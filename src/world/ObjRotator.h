#pragma once
// ObjRotator: spins its object about one of its own axes by a fixed step every frame.

#include "engine/scene/behaviour.h"

class ObjRotator : public engine::Behaviour {
public:
    enum class Direction { right = 0, up = 1, zDir = 2 };

    Direction rotateTo = Direction::right;  ///< the spin axis, in the object's own frame
    float speed = 10;                       ///< degrees per frame

    void update() override;
};
