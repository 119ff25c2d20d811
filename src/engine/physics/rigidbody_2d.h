#pragma once
// Rigidbody2D: lets the 2D world move and turn an interface element (see PhysicsWorld2D).
// Can be added and removed at run time; removing it leaves the element where it was.

#include "engine/math/vec.h"
#include "engine/physics/physics_world_2d.h"
#include "engine/scene/behaviour.h"

class b2Body;

namespace engine {

enum class ForceMode2D {
    Force,    ///< continuous: acts over the next step, scaled by the step and the mass
    Impulse,  ///< at once: change of momentum
};

class Rigidbody2D final : public Behaviour {
public:
    ~Rigidbody2D() override;

    /// Kilograms.
    float mass = 1.0f;
    /// Slows the velocity by a factor 1 / (1 + drag × step) every step.
    float linearDrag = 0.0f;
    /// The same for the turning speed.
    float angularDrag = 0.05f;
    /// Share of the world's gravity that pulls on it.
    float gravityScale = 1.0f;

    /// In screen units (kg · units / s² for Force, kg · units / s for Impulse).
    void addForce(Vec2 force, ForceMode2D mode = ForceMode2D::Force);
    /// Counter-clockwise on the screen, in kg · units² / s² (or per second for Impulse).
    void addTorque(float torque, ForceMode2D mode = ForceMode2D::Force);

    /// Screen units per second.
    Vec2 velocity() const;
    /// Degrees per second, counter-clockwise.
    float angularVelocity() const;

protected:
    void onEnable() override;
    void onDisable() override;

private:
    friend class PhysicsWorld2D;
    friend struct PhysicsWorld2D::Impl;
    Vec2 force_{}, impulse_{};
    float torque_ = 0, angularImpulse_ = 0;
    PhysicsWorld2D::Impl* world_ = nullptr;
    b2Body* body_ = nullptr;  // owned by the world
    Vec2 written_{};          // the position last written back, to spot teleports
    float writtenAngle_ = 0;  // degrees
    float appliedMass_ = -1;  // the mass the body was given; -1: none yet
};

}  // namespace engine
