// The two spinners: ObjRotator turns a fixed step per frame, Rotator a fixed rate per second.

#include "world/Rotator.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "engine/engine.h"
#include "engine/scene/game_object.h"
#include "engine/scene/scene.h"
#include "world/ObjRotator.h"

namespace {

using engine::Vec3;

// Degrees turned between two directions about `axis`, signed by the right-hand rule.
float turned(Vec3 from, Vec3 to, Vec3 axis) {
    // The cross product along the axis gives the sine and the dot product the cosine, both scaled
    // by the same lengths. From (1,0,0) to (0,1,0) about (0,0,1) that is atan2(1, 0), or 90
    // degrees. Both directions should be perpendicular to a unit axis, and the result wraps at 180
    // either way.
    return std::atan2(Vec3::dot(Vec3::cross(from, to), axis), Vec3::dot(from, to)) * 180.0f /
           std::numbers::pi_v<float>;
}

TEST(Spinners, TurnPerFrameOrPerSecond) {
    struct Case {
        const char* name;
        bool perFrame;  // ObjRotator, else Rotator
        int fps;
        float expectedPerSecond;
    } cases[] = {
        {"ObjRotator at 60 fps", true, 60, 600},
        {"ObjRotator at 30 fps", true, 30, 300},
        {"Rotator at 60 fps", false, 60, 10},
        {"Rotator at 30 fps", false, 30, 10},
    };
    for (const Case& c : cases) {
        engine::Engine engine;
        engine::GameObject& o = engine.scene().createObject("spinner");
        if (c.perFrame) {
            auto& r = o.addComponent<ObjRotator>();
            r.rotateTo = ObjRotator::Direction::up;
            EXPECT_EQ(r.speed, 10);
        } else {
            EXPECT_EQ(o.addComponent<Rotator>().speed, 10);
        }
        float total = 0;
        // Runs one second of frames and adds up the small turns. Comparing only the first and last
        // directions would fail for 600 degrees, which wraps to -120.
        for (int i = 0; i < c.fps; ++i) {
            Vec3 before = o.transform().forward();
            engine.tick(1.0f / static_cast<float>(c.fps));
            total += turned(before, o.transform().forward(), Vec3::up());
        }
        EXPECT_NEAR(total, c.expectedPerSecond, 0.05f) << c.name;
    }
}

TEST(Spinners, ObjRotatorTurnsAboutItsOwnChosenAxis) {
    struct Case {
        ObjRotator::Direction axis;
        Vec3 local;
        Vec3 across;  // another of the object's own axes
    } cases[] = {{ObjRotator::Direction::right, Vec3::right(), Vec3::up()},
                 {ObjRotator::Direction::up, Vec3::up(), Vec3::forward()},
                 {ObjRotator::Direction::zDir, Vec3::forward(), Vec3::right()}};
    for (const Case& c : cases) {
        engine::Engine engine;
        engine::GameObject& o = engine.scene().createObject("spinner");
        // Tilted first, so the object's own axes differ from the world's.
        o.transform().setRotation(engine::Quat::euler(30, 60, 0));
        // Both directions are taken into world space before the turn, as the reference for the
        // checks afterwards.
        Vec3 axis = o.transform().rotation() * c.local;
        Vec3 before = o.transform().rotation() * c.across;
        auto& r = o.addComponent<ObjRotator>();
        r.rotateTo = c.axis;
        r.speed = 5;
        engine.tick(1.0f / 60.0f);
        int which = static_cast<int>(c.axis);
        // The chosen axis must stay put while the object turns about it. A 5 degree turn about a
        // perpendicular axis would give cos 5, about 0.9962, far outside the margin.
        EXPECT_NEAR(Vec3::dot(o.transform().rotation() * c.local, axis), 1.0f, 1e-5f) << which;
        // The second axis is perpendicular to the first, so it sweeps the full 5 degrees of a
        // single frame.
        EXPECT_NEAR(turned(before, o.transform().rotation() * c.across, axis), 5.0f, 1e-3f)
            << which;
    }
}

}  // namespace
