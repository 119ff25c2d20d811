// Mesh parts come out closed, flat-shaded and facing outward, wherever the pose puts them.

#include "engine/render/mesh_builder.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using engine::Mesh;
using engine::MeshBuilder;
using engine::Vec3;

// Every triangle's vertices carry its face normal (so a vertex two triangles share is on one
// flat face), and that normal points away from `inside` (true of any convex part).
void expectOutwardFlatFaces(const Mesh& m, Vec3 inside, const std::string& what) {
    ASSERT_FALSE(m.indices.empty()) << what;
    ASSERT_EQ(m.indices.size() % 3, 0u) << what;
    for (size_t i = 0; i < m.indices.size(); i += 3) {
        const auto& a = m.vertices[m.indices[i]];
        const auto& b = m.vertices[m.indices[i + 1]];
        const auto& c = m.vertices[m.indices[i + 2]];
        Vec3 geometric = Vec3::cross(b.position - a.position, c.position - a.position).normalized();
        EXPECT_NEAR(Vec3::dot(geometric, a.normal), 1.0f, 1e-4f) << what << " face " << i / 3;
        EXPECT_EQ(a.normal, b.normal);
        EXPECT_EQ(a.normal, c.normal);
        Vec3 centre = (a.position + b.position + c.position) / 3.0f;
        EXPECT_GT(Vec3::dot(a.normal, centre - inside), 0) << what << " face " << i / 3;
    }
}

TEST(MeshBuilder, PartsAreClosedFlatAndFaceOutward) {
    const engine::Color red = engine::Color::hex(0xFF0000);
    struct Case {
        const char* name;
        std::function<void(MeshBuilder&)> add;
        Vec3 inside;
        size_t triangles;
    } cases[] = {
        {"box",
         [&](MeshBuilder& b) {
             b.box({1, 2, 3}, {2, 1, 4}, red);
         },
         {1, 2, 3},
         12},
        {"tapered box",
         [&](MeshBuilder& b) {
             b.taperedBox({0, 0, 0}, {2, 4}, {1, 2}, 1, red, {0, 0.5f});
         },
         {0, 0.5f, 0.2f},
         12},
        {"wedge (top edge only)",
         [&](MeshBuilder& b) {
             b.taperedBox({0, 0, 0}, {2, 2}, {2, 0}, 1, red);
         },
         {0, 0.3f, 0},
         8},
        {"cylinder along x",
         [&](MeshBuilder& b) {
             b.cylinder({0, 1, 0}, 0.5f, 0.3f, engine::Axis::X, red, 10);
         },
         {0, 1, 0},
         40},
        {"cylinder along y",
         [&](MeshBuilder& b) { b.cylinder({}, 1, 2, engine::Axis::Y, red, 6); },
         {},
         24},
        {"cylinder along z",
         [&](MeshBuilder& b) { b.cylinder({}, 1, 2, engine::Axis::Z, red, 6); },
         {},
         24},
        {"cone",
         [&](MeshBuilder& b) {
             b.cone({0, 0, 0}, 1, 2, red, 8);
         },
         {0, 0.5f, 0},
         16},
        {"ball",
         [&](MeshBuilder& b) {
             b.ball({0, 3, 0}, 1, red, 4, 8);
         },
         {0, 3, 0},
         48},
    };
    for (const Case& c : cases) {
        Mesh m;
        MeshBuilder b(m);
        c.add(b);
        EXPECT_EQ(m.indices.size() / 3, c.triangles) << c.name;
        expectOutwardFlatFaces(m, c.inside, c.name);
    }
}

TEST(MeshBuilder, PosePlacesPartsAndAMirrorKeepsThemFacingOut) {
    struct Case {
        const char* name;
        engine::Pose pose;
    } cases[] = {
        {"moved", {{5, 0, -2}}},
        {"turned", {{0, 1, 0}, engine::Quat::euler(0, 90, 30)}},
        {"squashed", {{}, {}, {2, 0.5f, 1}}},
        {"mirrored", {{1, 0, 0}, {}, {-1, 1, 1}}},
    };
    for (const Case& c : cases) {
        Mesh m;
        MeshBuilder b(m);
        b.setPose(c.pose);
        b.box({0, 0, 1}, {1, 1, 1}, engine::Color::white());
        Vec3 centre = c.pose.apply({0, 0, 1});
        expectOutwardFlatFaces(m, centre, c.name);
        engine::Bounds box = engine::boundsOf(m);
        Vec3 mid = (box.min + box.max) * 0.5f;
        EXPECT_NEAR(mid.x, centre.x, 1e-4f) << c.name;
        EXPECT_NEAR(mid.y, centre.y, 1e-4f) << c.name;
        EXPECT_NEAR(mid.z, centre.z, 1e-4f) << c.name;
    }
}

