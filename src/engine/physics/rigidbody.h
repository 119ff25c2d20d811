#pragma once
// Rigidbody: makes an object's collider dynamic. The world simulates it every fixed step and
// writes the pose back to the transform; a pose that code set on the transform since the last
// step is taken over as a teleport (velocity kept). Can be added and removed at run time.

#include "engine/math/vec.h"
#include "engine/scene/behaviour.h"

namespace engine {

enum class ForceMode {
    Force,           ///< continuous: newtons, scaled by the step and the mass
    Acceleration,    ///< continuous, mass ignored
    Impulse,         ///< at once: change of momentum
    VelocityChange,  ///< at once, mass ignored
};

class Rigidbody final : public Behaviour {
public:
    ~Rigidbody() override;

    /// Kilograms; the body of the first collider on the same object (a solid one before a
    /// trigger) carries it. Without a collider on its object nothing is simulated.
    float mass = 1.0f;
    /// Slows the velocity by a factor 1 / (1 + drag × step) every step.
    float drag = 0.0f;
    /// The same for the angular velocity.
    float angularDrag = 0.05f;
    bool useGravity = true;

    /// Acts in the next step (Force, Acceleration: for that one step).
    void addForce(Vec3 force, ForceMode mode = ForceMode::Force);
    /// About the centre of mass; Acceleration and VelocityChange ignore the inertia.
    void addTorque(Vec3 torque, ForceMode mode = ForceMode::Force);

    /// World units per second.
    Vec3 velocity() const;
    void setVelocity(Vec3 v);
    /// Radians per second, about world axes.
    Vec3 angularVelocity() const;

protected:
    void onEnable() override;
    void onDisable() override;

private:
    friend class PhysicsWorld;
    struct Pending {
        Vec3 force, acceleration, impulse, velocityChange;
    };
    Pending linear_{}, angular_{};
    // Velocities while the world does not simulate it (before it joins, or without a collider).
    Vec3 velocity_{}, angularVelocity_{};
    bool simulated_ = false;  // enabled on an active object
};

}  // namespace engine
