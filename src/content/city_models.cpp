// City scenery. Each tile is laid out from its own small seeded generator (never the game's
// global one, so the scenery cannot change a seeded run), which gives every tile its own
// skyline while staying the same from run to run.

#include "content/city_models.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <memory>

#include "content/city.h"
#include "engine/render/mesh_builder.h"
#include "engine/services/random_stream.h"

namespace content {

using namespace engine;

namespace {

const Color kAsphalt = Color::hex(0x3E4350);
const Color kSideAsphalt = Color::hex(0x454A57);
const Color kLine = Color::hex(0xF2F2F2);
const Color kYellowLine = Color::hex(0xFFC93C);
const Color kSidewalk = Color::hex(0xCBD2DC);
const Color kCurb = Color::hex(0x9AA3B2);
const Color kGrass = Color::hex(0x8CC97A);
const Color kGrassDark = Color::hex(0x79B867);
const Color kTrunk = Color::hex(0x8B5A3C);
const Color kPole = Color::hex(0x596273);
const Color kLamp = Color::hex(0xFFF1B8);

constexpr std::array<uint32_t, 12> kWalls = {0xF4A261, 0xE76F51, 0x2A9D8F, 0xE9C46A,
                                             0x8AB17D, 0xF7EDE2, 0xA8DADC, 0x6D8EBF,
                                             0xFFB4A2, 0xCDB4DB, 0xC08497, 0xDDBEA9};
constexpr std::array<uint32_t, 4> kAwnings = {0xE63946, 0x3A8DFF, 0x35C46A, 0xFFB703};
constexpr std::array<uint32_t, 3> kLeaves = {0x5DAE4B, 0x4C9A3F, 0x74C365};

Color shade(Color c, float f) {
    return {c.r * f, c.g * f, c.b * f, c.a};
}

// One of `items`, drawn from a tile's own stream (its looks never depend on the order tiles
// are built in).
template <class A>
auto pick(engine::RandomStream& dice, const A& items) {
    return items[dice.below(static_cast<uint32_t>(items.size()))];
}

// Whether z (along the tile) lies within `reach` of a side road on `side`.
bool nearSideRoad(const std::vector<SideRoad>& roads, int side, float z0, float z1, float reach) {
    for (const SideRoad& r : roads)
        if (r.side == side && z1 > r.z - reach && z0 < r.z + reach) return true;
    return false;
}

// Ranges of z along [0, length] that avoid the side roads on `side`, widened by `reach`.
std::vector<std::pair<float, float>> freeSpans(const std::vector<SideRoad>& roads, int side,
                                               float reach) {
    std::vector<std::pair<float, float>> spans{{0.0f, kCityTileLength}};
    for (const SideRoad& r : roads) {
        if (r.side != side) continue;
        std::vector<std::pair<float, float>> next;
        for (auto [a, b] : spans) {
            if (r.z + reach <= a || r.z - reach >= b) {
                next.push_back({a, b});
                continue;
            }
            if (r.z - reach > a) next.push_back({a, r.z - reach});
            if (r.z + reach < b) next.push_back({r.z + reach, b});
        }
        spans = std::move(next);
    }
    return spans;
}

// Where a building stands: its road-facing wall at |x| = front, its back at front + depth.
struct Lot {
    int side;
    float front, depth, z0, z1;
};

// --- Ground: grass, the road with its markings, sidewalks, side roads ----------------------

void flat(MeshBuilder& b, float x0, float x1, float z0, float z1, float y, Color c) {
    b.quad({x0, y, z0}, {x0, y, z1}, {x1, y, z1}, {x1, y, z0}, c);
}

// Grass on one side from |x| = `inner` to `outer` along z0..z1, with holes where buildings
// stand (`lots`, in order along z). Each hole stops a little inside the walls, so that no
// crack between a wall and the grass can open onto the hole.
void grass(MeshBuilder& b, int side, float inner, float outer, float z0, float z1,
           const std::vector<Lot>& lots) {
    constexpr float kUnderWall = 0.1f;
    const float s = static_cast<float>(side);
    auto strip = [&](float a, float c, float za, float zb) {
        if (c > a && zb > za) flat(b, s > 0 ? a : -c, s > 0 ? c : -a, za, zb, 0.0f, kGrass);
    };
    float z = z0;
    for (const Lot& lot : lots) {
        const float h0 = lot.z0 + kUnderWall, h1 = lot.z1 - kUnderWall;
        if (lot.side != side || h1 <= z || h0 >= z1) continue;
        const float a = std::max(h0, z), c = std::min(h1, z1);
        strip(inner, outer, z, a);
        strip(inner, lot.front + kUnderWall, a, c);
        strip(lot.front + lot.depth - kUnderWall, outer, a, c);
        z = c;
    }
    strip(inner, outer, z, z1);
}

std::shared_ptr<Mesh> buildGround(const std::vector<SideRoad>& roads,
                                  const std::vector<Lot>& lots) {
    auto mesh = std::make_shared<Mesh>();
    MeshBuilder b(*mesh);
    const float L = kCityTileLength, W = 70.0f;
    // Every part of the ground is drawn once: the grass only where the road, the sidewalks,
    // the lawn strip, the side roads and the buildings leave it showing (a software
    // rasterizer pays for a hidden pixel nearly what it pays for a shown one).
    constexpr float kLawnWidth = 1.6f;
    // What lies on the ground never shows its underside.
    auto laid = [&b](Vec3 center, Vec3 size, Color color) {
        b.box(center, size, color, kBoxAll & ~kBoxBottom);
    };
    for (int side : {-1, 1})
        for (auto [z0, z1] : freeSpans(roads, side, kSideRoadHalfWidth))
            grass(b, side, kSidewalkOuter + kLawnWidth, W, z0, z1, lots);
    flat(b, -kRoadHalfWidth, kRoadHalfWidth, 0, L, 0.02f, kAsphalt);

    // Markings: a dashed centre line, solid edge lines broken at the side roads. The dash
    // period divides the tile's length, so the rhythm runs on unbroken from tile to tile.
    constexpr int kDashes = 16;
    constexpr float kDashPeriod = kCityTileLength / kDashes, kDash = 3.0f;
    for (int i = 0; i < kDashes; ++i) {
        float z = (static_cast<float>(i) + 0.5f) * kDashPeriod;
        laid({0, 0.035f, z}, {0.18f, 0.02f, kDash}, kLine);
    }
    for (int side : {-1, 1}) {
        float x = static_cast<float>(side) * (kRoadHalfWidth - 0.3f);
        for (auto [z0, z1] : freeSpans(roads, side, kSideRoadHalfWidth + 0.4f))
            laid({x, 0.035f, (z0 + z1) * 0.5f}, {0.14f, 0.02f, z1 - z0}, kLine);
    }

    // Sidewalks with a curb, cut where a side road leaves.
    for (int side : {-1, 1}) {
        float s = static_cast<float>(side);
        float inner = kRoadHalfWidth, outer = kSidewalkOuter;
        for (auto [z0, z1] : freeSpans(roads, side, kSideRoadHalfWidth)) {
            float mid = (z0 + z1) * 0.5f, len = z1 - z0;
            laid({s * (inner + 0.15f), 0.1f, mid}, {0.3f, 0.2f, len}, kCurb);
            laid({s * (inner + 0.3f + (outer - inner - 0.3f) * 0.5f), 0.09f, mid},
                 {outer - inner - 0.3f, 0.18f, len}, kSidewalk);
            // Paving joints, one on the tile's first edge too so the slabs keep their size
            // across the seam.
            for (float z = z0 > 0.0f ? z0 + 2.0f : z0; z < z1 - 0.5f; z += 2.0f)
                laid({s * (inner + 0.3f + (outer - inner - 0.3f) * 0.5f), 0.185f, z},
                     {outer - inner - 0.3f, 0.01f, 0.06f}, shade(kSidewalk, 0.9f));
        }
        // A strip of darker lawn along the buildings.
        laid({s * (outer + kLawnWidth * 0.5f), 0.01f, L * 0.5f}, {kLawnWidth, 0.02f, L},
             kGrassDark);
    }

    for (const SideRoad& r : roads) {
        float s = static_cast<float>(r.side);
        float x0 = kRoadHalfWidth, x1 = W;
        float z0 = r.z - kSideRoadHalfWidth, z1 = r.z + kSideRoadHalfWidth;
        float xa = s > 0 ? x0 : -x1, xb = s > 0 ? x1 : -x0;
        flat(b, xa, xb, z0, z1, 0.025f, kSideAsphalt);
        // Kerbs along the side road, a stop line and a zebra crossing at its mouth.
        for (float z : {z0 - 0.15f, z1 + 0.15f})
            laid({s * (kSidewalkOuter + (x1 - kSidewalkOuter) * 0.5f), 0.1f, z},
                 {x1 - kSidewalkOuter, 0.2f, 0.3f}, kCurb);
        for (float z : {z0 - 0.15f, z1 + 0.15f})
            laid({s * (x0 + (kSidewalkOuter - x0) * 0.5f), 0.1f, z},
                 {kSidewalkOuter - x0, 0.2f, 0.3f}, kCurb);
        laid({s * (x0 + 0.2f), 0.04f, r.z}, {0.3f, 0.02f, z1 - z0 - 0.4f}, kLine);
        for (float z = z0 + 0.5f; z < z1 - 0.4f; z += 1.1f)
            laid({s * 9.5f, 0.04f, z + 0.3f}, {2.6f, 0.02f, 0.55f}, kLine);
        // A yellow centre line down the side road.
        for (float x = 13.0f; x < x1 - 2.0f; x += 5.0f)
            laid({s * (x + 1.25f), 0.04f, r.z}, {2.5f, 0.02f, 0.14f}, kYellowLine);
    }
    return mesh;
}

// --- Buildings ---------------------------------------------------------------------------

// A building whose road-facing wall is at x = `front` (its back toward side·∞), along z0..z1.
Lot building(MeshBuilder& b, engine::RandomStream& dice, int side, float front, float depth,
             float z0, float z1) {
    float s = static_cast<float>(side);
    Color wall = Color::hex(pick(dice, kWalls));
    Color trim = shade(wall, 0.78f);
    Color glass = Color::hex(0x2F4A6E);
    Color glassLit = Color::hex(0x9CC6E8);
    float floors = std::floor(dice.range(2.0f, 9.0f));
    float floorH = 3.0f, groundH = 3.6f;
    float h = groundH + floors * floorH;
    float xIn = s * front, xOut = s * (front + depth);
    float cx = (xIn + xOut) * 0.5f, cz = (z0 + z1) * 0.5f, len = z1 - z0;

    // The wall's top lies under the roof ledge, its bottom on the ground: neither is ever seen.
    b.box({cx, h * 0.5f, cz}, {depth, h, len}, wall, kBoxAll & ~(kBoxTop | kBoxBottom));
    b.box({cx, h + 0.25f, cz}, {depth + 0.5f, 0.5f, len + 0.5f}, trim);  // roof ledge
    if (dice.below(3) == 0)  // a rooftop box: water tank or plant room
        b.box({cx + s * depth * 0.15f, h + 1.2f, cz},
              {depth * 0.3f, 1.4f, std::min(len * 0.3f, 4.0f)}, shade(wall, 0.9f));

    // Shop front on the ground floor: a glass band under an awning.
    float face = xIn - s * 0.03f;  // just in front of the road-facing wall
    auto onFace = [&](float y0, float y1, float za, float zb, Color c) {
        if (side < 0)
            b.quad({face, y0, zb}, {face, y0, za}, {face, y1, za}, {face, y1, zb}, c);
        else
            b.quad({face, y0, za}, {face, y0, zb}, {face, y1, zb}, {face, y1, za}, c);
    };
    onFace(0.4f, 2.6f, z0 + 0.8f, z1 - 0.8f, glass);
    Color awning = Color::hex(pick(dice, kAwnings));
    b.taperedBox({xIn - s * 0.6f, 2.8f, cz}, {1.2f, len - 1.2f}, {0.2f, len - 1.2f}, 0.5f, awning,
                 {s * 0.5f, 0});

    // Rows of windows on the floors above, some lit.
    int across = std::max(1, static_cast<int>(len / 2.6f));
    float step = len / static_cast<float>(across);
    for (int f = 0; f < static_cast<int>(floors); ++f) {
        float y0 = groundH + static_cast<float>(f) * floorH + 0.7f;
        for (int i = 0; i < across; ++i) {
            float za = z0 + step * static_cast<float>(i) + step * 0.25f;
            onFace(y0, y0 + 1.6f, za, za + step * 0.5f, dice.below(5) == 0 ? glassLit : glass);
        }
        // A ledge under each row.
        b.box({xIn - s * 0.08f, y0 - 0.25f, cz}, {0.16f, 0.12f, len}, trim);
    }
    // The end wall toward the camera (−z) gets a column of windows too.
    for (int f = 0; f < static_cast<int>(floors); ++f) {
        float y0 = groundH + static_cast<float>(f) * floorH + 0.7f;
        float zf = z0 - 0.03f;
        float xa = xIn + s * 1.2f, xb = xIn + s * std::min(depth - 1.2f, 3.0f);
        float lo = std::min(xa, xb), hi = std::max(xa, xb);
        b.quad({hi, y0, zf}, {lo, y0, zf}, {lo, y0 + 1.6f, zf}, {hi, y0 + 1.6f, zf}, glass);
    }
    return {side, front, depth, z0, z1};
}

std::shared_ptr<Mesh> buildBuildings(int tile, const std::vector<SideRoad>& roads,
                                     std::vector<Lot>& lots) {
    lots.clear();
    auto mesh = std::make_shared<Mesh>();
    MeshBuilder b(*mesh);
    engine::RandomStream dice(static_cast<uint32_t>(tile) * 7919u);
    for (int side : {-1, 1}) {
        for (auto [a, c] : freeSpans(roads, side, kSideRoadHalfWidth + 2.5f)) {
            float z = a;
            while (c - z > 5.0f) {
                float len = std::min(dice.range(8.0f, 15.0f), c - z);
                if (c - z - len < 5.0f) len = c - z;  // no slivers at the end of a block
                float gap = dice.below(4) == 0 ? 2.0f : 0.3f;
                float front = kSidewalkOuter + 1.6f + dice.range(0.0f, 1.5f);
                lots.push_back(building(b, dice, side, front, dice.range(9.0f, 16.0f),
                                        z + gap * 0.5f, z + len - gap * 0.5f));
                z += len;
            }
        }
    }
    return mesh;
}

// --- Props: trees, street lamps and street furniture
// ----------------------------------------------------------

void tree(MeshBuilder& b, engine::RandomStream& dice, Vec3 at) {
    float size = dice.range(0.85f, 1.2f);
    Color leaves = Color::hex(pick(dice, kLeaves));
    b.cylinder(at + Vec3{0, 0.9f * size, 0}, 0.18f * size, 1.8f * size, Axis::Y, kTrunk, 6);
    b.ball(at + Vec3{0, 2.7f * size, 0}, 1.25f * size, leaves, 4, 7);
    b.ball(at + Vec3{0.3f * size, 3.6f * size, -0.2f * size}, 0.85f * size, shade(leaves, 1.1f), 3,
           6);
}

void lamp(MeshBuilder& b, int side, Vec3 at) {
    float s = static_cast<float>(side);
    b.cylinder(at + Vec3{0, 0.15f, 0}, 0.22f, 0.3f, Axis::Y, kPole, 6);
    b.cylinder(at + Vec3{0, 2.6f, 0}, 0.08f, 5.2f, Axis::Y, kPole, 6);
    b.box(at + Vec3{-s * 0.6f, 5.15f, 0}, {1.3f, 0.1f, 0.12f}, kPole);
    b.box(at + Vec3{-s * 1.2f, 5.05f, 0}, {0.6f, 0.16f, 0.34f}, kPole);
    b.box(at + Vec3{-s * 1.2f, 4.95f, 0}, {0.5f, 0.05f, 0.28f}, kLamp);
}

// Street furniture between the trees and lamps: a bench facing the road, a bin, a hydrant or a
// planter, standing on the sidewalk's outer half.
void furniture(MeshBuilder& b, engine::RandomStream& dice, int side, Vec3 at) {
    float s = static_cast<float>(side);
    switch (dice.below(4)) {
        case 0: {
            const Color wood = Color::hex(0xB98150);
            b.box(at + Vec3{0, 0.5f, 0}, {0.6f, 0.1f, 1.9f}, wood);
            b.box(at + Vec3{s * 0.28f, 0.85f, 0}, {0.08f, 0.45f, 1.9f}, wood);
            for (float z : {-0.8f, 0.8f}) b.box(at + Vec3{0, 0.25f, z}, {0.5f, 0.5f, 0.1f}, kPole);
            break;
        }
        case 1:
            b.cylinder(at + Vec3{0, 0.45f, 0}, 0.3f, 0.9f, Axis::Y, Color::hex(0x3C8D5A), 8);
            b.cylinder(at + Vec3{0, 0.93f, 0}, 0.33f, 0.08f, Axis::Y, Color::hex(0x2F6F47), 8);
            break;
        case 2:
            b.cylinder(at + Vec3{0, 0.35f, 0}, 0.18f, 0.7f, Axis::Y, Color::hex(0xD64541), 8);
            b.ball(at + Vec3{0, 0.72f, 0}, 0.18f, Color::hex(0xB83A36), 3, 6);
            b.box(at + Vec3{0, 0.45f, 0}, {0.5f, 0.1f, 0.1f}, Color::hex(0xB83A36));
            break;
        default:
            b.box(at + Vec3{0, 0.3f, 0}, {0.9f, 0.6f, 1.6f}, Color::hex(0xA7B0BE));
            b.ball(at + Vec3{0, 0.85f, 0}, 0.6f, Color::hex(pick(dice, kLeaves)), 3, 7);
            break;
    }
}

std::shared_ptr<Mesh> buildProps(int tile, const std::vector<SideRoad>& roads) {
    auto mesh = std::make_shared<Mesh>();
    MeshBuilder b(*mesh);
    engine::RandomStream dice(static_cast<uint32_t>(tile) * 104729u + 17u);
    for (int side : {-1, 1}) {
        float s = static_cast<float>(side);
        for (float z = 4.0f; z < kCityTileLength; z += 10.0f) {
            if (nearSideRoad(roads, side, z - 2.0f, z + 2.0f, kSideRoadHalfWidth)) continue;
            if ((static_cast<int>(z) / 10) % 3 == 1)
                lamp(b, side, {s * (kRoadHalfWidth + 0.6f), 0.18f, z});
            else
                tree(b, dice, {s * (kSidewalkOuter - 1.3f), 0.18f, z + dice.range(-1.0f, 1.0f)});
            // Halfway to the next tree or lamp, now and then.
            const float mid = z + 5.0f;
            if (mid < kCityTileLength - 2.0f && dice.below(3) != 0 &&
                !nearSideRoad(roads, side, mid - 1.5f, mid + 1.5f, kSideRoadHalfWidth))
                furniture(b, dice, side, {s * (kSidewalkOuter - 1.1f), 0.18f, mid});
        }
    }
    return mesh;
}

}  // namespace

MeshPtr cityMesh(int tile, CityLayer layer, const std::vector<SideRoad>& sideRoads) {
    if (tile < 1 || tile > kCityTileCount) return nullptr;
    static std::array<std::array<MeshPtr, kCityLayerCount>, kCityTileCount> cache;
    static std::array<std::vector<Lot>, kCityTileCount> lots;
    auto& slots = cache[static_cast<size_t>(tile - 1)];
    MeshPtr& slot = slots[static_cast<size_t>(layer)];
    if (!slot) {
        switch (layer) {
            case CityLayer::Ground:
                cityMesh(tile, CityLayer::Buildings, sideRoads);  // the ground needs its lots
                slot = buildGround(sideRoads, lots[static_cast<size_t>(tile - 1)]);
                break;
            case CityLayer::Buildings:
                slot = buildBuildings(tile, sideRoads, lots[static_cast<size_t>(tile - 1)]);
                break;
            case CityLayer::Props:
                slot = buildProps(tile, sideRoads);
                break;
        }
    }
    return slot;
}

MeshPtr approachMesh(CityLayer layer) {
    static std::array<MeshPtr, kCityLayerCount> cache;
    static std::vector<Lot> lots;
    MeshPtr& slot = cache[static_cast<size_t>(layer)];
    if (!slot) {
        switch (layer) {
            case CityLayer::Ground:
                approachMesh(CityLayer::Buildings);  // the ground needs its lots
                slot = buildGround({}, lots);
                break;
            case CityLayer::Buildings:
                slot = buildBuildings(1, {}, lots);
                break;
            case CityLayer::Props:
                slot = buildProps(1, {});
                break;
        }
    }
    return slot;
}

}  // namespace content