TEST(MeshBuilder, ABoxLeavesOutTheFacesItIsToldTo) {
    struct Case {
        unsigned faces;
        std::vector<Vec3> normals;  // of the faces kept
    } cases[] = {
        {engine::kBoxAll & ~engine::kBoxTop,
         {{0, -1, 0}, {0, 0, 1}, {0, 0, -1}, {1, 0, 0}, {-1, 0, 0}}},
        {engine::kBoxAll & ~(engine::kBoxTop | engine::kBoxBottom),
         {{0, 0, 1}, {0, 0, -1}, {1, 0, 0}, {-1, 0, 0}}},
        {engine::kBoxTop | engine::kBoxMinusX, {{0, 1, 0}, {-1, 0, 0}}},
    };
    for (const Case& c : cases) {
        for (bool tapered : {false, true}) {
            Mesh m;
            MeshBuilder b(m);
            if (tapered)
                b.taperedBox({0, 0, 0}, {2, 2}, {2, 2}, 2, engine::Color::white(), {}, c.faces);
            else
                b.box({0, 1, 0}, {2, 2, 2}, engine::Color::white(), c.faces);
            expectOutwardFlatFaces(m, {0, 1, 0}, "faces " + std::to_string(c.faces));
            ASSERT_EQ(m.indices.size(), c.normals.size() * 6) << c.faces;
            for (size_t i = 0; i < c.normals.size(); ++i)
                EXPECT_EQ(m.vertices[m.indices[i * 6]].normal, c.normals[i]) << c.faces;
        }
    }
}

TEST(MeshBuilder, DropsEmptyTrianglesAndAppendsOtherMeshes) {
    Mesh part;
    MeshBuilder a(part);
    a.triangle({0, 0, 0}, {1, 0, 0}, {2, 0, 0}, engine::Color::white());  // a line
    EXPECT_TRUE(part.indices.empty());
    EXPECT_TRUE(engine::boundsOf(part).empty());
    a.box({}, {1, 1, 1}, engine::Color::white());

    Mesh whole;
    MeshBuilder b(whole);
    b.setPose({{10, 0, 0}});
    b.append(part);
    b.append(part);
    EXPECT_EQ(whole.indices.size(), 2 * part.indices.size());
    engine::Bounds box = engine::boundsOf(whole);
    EXPECT_FLOAT_EQ(box.min.x, 9.5f);
    EXPECT_FLOAT_EQ(box.max.x, 10.5f);
    expectOutwardFlatFaces(whole, {10, 0, 0}, "appended");
}

TEST(MeshBuilder, CornerColoursBlendAcrossAQuad) {
    Mesh m;
    MeshBuilder b(m);
    const engine::Color top = engine::Color::hex(0x0000FF), bottom = engine::Color::hex(0xFF0000);
    b.quad({0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, bottom, bottom, top, top);
    ASSERT_EQ(m.vertices.size(), 4u) << "a flat quad's triangles share their diagonal";
    for (const auto& v : m.vertices) EXPECT_EQ(v.color, v.position.y > 0.5f ? top : bottom);
    expectOutwardFlatFaces(m, {0.5f, 0.5f, -1}, "flat quad");
}

TEST(MeshBuilder, AQuadSharesCornersOnlyWhereItsTrianglesAgree) {
    const engine::Color red = engine::Color::hex(0xFF0000), blue = engine::Color::hex(0x0000FF);
    struct Case {
        const char* name;
        Vec3 d;             // the fourth corner
        engine::Pose pose;  // where it is built
        size_t vertices;
    } cases[] = {
        {"flat", {0, 1, 0}, {}, 4},
        {"bent: two faces", {0, 1, 1}, {}, 6},
        {"flat, mirrored", {0, 1, 0}, {{}, {}, {-1, 1, 1}}, 4},
    };
    for (const Case& c : cases) {
        Mesh m;
        MeshBuilder b(m);
        b.setPose(c.pose);
        b.quad({0, 0, 0}, {1, 0, 0}, {1, 1, 0}, c.d, red, red, blue, blue);
        EXPECT_EQ(m.vertices.size(), c.vertices) << c.name;
        ASSERT_EQ(m.indices.size(), 6u) << c.name;
        for (size_t t = 0; t < 2; ++t) {
            const auto& a = m.vertices[m.indices[t * 3]];
            const Vec3 geometric =
                Vec3::cross(m.vertices[m.indices[t * 3 + 1]].position - a.position,
                            m.vertices[m.indices[t * 3 + 2]].position - a.position)
                    .normalized();
            for (size_t k = 0; k < 3; ++k)
                EXPECT_NEAR(Vec3::dot(m.vertices[m.indices[t * 3 + k]].normal, geometric), 1.0f,
                            1e-5f)
                    << c.name << " triangle " << t;
        }
    }
}

}  // namespace
