#pragma once
// GameObject: a named, tagged node of the scene with a Transform and components.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/scene/component.h"
#include "engine/scene/transform.h"

namespace engine {

class GameObject final : public Object {
public:
    const std::string& name() const { return name_; }
    void setName(std::string name) { name_ = std::move(name); }
    const std::string& tag() const { return tag_; }
    void setTag(std::string tag) { tag_ = std::move(tag); }
    bool compareTag(std::string_view tag) const { return tag_ == tag; }

    /// Its own active flag, whatever its parents say.
    bool activeSelf() const { return activeSelf_; }
    /// Active, and so is every parent (kept up to date as objects are shown, hidden and moved).
    bool activeInHierarchy() const { return activeInHierarchy_; }
    /// Shows or hides the object; its behaviours get onEnable / onDisable.
    void setActive(bool active);

    Transform& transform() const { return *transform_; }
    /// Its place in the order its scene created objects.
    uint64_t serial() const { return serial_; }
    Scene& scene() const { return *scene_; }
    /// True once destroy() has been asked for this object or a parent.
    bool isDestroying() const;

    template <class T, class... Args>
    T& addComponent(Args&&... args) {
        auto c = std::make_unique<T>(std::forward<Args>(args)...);
        T& ref = *c;
        attach(std::move(c));
        return ref;
    }
    template <class T>
    T* getComponent() const {
        for (auto& c : components_)
            if (auto* t = componentCast<T>(c.get())) return t;
        return nullptr;
    }
    /// First match on this object or a descendant, depth first in child order.
    template <class T>
    T* getComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy()) return nullptr;
        if (T* t = getComponent<T>()) return t;
        for (Transform* c : transform_->children())
            if (T* t = c->gameObject().getComponentInChildren<T>(includeInactive)) return t;
        return nullptr;
    }
    template <class T>
    void getComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy()) return;
        for (auto& c : components_)
            if (auto* t = componentCast<T>(c.get())) out.push_back(t);
        for (Transform* c : transform_->children())
            c->gameObject().getComponentsInChildren(out, includeInactive);
    }
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

private:
    friend class Scene;
    friend class Transform;
    GameObject(Scene& scene, std::string name);
    void attach(std::unique_ptr<Component> component);
    /// Works activeInHierarchy out again from the parent's, and for the children it changes.
    void refreshActive();

    std::string name_;
    std::string tag_ = "Untagged";
    bool activeSelf_ = true;
    bool activeInHierarchy_ = true;
    bool removing_ = false;  // being removed from the scene, with its children
    uint64_t serial_ = 0;    // creation order in its scene
    bool destroyRequested_ = false;
    bool persistent_ = false;  // survives scene loads
    Scene* scene_;
    Transform* transform_;
    std::vector<std::unique_ptr<Component>> components_;
};

}  // namespace engine
