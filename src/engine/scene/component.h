#pragma once
// Component: a piece of data or behaviour attached to a GameObject.

#include <cstddef>
#include <type_traits>
#include <vector>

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

    /// A small number for this component's own class, the same for every component of it.
    int classId() const {
        if (classId_ < 0) classId_ = classIdOf(*this);
        return classId_;
    }

private:
    friend class GameObject;
    friend class Scene;
    static int classIdOf(const Component& c);
    GameObject* gameObject_ = nullptr;
    bool destroyRequested_ = false;
    mutable int classId_ = -1;
};

/// `c` as a T (its class or a base of it), or nullptr: what dynamic_cast says, asked once per
/// class of component and then remembered, since lookups by type run every frame.
template <class T>
T* componentCast(Component* c) {
    static_assert(std::is_base_of_v<Component, T>);
    if constexpr (std::is_same_v<T, Component>) {
        return c;
    } else {
        if (!c) return nullptr;
        constexpr std::ptrdiff_t kUnknown = -1, kNotOne = -2;
        // Where the T sits inside each class of component, by class id; a class's layout is
        // the same for all its objects.
        thread_local std::vector<std::ptrdiff_t> offsets;
        const auto id = static_cast<size_t>(c->classId());
        if (id >= offsets.size()) offsets.resize(id + 1, kUnknown);
        std::ptrdiff_t& at = offsets[id];
        if (at == kUnknown) {
            T* t = dynamic_cast<T*>(c);
            at = t ? reinterpret_cast<char*>(t) - reinterpret_cast<char*>(c) : kNotOne;
            return t;
        }
        return at == kNotOne ? nullptr : reinterpret_cast<T*>(reinterpret_cast<char*>(c) + at);
    }
}

template <class T>
const T* componentCast(const Component* c) {
    return componentCast<T>(const_cast<Component*>(c));
}

}  // namespace engine
