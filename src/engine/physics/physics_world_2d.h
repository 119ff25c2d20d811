#pragma once
// PhysicsWorld2D: the flat simulation behind the rigid bodies of interface elements (a dollar
// flung across a popup), stepped at the same fixed rate as the 3D world.
//
// Bodies live in screen space: positions are the element's pivot in screen pixels from the
// bottom-left corner, y up. Each step takes over poses that code set since the last step
// (a teleport, velocity kept), applies the forces asked for since then, advances, and writes
// the poses back. The bodies have no shapes: nothing collides, they only move and turn.

#include <memory>

#include "engine/math/vec.h"

namespace engine {

class Rigidbody2D;

class PhysicsWorld2D {
public:
    PhysicsWorld2D();
    ~PhysicsWorld2D();
    PhysicsWorld2D(const PhysicsWorld2D&) = delete;
    PhysicsWorld2D& operator=(const PhysicsWorld2D&) = delete;

    /// Screen units per second squared.
    Vec2 gravity{0, -9.81f};
    /// Screen units in one metre of the simulation. The solver caps a body's move per step at
    /// two metres, so interface speeds of a few thousand units a second need many units a metre.
    float unitsPerMeter = 100;

    /// Advances every body by `seconds` of game time.
    void step(float seconds);
    /// Rigid bodies taking part (enabled on active objects).
    int bodyCount() const;

    struct Impl;

private:
    friend class Rigidbody2D;
    std::unique_ptr<Impl> impl_;
};

}  // namespace engine
