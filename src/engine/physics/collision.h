#pragma once
// Collision: what a behaviour is told when its collider begins touching another.

#include "engine/math/vec.h"

namespace engine {

class GameObject;
class Collider;
class Rigidbody;

struct Collision {
    GameObject* gameObject = nullptr;  ///< the other object
    Collider* collider = nullptr;      ///< the other collider
    Rigidbody* rigidbody = nullptr;    ///< the other object's rigid body, if any, when told
    Vec3 point{};                      ///< a contact point in world space
    Vec3 normal{};                     ///< from the other object toward this one
};

}  // namespace engine
