#pragma once
// Component: a piece of data or behaviour attached to a GameObject.

#include "engine/scene/ref.h"

namespace engine {

class GameObject;
class Transform;
class Scene;
class Engine;

class Component : public Object {
public:
    GameObject& gameObject() const { return *gameObject_; }
    Transform& transform() const;
    Scene& scene() const;
    Engine& engine() const;

    /// True once destroy() has been asked for this component or its object.
    bool isDestroying() const;

private:
    friend class GameObject;
    friend class Scene;
    GameObject* gameObject_ = nullptr;
    bool destroyRequested_ = false;
};

}  // namespace engine
