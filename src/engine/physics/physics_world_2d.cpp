#include "engine/physics/physics_world_2d.h"

#include <box2d/box2d.h>

#include <cmath>
#include <vector>

#include "engine/engine.h"
#include "engine/math/quat.h"
#include "engine/physics/rigidbody_2d.h"
#include "engine/scene/game_object.h"
#include "engine/scene/ref.h"
#include "engine/services/screen.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"

namespace engine {

namespace {

constexpr float kRadToDeg = 57.29577951f;
// What the layout gives back differs from what was written by rounding only; anything further
// off was moved by code.
constexpr float kSamePlace = 1e-3f;  // screen units
constexpr float kSameAngle = 1e-3f;  // degrees

// Where a body's element is: its pivot on the screen, or the transform for a plain object.
Vec2 placeOf(const GameObject& o) {
    if (auto* rt = o.getComponent<RectTransform>()) return rt->screenPosition();
    Vec3 p = o.transform().position();
    return {p.x, p.y};
}

void place(GameObject& o, Vec2 at) {
    if (auto* rt = o.getComponent<RectTransform>()) {
        rt->setScreenPosition(at);
        return;
    }
    Vec3 p = o.transform().position();
    o.transform().setPosition({at.x, at.y, p.z});
}

// The element's size on the screen, for its resistance to turning.
Vec2 screenSize(const GameObject& o) {
    auto* rt = o.getComponent<RectTransform>();
    if (!rt) return {1, 1};
    Rect r = rt->canvasRect();
    float k = 1;
    if (const Canvas* c = Canvas::of(o))
        k = c->scaleFactor(rt->engine().screen().width(), rt->engine().screen().height());
    return {r.width * k, r.height * k};
}

}  // namespace

struct PhysicsWorld2D::Impl {
    b2World world{b2Vec2(0, 0)};
    std::vector<Ref<Rigidbody2D>> bodies;  // registration order keeps runs repeatable

    void enable(Rigidbody2D& rb) {
        for (auto& r : bodies)
            if (r.get() == &rb) return;
        bodies.push_back(&rb);
    }

    // Drops bodies whose component is gone or switched off.
    void prune() {
        std::vector<Ref<Rigidbody2D>> kept;
        for (auto& r : bodies) {
            Rigidbody2D* rb = r.get();
            if (rb && rb->isActiveAndEnabled()) {
                kept.push_back(r);
                continue;
            }
            if (rb) forget(*rb);
        }
        bodies = std::move(kept);
    }

    void forget(Rigidbody2D& rb) {
        if (rb.body_) world.DestroyBody(rb.body_);
        rb.body_ = nullptr;
        rb.appliedMass_ = -1;
    }
};

PhysicsWorld2D::PhysicsWorld2D() : impl_(std::make_unique<Impl>()) {}
PhysicsWorld2D::~PhysicsWorld2D() = default;

int PhysicsWorld2D::bodyCount() const {
    int n = 0;
    for (auto& r : impl_->bodies)
        if (Rigidbody2D* rb = r.get(); rb && rb->isActiveAndEnabled()) ++n;
    return n;
}

void PhysicsWorld2D::step(float seconds) {
    Impl& w = *impl_;
    w.prune();
    if (w.bodies.empty() || !(seconds > 0)) return;
    const float m = unitsPerMeter > 0 ? unitsPerMeter : 1;
    w.world.SetGravity(b2Vec2(gravity.x / m, gravity.y / m));

    for (auto& r : w.bodies) {
        Rigidbody2D& rb = *r.get();
        GameObject& o = rb.gameObject();
        Vec2 at = placeOf(o);
        float angle = o.transform().localEulerAngles().z;
        if (!rb.body_) {
            b2BodyDef def;
            def.type = b2_dynamicBody;
            def.position.Set(at.x / m, at.y / m);
            def.angle = angle / kRadToDeg;
            rb.body_ = w.world.CreateBody(&def);
        } else if (std::abs(at.x - rb.written_.x) > kSamePlace ||
                   std::abs(at.y - rb.written_.y) > kSamePlace ||
                   std::abs(angle - rb.writtenAngle_) > kSameAngle) {
            rb.body_->SetTransform(b2Vec2(at.x / m, at.y / m), angle / kRadToDeg);
        }
        b2Body& body = *rb.body_;
        // The element's size is taken when the body is made; only a new mass is taken later.
        if (rb.mass != rb.appliedMass_) {
            Vec2 size = screenSize(o);
            b2MassData mass;
            mass.mass = rb.mass > 0 ? rb.mass : 1.0f;
            mass.center.SetZero();
            mass.I = mass.mass * (size.x * size.x + size.y * size.y) / 12.0f / (m * m);
            if (!(mass.I > 0)) mass.I = mass.mass / 12.0f / (m * m);
            body.SetMassData(&mass);
            rb.appliedMass_ = rb.mass;
        }
        body.SetLinearDamping(rb.linearDrag);
        body.SetAngularDamping(rb.angularDrag);
        body.SetGravityScale(rb.gravityScale);
        body.ApplyForceToCenter(b2Vec2(rb.force_.x / m, rb.force_.y / m), true);
        body.ApplyLinearImpulseToCenter(b2Vec2(rb.impulse_.x / m, rb.impulse_.y / m), true);
        body.ApplyTorque(rb.torque_ / (m * m), true);
        body.ApplyAngularImpulse(rb.angularImpulse_ / (m * m), true);
        rb.force_ = rb.impulse_ = {};
        rb.torque_ = rb.angularImpulse_ = 0;
    }

    w.world.Step(seconds, 8, 3);

    for (auto& r : w.bodies) {
        Rigidbody2D& rb = *r.get();
        GameObject& o = rb.gameObject();
        const b2Vec2& p = rb.body_->GetPosition();
        rb.written_ = {p.x * m, p.y * m};
        place(o, rb.written_);
        Vec3 e = o.transform().localEulerAngles();
        o.transform().setLocalRotation(Quat::euler(e.x, e.y, rb.body_->GetAngle() * kRadToDeg));
        rb.writtenAngle_ = o.transform().localEulerAngles().z;
    }
}

// --- Rigidbody2D ----------------------------------------------------------------------

// The world outlives the scene, so a body still held at removal can be handed back.
Rigidbody2D::~Rigidbody2D() {
    if (world_) world_->forget(*this);
}

void Rigidbody2D::onEnable() {
    world_ = engine().physics2D().impl_.get();
    world_->enable(*this);
}

// Switched off or removed: the element stays where the body left it.
void Rigidbody2D::onDisable() {
    if (world_) world_->forget(*this);
}

void Rigidbody2D::addForce(Vec2 force, ForceMode2D mode) {
    if (mode == ForceMode2D::Force)
        force_ = force_ + force;
    else
        impulse_ = impulse_ + force;
}

void Rigidbody2D::addTorque(float torque, ForceMode2D mode) {
    if (mode == ForceMode2D::Force)
        torque_ += torque;
    else
        angularImpulse_ += torque;
}

Vec2 Rigidbody2D::velocity() const {
    if (!body_) return {};
    const float m = engine().physics2D().unitsPerMeter;
    b2Vec2 v = body_->GetLinearVelocity();
    return {v.x * m, v.y * m};
}

float Rigidbody2D::angularVelocity() const {
    return body_ ? body_->GetAngularVelocity() * kRadToDeg : 0.0f;
}

}  // namespace engine
