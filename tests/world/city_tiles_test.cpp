// City tiles leapfrog ahead of the camera: two at any time, each replaced once the camera is
// more than a tile's length past its origin.

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "content/city.h"
#include "engine/engine.h"
#include "engine/scene/camera.h"
#include "engine/scene/game_object.h"
#include "engine/scene/scene.h"
#include "engine/services/random.h"
#include "scene_fixture.h"
#include "world/cityManage.h"

namespace {

using engine::GameObject;

// Moves a camera by hand past a pair of city tiles and compares the z positions of those left.
// SetUp registers the tile templates before instantiating two of them, at 0 and 100 under one
// parent, then runs a frame. The tests place the camera, step frames and read the result through
// tiles(). A successor lands two tile lengths beyond the tile it replaces, so 0 and 100 become 100
// and 200.
struct CityTiles : ::testing::Test, SceneSteps<CityTiles> {
    engine::Engine engine;
    engine::Scene& scene = engine.scene();
    GameObject* parent = nullptr;
    GameObject* cam = nullptr;

    void SetUp() override {
        engine::Random::initState(11);
        content::registerCityTiles(engine);
        parent = &scene.createObject("cityParent");
        cam = &scene.createObject("Main Camera");
        cam->setTag("MainCamera");
        cam->addComponent<engine::Camera>();
        for (float z : {0.0f, 100.0f}) {
            GameObject* t = scene.instantiate("cityNew/1", &parent->transform());
            t->transform().setPosition({0, 0, z});
        }
        frame();
    }
    void cameraAt(float z) { cam->transform().setPosition({0, 18, z}); }
    std::vector<float> tiles() const {
        std::vector<float> zs;
        // Passing true brings in inactive tiles as well; without it the hidden-city test would
        // read an empty list. A tile already marked for destruction is skipped so it isn't counted
        // beside its successor.
        for (cityManage* m : scene.findObjectsOfType<cityManage>(true))
            if (!m->gameObject().isDestroying()) zs.push_back(m->transform().position().z);
        std::sort(zs.begin(), zs.end());
        return zs;
    }
};

TEST_F(CityTiles, EachTileMakesWayOnceTheCameraIsATileLengthPastIt) {
    struct Step {
        float camera;
        std::vector<float> tiles;
    } steps[] = {
        {50, {0, 100}},       {100, {0, 100}},  // exactly at the far end: not yet past it
        {100.5f, {100, 200}}, {150, {100, 200}}, {200.25f, {200, 300}},
        {420, {400, 500}},  // past both at once: both make way in the same frame
    };
    // The rows share one scene, so their order matters. At 420 the tiles left at 200 and 300 are
    // 220 and 120 behind, and each moves on by 200.
    for (const Step& s : steps) {
        cameraAt(s.camera);
        frame();
        frame();  // the newcomer starts
        EXPECT_EQ(tiles(), s.tiles) << "camera at " << s.camera;
    }
    for (cityManage* m : scene.findObjectsOfType<cityManage>())
        EXPECT_EQ(m->transform().parent(), &parent->transform());
}

TEST_F(CityTiles, AStandingCameraOrAHiddenCityReplacesNothing) {
    cameraAt(60);
    frame(300);
    EXPECT_EQ(tiles(), (std::vector<float>{0, 100}));

    parent->setActive(false);
    // The tile at 0 is now 150 behind, enough to be replaced, so only the inactive parent holds it
    // back.
    cameraAt(150);
    frame(10);
    EXPECT_EQ(tiles(), (std::vector<float>{0, 100})) << "hidden tiles do not check";
    parent->setActive(true);
    frame(2);
    EXPECT_EQ(tiles(), (std::vector<float>{100, 200})) << "checks again once shown";
}

TEST_F(CityTiles, SuccessorsAreDrawnAfreshFromEveryTemplate) {
    std::multiset<std::string> names;
    bool repeated = false;
    std::string last;
    for (int i = 1; i <= 120; ++i) {
        // Step i puts the camera at 100i + 1, one unit past the limit of a single tile. For i = 1
        // that is 101, and the tile at 0 gives way to one at 200.
        cameraAt(100.0f * static_cast<float>(i) + 1);
        frame(2);
        for (cityManage* m : scene.findObjectsOfType<cityManage>()) {
            if (m->transform().position().z != 100.0f * static_cast<float>(i + 1)) continue;
            EXPECT_FALSE(m->cities.empty());
            std::string name = m->gameObject().name();
            repeated = repeated || name == last;
            last = name;
            names.insert(name);
        }
    }
    // One newcomer per step: a missed or doubled replacement would change this count.
    EXPECT_EQ(names.size(), 120u);
    std::set<std::string> distinct(names.begin(), names.end());
    EXPECT_EQ(distinct.size(), static_cast<size_t>(content::kCityTileCount));
    EXPECT_TRUE(repeated) << "a tile may follow itself";
}

}  // namespace
