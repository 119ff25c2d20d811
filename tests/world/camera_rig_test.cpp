// The camera rig: roaming, holding at a junction's anchor, stopping on a lost level, and the
// general follower.

#include <gtest/gtest.h>

#include <cmath>

#include "engine/engine.h"
#include "engine/scene/camera.h"
#include "engine/scene/scene.h"
#include "engine/ui/image.h"
#include "game/GameManager.h"
#include "scene_fixture.h"
#include "world/CameraFollow.h"
#include "world/CameraManager.h"

namespace {

using engine::GameObject;
using engine::Vec3;

struct CameraRig : ::testing::Test, SceneSteps<CameraRig> {
    engine::Engine engine;
    engine::Scene& scene = engine.scene();
    GameManager* gm = nullptr;
    CameraManager* rig = nullptr;
    engine::Image* fill = nullptr;
    GameObject* anchor = nullptr;

    void SetUp() override {
        gm = &scene.createObject("GameManager").addComponent<GameManager>();
        GameObject& cam = scene.createObject("Main Camera");
        cam.setTag("MainCamera");
        cam.addComponent<engine::Camera>();
        cam.transform().setPosition({0, 18, 0});
        rig = &cam.addComponent<CameraManager>();
        fill = &scene.createObject("fill").addComponent<engine::Image>();
        fill->setFillAmount(1);
        rig->fillImg = fill;
        anchor = &scene.createObject("anchor");
        frame();  // starts
    }
    Vec3 camera() const { return rig->transform().position(); }
};

TEST_F(CameraRig, RoamsOneAndAHalfUnitsPerFrameWithoutLimit) {
    rig->transform().setPosition({4, 10, 0});
    float z0 = camera().z;
    frame(600);
    EXPECT_NEAR(camera().z - z0, 1.5f * 600, 0.05f);
    EXPECT_NEAR(camera().x, 0, 1e-3f);
    EXPECT_NEAR(camera().y, 18, 1e-3f);
    EXPECT_FLOAT_EQ(fill->fillAmount(), 1.0f) << "the bar drains only while held";
}

TEST_F(CameraRig, EasesToTheAnchorWithoutOvershoot) {
    float start = camera().z;
    anchor->transform().setPosition({0, 0, start + 40});
    rig->target = anchor;
    int frames = 0;
    float last = start;
    while (anchor->transform().position().z - camera().z >= 1.0f) {
        frame();
        ++frames;
        ASSERT_GE(camera().z, last);
        ASSERT_LT(camera().z, anchor->transform().position().z);
        last = camera().z;
    }
    EXPECT_NEAR(frames, 121, 1);
    EXPECT_NEAR(fill->fillAmount(), 1.0f - 0.001f * frames, 1e-4f);
}

TEST_F(CameraRig, LostLevelStopsRoamingButNotHolding) {
    gm->isGameOver = true;
    Vec3 before = camera();
    frame(30);
    EXPECT_EQ(camera(), before);

    anchor->transform().setPosition({0, 0, before.z + 40});
    rig->target = anchor;
    frame(30);
    EXPECT_GT(camera().z, before.z + 10);
}

TEST_F(CameraRig, ReleasedWhileApproachingRoamsOnAtOnce) {
    anchor->transform().setPosition({0, 0, camera().z + 40});
    rig->target = anchor;
    frame(10);
    rig->makeTargetNull();
    float z = camera().z;
    frame();
    EXPECT_NEAR(camera().z - z, 1.5f, 1e-3f);
}

TEST_F(CameraRig, FillBarEmptiesAndNeverRises) {
    anchor->transform().setPosition({0, 0, camera().z});
    rig->target = anchor;
    frame(1100);
    EXPECT_EQ(fill->fillAmount(), 0.0f);
    rig->makeTargetNull();
    frame(10);
    EXPECT_EQ(fill->fillAmount(), 0.0f);
}

TEST(CameraFollowRig, KeepsItsHorizontalOffsetAndHeight) {
    engine::Engine engine;
    GameObject& target = engine.scene().createObject("target");
    GameObject& follower = engine.scene().createObject("follower");
    follower.transform().setPosition({3, 7, -10});
    auto& follow = follower.addComponent<CameraFollow>();
    follow.target = &target.transform();
    engine.tick(1.0f / 60.0f);
    EXPECT_FLOAT_EQ(follow.XOffset, 3);
    EXPECT_FLOAT_EQ(follow.ZOffset, -10);

    target.transform().setPosition({1, 50, 20});
    engine.tick(0.05f);  // a long frame snaps onto the goal
    EXPECT_EQ(follower.transform().position(), (Vec3{4, 7, 10}));
}

}  // namespace
