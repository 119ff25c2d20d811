#pragma once
// Behaviour: a component with the per-object steps the engine calls.
//
// Order: awake and onEnable when the object becomes active (at creation, or when a template
// or scene has been built); start before the object's first update, on the frame after it was
// created; then update, scheduled calls, routines and lateUpdate every frame; onDisable and
// onDestroy when it is removed at the end of a frame.

#include <string_view>

#include "engine/scene/component.h"
#include "engine/time/named_methods.h"
#include "engine/time/routine.h"

namespace engine {

class Collider;
struct Collision;

class Behaviour : public Component {
public:
    // Steps, each called by the engine. Empty by default.
    virtual void awake() {}      ///< once, when the object is first active
    virtual void onEnable() {}   ///< each time it becomes enabled and active
    virtual void start() {}      ///< once, before the first update
    virtual void update();       ///< every frame while enabled and active
    virtual void lateUpdate();   ///< every frame, after updates, calls and routines
    virtual void onDisable() {}  ///< each time it stops being enabled and active
    virtual void onDestroy() {}  ///< once, when removed (only if it was awake)
    virtual void fixedUpdate();  ///< before each physics step
    /// When this object's collider first touches another (one of them has a rigid body).
    virtual void onCollisionEnter(const Collision&) {}
    /// When this object's collider first overlaps a trigger volume, or a collider enters its own.
    virtual void onTriggerEnter(Collider&) {}

    /// The operations this class exposes to invoke() by name; none by default.
    virtual const MethodTable* methods() const { return nullptr; }

    bool enabled() const { return enabled_; }
    void setEnabled(bool enabled);
    /// Enabled, and its object active in the hierarchy.
    bool isActiveAndEnabled() const;

    /// Runs `Method` after `delay` seconds of game time, and never in the frame that asks for
    /// it: a delay of 0 means the next frame. The call is kept under the name the class's
    /// kMethods table gives the method; a method not in that table does not compile.
    template <auto Method>
    void invoke(float delay) {
        invoke(operationName<Method>(), delay);
    }
    /// Drops every pending call of this behaviour.
    void cancelInvoke();
    template <auto Method>
    void cancelInvoke() {
        cancelInvoke(operationName<Method>());
    }
    template <auto Method>
    bool isInvoking() const {
        return isInvoking(operationName<Method>());
    }

    /// Starts a routine owned by this behaviour; it runs at once up to its first wait.
    void startCoroutine(Routine routine);
    void stopAllCoroutines();

private:
    friend class Scene;
    void invoke(std::string_view method, float delay);
    void cancelInvoke(std::string_view method);
    bool isInvoking(std::string_view method) const;

    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool enabledCalled_ = false;  // onEnable ran more recently than onDisable
    // Per-frame steps this class leaves empty: the scene stops calling them once it has seen.
    enum Step : unsigned char { kUpdate = 1, kLateUpdate = 2, kFixedUpdate = 4 };
    unsigned char emptySteps_ = 0;
    bool removed_ = false;  // taken out of the scene's lists
    long long createdFrame_ = 0;
};

}  // namespace engine
