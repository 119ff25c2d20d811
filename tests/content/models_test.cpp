// The models: every car, road vehicle and city tile shows a mesh that stays inside the space
// the game gives it.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "content/car_models.h"
#include "content/city.h"
#include "content/city_models.h"
#include "content/content.h"
#include "content/shapes.h"
#include "content/traffic.h"
#include "content/vehicle_models.h"
#include "engine/engine.h"
#include "engine/physics/collider.h"
#include "engine/render/mesh_builder.h"
#include "engine/render/mesh_renderer.h"
#include "engine/scene/game_object.h"
#include "engine/scene/scene.h"
#include "game/junctionManager.h"
#include "world/Rotator.h"

namespace {

using engine::GameObject;
using engine::Vec3;

struct Models : ::testing::Test {
    engine::Engine engine;
    void SetUp() override { content::registerAll(engine); }
    GameObject& make(const std::string& path) {
        GameObject* o = engine.scene().instantiate(path);
        EXPECT_NE(o, nullptr) << path;
        return *o;
    }
};

// The mesh on `o` is non-empty and lies inside the box collider on the same object.
void expectMeshInsideCollider(const GameObject& o, const std::string& what) {
    auto* look = o.getComponent<engine::MeshRenderer>();
    auto* box = o.getComponent<engine::BoxCollider>();
    ASSERT_NE(look, nullptr) << what;
    ASSERT_NE(box, nullptr) << what;
    ASSERT_TRUE(look->mesh && !look->mesh->indices.empty()) << what;
    engine::Bounds b = engine::boundsOf(*look->mesh);
    Vec3 lo = box->center - box->size * 0.5f, hi = box->center + box->size * 0.5f;
    const float slack = 1e-3f;
    EXPECT_GE(b.min.x, lo.x - slack) << what;
    EXPECT_GE(b.min.y, lo.y - slack) << what;
    EXPECT_GE(b.min.z, lo.z - slack) << what;
    EXPECT_LE(b.max.x, hi.x + slack) << what;
    EXPECT_LE(b.max.y, hi.y + slack) << what;
    EXPECT_LE(b.max.z, hi.z + slack) << what;
    // Fills most of it, so what you see is what you hit.
    EXPECT_GT(b.size().x, box->size.x * 0.8f) << what;
    EXPECT_GT(b.size().y, box->size.y * 0.65f) << what;  // sports cars sit low
    EXPECT_GT(b.size().z, box->size.z * 0.7f) << what;
    EXPECT_GT(look->shadowSize.x, 0) << what;
    EXPECT_GT(look->shadowSize.y, 0) << what;
}

TEST_F(Models, EveryCarIsItsOwnModelInsideItsCollider) {
    std::set<std::tuple<size_t, float, float, float>> looks;
    for (int n = 1; n <= content::kPlayerCarCount; ++n) {
        std::string path = "cars/" + std::to_string(n);
        GameObject& car = make(path);
        expectMeshInsideCollider(car, path);
        const engine::Mesh& m = *car.getComponent<engine::MeshRenderer>()->mesh;
        float r = 0, g = 0, b = 0;
        for (const auto& v : m.vertices) r += v.color.r, g += v.color.g, b += v.color.b;
        looks.insert({m.vertices.size(), r, g, b});
        EXPECT_EQ(car.getComponent<engine::MeshRenderer>()->mesh, content::carMesh(n))
            << "the garage shows the same model";
    }
    EXPECT_EQ(looks.size(), static_cast<size_t>(content::kPlayerCarCount));
    EXPECT_EQ(content::carMesh(0), nullptr);
    EXPECT_EQ(content::carMesh(content::kPlayerCarCount + 1), nullptr);
}

TEST_F(Models, CopiesShareOneMesh) {
    GameObject& a = make("cars/5");
    GameObject& b = make("cars/5");
    EXPECT_EQ(a.getComponent<engine::MeshRenderer>()->mesh.get(),
              b.getComponent<engine::MeshRenderer>()->mesh.get());
    GameObject& v = make("vehicles/bus");
    GameObject& w = make("vehicles/bus");
    EXPECT_EQ(v.getComponent<engine::MeshRenderer>()->mesh.get(),
              w.getComponent<engine::MeshRenderer>()->mesh.get());
}

TEST_F(Models, RoadVehiclesFitTheirCollidersAndCarryASpinningCoin) {
    std::set<const engine::Mesh*> meshes;
    for (const engine::Template& t : content::vehicleTemplates()) {
        GameObject& v = make(t.path);
        expectMeshInsideCollider(v, t.path);
        meshes.insert(v.getComponent<engine::MeshRenderer>()->mesh.get());
        engine::Transform* coin = v.transform().find("Dollar/coin/coinModel");
        ASSERT_NE(coin, nullptr) << t.path;
        auto* look = coin->gameObject().getComponent<engine::MeshRenderer>();
        ASSERT_TRUE(look && look->mesh && !look->mesh->indices.empty()) << t.path;
        EXPECT_NE(coin->gameObject().getComponent<Rotator>(), nullptr) << t.path;
        // The pickup keeps its trigger first and its sparkle second.
        engine::Transform& dollar = *v.transform().find("Dollar");
        EXPECT_EQ(dollar.child(0).gameObject().name(), "coin");
        EXPECT_EQ(dollar.child(1).gameObject().name(), "collectEffect");
    }
    EXPECT_EQ(meshes.size(), static_cast<size_t>(content::kVehicleLookCount)) << "one mesh a look";
    for (int n = 1; n <= content::kPlayerCarCount; ++n)
        EXPECT_EQ(meshes.count(content::carMesh(n).get()), 0u)
            << "a road vehicle is no player's car";
}

TEST_F(Models, CityTilesShowScenerySparingTheirSideRoads) {
    for (int n = 1; n <= content::kCityTileCount; ++n) {
        std::string path = "cityNew/" + std::to_string(n);
        GameObject& tile = make(path);
        std::vector<engine::MeshRenderer*> looks;
        tile.getComponentsInChildren(looks);
        ASSERT_EQ(looks.size(), static_cast<size_t>(content::kCityLayerCount)) << path;
        for (auto* l : looks) ASSERT_TRUE(l->mesh && !l->mesh->indices.empty()) << path;

        std::vector<junctionManager*> junctions;
        tile.getComponentsInChildren(junctions);
        ASSERT_EQ(junctions.size(), static_cast<size_t>(content::junctionCountOf(n))) << path;
        const engine::Mesh& buildings = *tile.transform()
                                             .find("buildings")
                                             ->gameObject()
                                             .getComponent<engine::MeshRenderer>()
                                             ->mesh;
        const engine::Mesh& props = *tile.transform()
                                         .find("props")
                                         ->gameObject()
                                         .getComponent<engine::MeshRenderer>()
                                         ->mesh;
        for (junctionManager* j : junctions) {
            float jz = j->transform().localPosition().z;
            float side = j->transform().yaw() == 90 ? 1.0f : -1.0f;
            // Nothing stands where the queue waits: from the road's edge outward, across the
            // side road's width.
            for (const engine::Mesh* standing : {&buildings, &props})
                for (const auto& v : standing->vertices) {
                    bool onSideRoad = v.position.x * side > content::kRoadHalfWidth &&
                                      std::abs(v.position.z - jz) < content::kSideRoadHalfWidth;
                    ASSERT_FALSE(onSideRoad) << path << " junction at " << jz;
                }
        }
        // The junctions and the ground keep their places: ground first, junctions next.
        EXPECT_EQ(tile.transform().child(0).gameObject().name(), "road") << path;
        EXPECT_NE(tile.transform().child(1).gameObject().getComponent<junctionManager>(), nullptr)
            << path;
        engine::Bounds all = engine::boundsOf(buildings);
        EXPECT_GE(all.min.z, -1.0f) << path;
        EXPECT_LE(all.max.z, content::kCityTileLength + 1.0f) << path;

        // The centre line's dashes keep one rhythm, across the seam to the next tile too.
        const engine::Mesh& ground = *tile.transform()
                                          .find("ground")
                                          ->gameObject()
                                          .getComponent<engine::MeshRenderer>()
                                          ->mesh;
        std::set<float> ends;
        for (const auto& v : ground.vertices)
            if (std::abs(v.position.x) < 0.5f) ends.insert(v.position.z);
        ASSERT_GE(ends.size(), 4u) << path;
        ASSERT_EQ(ends.size() % 2, 0u) << path;
        std::vector<float> z(ends.begin(), ends.end());
        const float gap = z[2] - z[1];
        for (size_t k = 2; k + 1 < z.size(); k += 2)
            EXPECT_NEAR(z[k] - z[k - 1], gap, 1e-3f) << path;
        EXPECT_NEAR(z.front() + content::kCityTileLength - z.back(), gap, 1e-3f) << path << " seam";
    }
}

// Whether (x, z) lies inside the triangle's shadow on the ground.
bool overTriangle(float x, float z, Vec3 a, Vec3 b, Vec3 c) {
    auto edge = [&](Vec3 p, Vec3 q) { return (q.x - p.x) * (z - p.z) - (q.z - p.z) * (x - p.x); };
    const float e0 = edge(a, b), e1 = edge(b, c), e2 = edge(c, a);
    return (e0 >= 0 && e1 >= 0 && e2 >= 0) || (e0 <= 0 && e1 <= 0 && e2 <= 0);
}

// The upward faces of `m` lying at heights `low`..`high`.
std::vector<std::array<Vec3, 3>> upwardFaces(const engine::Mesh& m, float low, float high) {
    std::vector<std::array<Vec3, 3>> faces;
    for (size_t i = 0; i + 2 < m.indices.size(); i += 3) {
        const auto& a = m.vertices[m.indices[i]];
        if (a.normal.y < 0.99f || a.position.y < low || a.position.y > high) continue;
        faces.push_back({a.position, m.vertices[m.indices[i + 1]].position,
                         m.vertices[m.indices[i + 2]].position});
    }
    return faces;
}

TEST_F(Models, CityGrassCoversTheGroundBesideTheBuildingsButNotUnderThem) {
    for (int n = 1; n <= content::kCityTileCount; ++n) {
        const std::string path = "cityNew/" + std::to_string(n);
        GameObject& tile = make(path);
        auto meshOf = [&](const char* layer) -> const engine::Mesh& {
            return *tile.transform()
                        .find(layer)
                        ->gameObject()
                        .getComponent<engine::MeshRenderer>()
                        ->mesh;
        };
        const auto grass = upwardFaces(meshOf("ground"), -0.001f, 0.001f);
        const auto roofs = upwardFaces(meshOf("buildings"), 6.0f, 100.0f);  // above the awnings
        auto over = [](const std::vector<std::array<Vec3, 3>>& faces, float x, float z) {
            for (const auto& f : faces)
                if (overTriangle(x, z, f[0], f[1], f[2])) return true;
            return false;
        };
        std::vector<junctionManager*> junctions;
        tile.getComponentsInChildren(junctions);
        int underBuildings = 0;
        for (float side : {-1.0f, 1.0f})
            for (float x = content::kSidewalkOuter + 1.7f; x < 69.5f; x += 1.0f)
                for (float z = 0.37f; z < content::kCityTileLength; z += 1.0f) {
                    bool onSideRoad = false;
                    for (junctionManager* j : junctions)
                        onSideRoad = onSideRoad || ((j->transform().yaw() == 90) == (side > 0) &&
                                                    std::abs(z - j->transform().localPosition().z) <
                                                        content::kSideRoadHalfWidth + 0.5f);
                    if (onSideRoad) continue;
                    const float sx = side * x;
                    const bool green = over(grass, sx, z), roofed = over(roofs, sx, z);
                    ASSERT_TRUE(green || roofed) << path << ": bare ground at " << sx << ", " << z;
                    // Well inside a building's walls (its roof, a rectangle, reaching 0.6 past
                    // the point on every side), no grass is drawn that nobody sees.
                    bool deepInside = false;
                    for (const auto& f : roofs) {
                        auto [lx, hx] = std::minmax({f[0].x, f[1].x, f[2].x});
                        auto [lz, hz] = std::minmax({f[0].z, f[1].z, f[2].z});
                        deepInside = deepInside || (sx > lx + 0.6f && sx < hx - 0.6f &&
                                                    z > lz + 0.6f && z < hz - 0.6f);
                    }
                    if (deepInside) {
                        ++underBuildings;
                        EXPECT_FALSE(green)
                            << path << ": grass under a building at " << sx << ", " << z;
                    }
                }
        EXPECT_GT(underBuildings, 100) << path;
    }
}

}  // namespace
