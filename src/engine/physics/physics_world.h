#pragma once
// PhysicsWorld: the 3D simulation behind colliders and rigid bodies, stepped at a fixed rate.
//
// Each step: fixedUpdate of every behaviour, kinematic colliders and edited bodies take their
// transforms' poses, the world advances by `fixedDeltaTime`, dynamic poses are written back,
// then the contacts and trigger overlaps that began in this step are reported.
//
// A contact is reported only when at least one side has a rigid body, and once per pair until
// the two separate. Within one contact the side that was dynamic when the step began is told
// first: its reaction sees the other side as it was when they touched, whatever the other
// side's own reaction then changes (a car that hits a still vehicle sees a still vehicle).
//
// A begin is real contact: the shapes touch or overlap, not merely their bounding boxes. The
// pair stays begun while the two stay in contact within a small tolerance, so a body resting
// on the ground is not told again every step. Only the behaviours of the collider's own object
// are told. Changes made by reactions (a rigid body added, a collider shown or hidden) take
// effect at the next step.

#include <cmath>
#include <memory>

#include "engine/math/vec.h"

namespace engine {

class Collider;
class Rigidbody;
class Scene;

class PhysicsWorld {
public:
    PhysicsWorld();
    ~PhysicsWorld();
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    /// Seconds of game time per step.
    float fixedDeltaTime = 1.0f / 60.0f;
    /// Most steps one advance() runs; game time beyond them is dropped, so a stall
    /// does not make every later frame slower.
    int maxStepsPerFrame = 5;
    Vec3 gravity{0, -9.81f, 0};

    /// Stops (or restarts) reporting and resolving contacts between two colliders.
    void ignoreCollision(Collider& a, Collider& b, bool ignore = true);
    bool isIgnoring(const Collider& a, const Collider& b) const;

    /// Runs as many fixed steps as `scaledSeconds` of game time (plus the carried remainder)
    /// cover; `onStep` runs after each step's reports (routines waiting for a fixed step).
    template <class F>
    int advance(Scene& scene, float scaledSeconds, F&& onStep);

    /// One fixed step, with its fixedUpdate calls and reports.
    void step(Scene& scene);

    /// Colliders taking part (enabled on active objects), kinematic or dynamic.
    int bodyCount() const;

    struct Impl;

private:
    friend class Collider;
    friend class Rigidbody;
    std::unique_ptr<Impl> impl_;
    double carried_ = 0;
};

template <class F>
int PhysicsWorld::advance(Scene& scene, float scaledSeconds, F&& onStep) {
    if (!(fixedDeltaTime > 0)) return 0;
    // A whisker of slack so that 60 frames of 1/60 s make 60 steps, not 59.
    carried_ += scaledSeconds;
    int steps = 0;
    while (carried_ + 1e-6 >= fixedDeltaTime) {
        if (steps == maxStepsPerFrame) {
            carried_ = std::fmod(carried_, static_cast<double>(fixedDeltaTime));
            break;
        }
        carried_ -= fixedDeltaTime;
        step(scene);
        onStep();
        ++steps;
    }
    return steps;
}

}  // namespace engine
