// The flat physics of interface elements: forces over one step, impulses, turning, gravity,
// poses set by code, removal at run time, and the game clock.

#include <gtest/gtest.h>

#include <cmath>

#include "engine/engine.h"
#include "engine/physics/physics_world_2d.h"
#include "engine/physics/rigidbody_2d.h"
#include "engine/scene/scene.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"

using namespace engine;

namespace {

constexpr float kFrame = 1.0f / 60.0f;

struct Physics2D : ::testing::Test {
    Engine engine;
    Scene& scene = engine.scene();
    GameObject& canvas = scene.createObject("canvas");
    GameObject* element = nullptr;

    void SetUp() override {
        canvas.addComponent<Canvas>();
        element = &scene.createObject("dollar", &canvas.transform());
        auto& rt = element->addComponent<RectTransform>();
        rt.setSizeDelta({90, 90});
    }
    Rigidbody2D& body(float gravityScale = 0) {
        auto& rb = element->addComponent<Rigidbody2D>();
        rb.gravityScale = gravityScale;
        return rb;
    }
    Vec2 at() const { return element->getComponent<RectTransform>()->screenPosition(); }
    void frame(int n = 1) {
        for (int i = 0; i < n; ++i) engine.tick(kFrame);
    }
};

void expectNear(Vec2 a, Vec2 b, float tolerance) {
    EXPECT_NEAR(a.x, b.x, tolerance);
    EXPECT_NEAR(a.y, b.y, tolerance);
}

TEST_F(Physics2D, ForceActsOverOneStepAndImpulseAtOnce) {
    struct Case {
        ForceMode2D mode;
        Vec2 push;
        float mass;
        Vec2 velocity;  // afterwards, screen units per second
    } cases[] = {
        {ForceMode2D::Force, {6000, -3000}, 1, {100, -50}},  // F × step / m
        {ForceMode2D::Force, {6000, 0}, 2, {50, 0}},
        {ForceMode2D::Impulse, {300, 600}, 3, {100, 200}},  // J / m
    };
    for (const Case& c : cases) {
        Rigidbody2D& rb = body();
        rb.mass = c.mass;
        rb.addForce(c.push, c.mode);
        frame();
        Vec2 start = at();
        expectNear(rb.velocity(), c.velocity, 0.01f);
        frame(30);  // nothing pushes any more: it coasts
        expectNear(rb.velocity(), c.velocity, 0.01f);
        expectNear(at(), start + c.velocity * (30 * kFrame), 0.05f);
        scene.destroy(rb);
        frame();
    }
}

TEST_F(Physics2D, FastElementsAreNotHeldBackBySolverLimits) {
    Rigidbody2D& rb = body();
    rb.addForce({0, 600000});  // 10,000 units a second: the fling of a strong dollar
    frame(2);
    EXPECT_NEAR(rb.velocity().y, 10000, 1);
}

TEST_F(Physics2D, TorqueTurnsCounterClockwise) {
    Rigidbody2D& rb = body();
    rb.angularDrag = 0;
    rb.addTorque(2000);
    frame(10);
    EXPECT_GT(rb.angularVelocity(), 0);
    float z = element->transform().localEulerAngles().z;
    EXPECT_GT(z, 0);
    EXPECT_LT(z, 180);
}

TEST_F(Physics2D, GravityPullsDownByItsScale) {
    engine.physics2D().gravity = {0, -600};
    Rigidbody2D& rb = body(0.5f);
    frame(60);
    EXPECT_NEAR(rb.velocity().y, -300, 1);
    EXPECT_NEAR(rb.velocity().x, 0, 1e-3);
}

TEST_F(Physics2D, APoseSetByCodeIsTakenOverWithItsSpeed) {
    Rigidbody2D& rb = body();
    rb.addForce({0, 6000});  // 100 units a second upward
    frame(5);
    element->getComponent<RectTransform>()->setScreenPosition({200, 300});
    frame();
    expectNear(at(), {200, 300 + 100 * kFrame}, 0.05f);
    EXPECT_NEAR(rb.velocity().y, 100, 0.01f);
}

TEST_F(Physics2D, RemovedBodyLeavesTheElementWhereItWas) {
    Rigidbody2D& rb = body();
    rb.addForce({6000, 0});
    frame(10);
    EXPECT_EQ(engine.physics2D().bodyCount(), 1);
    scene.destroy(rb);
    frame();
    Vec2 left = at();
    frame(10);
    EXPECT_EQ(at(), left);
    EXPECT_EQ(engine.physics2D().bodyCount(), 0);
    EXPECT_EQ(element->getComponent<Rigidbody2D>(), nullptr);
}

TEST_F(Physics2D, StopsWhileGameTimeStands) {
    Rigidbody2D& rb = body();
    rb.addForce({6000, 0});
    frame();
    Vec2 before = at();
    engine.time().setTimeScale(0);
    frame(20);
    EXPECT_EQ(at(), before);
    engine.time().setTimeScale(1);
    frame();
    EXPECT_GT(at().x, before.x);
}

}  // namespace
