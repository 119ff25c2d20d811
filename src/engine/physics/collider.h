#pragma once
// Collider: the shape an object has for the physics world. Without a Rigidbody on the same
// object it is kinematic: the world moves it to its transform's pose before every step, and
// pushes dynamic bodies out of its way. A collider on a child of a rigid body stays kinematic
// too (it follows its transform) and never touches that body.

#include "engine/math/vec.h"
#include "engine/scene/behaviour.h"

namespace engine {

class Rigidbody;
class PhysicsWorld;

class Collider : public Behaviour {
public:
    ~Collider() override;

    /// A trigger volume reports overlaps (onTriggerEnter) and never pushes anything.
    bool isTrigger = false;

    /// The rigid body on the same object, if any.
    Rigidbody* attachedRigidbody() const;

    /// Where the world keeps this collider's body; internal to the physics bridge.
    struct Handle;
    Handle* handle() const { return handle_; }

protected:
    void onEnable() override;
    void onDisable() override;

private:
    friend class PhysicsWorld;
    Handle* handle_ = nullptr;
};

/// An axis-aligned box in the object's own frame, scaled by the object's world scale.
class BoxCollider final : public Collider {
public:
    Vec3 center{0, 0, 0};
    Vec3 size{1, 1, 1};
};

}  // namespace engine
