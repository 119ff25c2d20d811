#pragma once
// Transform: position, rotation and scale of an object, relative to its parent, and the
// ordered list of its children. World values are derived from the chain of parents.

#include <string_view>
#include <vector>

#include "engine/math/quat.h"
#include "engine/math/vec.h"
#include "engine/scene/component.h"

namespace engine {

class Transform final : public Component {
public:
    Transform* parent() const { return parent_; }
    /// Re-parents (nullptr: to the scene root). With `worldPositionStays` the world pose is
    /// kept, otherwise the local values are kept. The object becomes the last child.
    void setParent(Transform* parent, bool worldPositionStays = true);

    size_t childCount() const { return children_.size(); }
    Transform& child(size_t index) const { return *children_.at(index); }
    const std::vector<Transform*>& children() const { return children_; }
    int siblingIndex() const;
    void setSiblingIndex(int index);
    void setAsLastSibling() { setSiblingIndex(static_cast<int>(1u << 30)); }
    void setAsFirstSibling() { setSiblingIndex(0); }
    /// A descendant by name, or by a path of names ("panel/label"); includes inactive ones.
    Transform* find(std::string_view path) const;
    bool isChildOf(const Transform& ancestor) const;

    Vec3 localPosition() const { return localPosition_; }
    void setLocalPosition(Vec3 p) { localPosition_ = p; }
    Quat localRotation() const { return localRotation_; }
    void setLocalRotation(Quat q) { localRotation_ = q.normalized(); }
    Vec3 localScale() const { return localScale_; }
    void setLocalScale(Vec3 s) { localScale_ = s; }
    Vec3 localEulerAngles() const { return localRotation_.eulerAngles(); }
    void setLocalEulerAngles(Vec3 deg) { setLocalRotation(Quat::euler(deg)); }

    Vec3 position() const;
    void setPosition(Vec3 world);
    Quat rotation() const;
    void setRotation(Quat world);
    /// World rotation as Euler angles in degrees, each in [0, 360).
    Vec3 eulerAngles() const { return rotation().eulerAngles(); }
    void setEulerAngles(Vec3 deg) { setRotation(Quat::euler(deg)); }
    /// World yaw (rotation about +y) in degrees, in [0, 360).
    float yaw() const { return eulerAngles().y; }
    /// Product of the scales up the chain.
    Vec3 lossyScale() const;

    Vec3 forward() const { return rotation() * Vec3::forward(); }
    Vec3 right() const { return rotation() * Vec3::right(); }
    Vec3 up() const { return rotation() * Vec3::up(); }

    Vec3 transformPoint(Vec3 local) const;
    Vec3 inverseTransformPoint(Vec3 world) const;
    Vec3 transformDirection(Vec3 local) const { return rotation() * local; }

    /// Moves by `delta` expressed in this object's own axes.
    void translateLocal(Vec3 delta) { localPosition_ += localRotation_ * delta; }
    /// Moves by `delta` in world axes.
    void translateWorld(Vec3 delta) { setPosition(position() + delta); }
    /// Turns by Euler angles (degrees) about this object's own axes.
    void rotateLocal(Vec3 deg) { setLocalRotation(localRotation_ * Quat::euler(deg)); }

private:
    friend class GameObject;
    friend class Scene;
    void detachFromParent();

    Vec3 localPosition_{};
    Quat localRotation_{};
    Vec3 localScale_ = Vec3::one();
    Transform* parent_ = nullptr;
    std::vector<Transform*> children_;
};

}  // namespace engine
