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

    float mass = 1.0f;
    float drag = 0.0f;
    float angularDrag = 0.05f;
    bool useGravity = true;

    void addForce(Vec3 force, ForceMode mode = ForceMode::Force);
    void addTorque(Vec3 torque, ForceMode mode = ForceMode::Force);

    Vec3 velocity() const;
    void setVelocity(Vec3 v);
    Vec3 angularVelocity() const;

protected:
    void onEnable() override;
    void onDisable() override;

private:
    friend class PhysicsWorld;
    Vec3 pendingForce_{}, pendingTorque_{};
    Vec3 pendingVelocity_{}, pendingAngular_{};
    bool simulated_ = false;
};

}  // namespace engine
