// Player cars: twelve body types in three colourings each. The first twelve are all different
// types, so the cheapest garage page already shows the range.

#include "content/car_models.h"

#include <algorithm>
#include <array>
#include <map>
#include <memory>
#include <utility>

#include "content/palette.h"
#include "content/shapes.h"
#include "engine/render/mesh_builder.h"

namespace content {

using namespace engine;

namespace {

enum class Type {
    Hatchback,
    Sedan,
    Coupe,
    Pickup,
    Van,
    Taxi,
    Police,
    Sports,
    Jeep,
    Wagon,
    Muscle,
    Mini,
};
constexpr int kTypeCount = 12;

// Side profile of a type, in metres along z (front is +z) and up y.
struct Profile {
    float length;
    float width;
    float sill;                   // bottom of the body
    float belt;                   // top of the lower body, where the glass starts
    float roof;                   // top of the roof
    float cabinBack, cabinFront;  // cabin foot, along z
    float roofBack, roofFront;    // roof, along z
    float wheelRadius;
    float axle;  // the axles sit at ±axle
};

Profile profileOf(Type t) {
    switch (t) {
        case Type::Hatchback:
            return {3.9f, 1.86f, 0.30f, 0.82f, 1.42f, -1.85f, 0.55f, -1.75f, 0.05f, 0.34f, 1.25f};
        case Type::Sedan:
            return {4.4f, 1.86f, 0.30f, 0.80f, 1.36f, -1.15f, 0.95f, -0.85f, 0.40f, 0.34f, 1.40f};
        case Type::Coupe:
            return {4.3f, 1.88f, 0.28f, 0.76f, 1.22f, -1.05f, 0.85f, -0.70f, 0.20f, 0.34f, 1.38f};
        case Type::Pickup:
            return {4.5f, 1.90f, 0.42f, 0.95f, 1.48f, -0.25f, 1.00f, -0.20f, 0.75f, 0.40f, 1.45f};
        case Type::Van:
            return {4.4f, 1.90f, 0.32f, 0.85f, 1.50f, -2.10f, 1.35f, -2.10f, 0.65f, 0.35f, 1.45f};
        case Type::Taxi:
            return {4.4f, 1.86f, 0.30f, 0.80f, 1.28f, -1.15f, 0.95f, -0.85f, 0.40f, 0.34f, 1.40f};
        case Type::Police:
            return {4.4f, 1.88f, 0.30f, 0.80f, 1.30f, -1.15f, 0.95f, -0.85f, 0.40f, 0.34f, 1.40f};
        case Type::Sports:
            return {4.4f, 1.94f, 0.24f, 0.66f, 1.06f, -1.00f, 0.70f, -0.55f, 0.10f, 0.36f, 1.40f};
        case Type::Jeep:
            return {3.9f, 1.90f, 0.50f, 1.00f, 1.42f, -1.50f, 0.45f, -1.50f, 0.25f, 0.44f, 1.20f};
        case Type::Wagon:
            return {4.5f, 1.86f, 0.30f, 0.80f, 1.38f, -2.05f, 0.95f, -2.00f, 0.40f, 0.34f, 1.45f};
        case Type::Muscle:
            return {4.5f, 1.92f, 0.28f, 0.80f, 1.24f, -1.40f, 0.35f, -1.10f, -0.10f, 0.37f, 1.45f};
        case Type::Mini:
            return {3.3f, 1.80f, 0.28f, 0.78f, 1.45f, -1.35f, 0.60f, -1.25f, 0.35f, 0.32f, 1.05f};
    }
    return profileOf(Type::Sedan);
}

struct Colouring {
    Color body;
    Color accent;  // stripes, doors, bumpers of some types
};

// Three colourings per type; bright and saturated so the player's cars stand out of the
// muted traffic.
Colouring colouringOf(Type t, int variant) {
    static const uint32_t kPalette[kTypeCount][3][2] = {
        {{0xFF5A5F, 0xFFFFFF}, {0x3FA9F5, 0xFFFFFF}, {0x8BD346, 0x2E3A4A}},  // hatchback
        {{0x2F6BFF, 0xD9E2F2}, {0xE8443A, 0x2E3A4A}, {0xF4F4F4, 0x2E3A4A}},  // sedan
        {{0xFF9F1C, 0x2E3A4A}, {0x9B5DE5, 0xFFFFFF}, {0x00BFA6, 0xFFFFFF}},  // coupe
        {{0xD7263D, 0x4A4A4A}, {0x2A9D8F, 0x4A4A4A}, {0x5C6B7A, 0x303030}},  // pickup
        {{0xFFFFFF, 0x3A8DFF}, {0xF7B32B, 0x2E3A4A}, {0x6C63FF, 0xFFFFFF}},  // van
        {{0xFFD23F, 0x1E1E1E}, {0x35C46A, 0xFFFFFF}, {0x2B2D42, 0xFFD23F}},  // taxi
        {{0xF4F4F4, 0x1E2740}, {0x1E2740, 0xF4F4F4}, {0x3A8DFF, 0xF4F4F4}},  // police
        {{0xE10600, 0xFFFFFF}, {0xFFD23F, 0x1E1E1E}, {0x00B4D8, 0x1E1E1E}},  // sports
        {{0x6A994E, 0x3A3A3A}, {0xE07A2F, 0x3A3A3A}, {0xF2E8CF, 0x6A4C35}},  // jeep
        {{0x8E5572, 0xE8E8E8}, {0x4C956C, 0xE8E8E8}, {0x3D5A80, 0xE8E8E8}},  // wagon
        {{0xFF6B00, 0x111111}, {0x1D3557, 0xF1FAEE}, {0x111111, 0xFFD23F}},  // muscle
        {{0xFF8FAB, 0xFFFFFF}, {0xB8F2E6, 0x2E3A4A}, {0xFFE66D, 0x2E3A4A}},  // mini
    };
    const auto& c = kPalette[static_cast<int>(t)][variant];
    return {Color::hex(c[0]), Color::hex(c[1])};
}

const Color kGlass = Color::hex(0x24344D);
const Color kTyre = Color::hex(0x1C1C1F);
const Color kHub = Color::hex(0xC9CED6);
const Color kTrim = Color::hex(0x2B2F36);
const Color kHeadlight = Color::hex(0xFFF6C8);
const Color kTaillight = Color::hex(0xE0242F);
const Color kChrome = Color::hex(0xB8C0CC);

void wheels(MeshBuilder& b, const Profile& p, float outer) {
    float r = p.wheelRadius, w = 0.30f;
    for (float side : {-1.0f, 1.0f})
        for (float z : {-p.axle, p.axle}) {
            Vec3 c{side * (outer - w * 0.5f), r, z};
            b.cylinder(c, r, w, Axis::X, kTyre, kTyre, 12);
            b.cylinder(c + Vec3{side * (w * 0.5f + 0.005f), 0, 0}, r * 0.55f, 0.02f, Axis::X, kHub,
                       12);
        }
}

// Lower body, cabin with glass, roof, bumpers and lights: what every type shares.
void baseBody(MeshBuilder& b, const Profile& p, const Colouring& c) {
    float hl = p.length * 0.5f, hw = p.width * 0.5f;
    // Lower body, slightly narrowing toward the belt line, with a gentle nose and tail.
    b.taperedBox({0, p.sill, 0}, {p.width, p.length - 0.1f}, {p.width - 0.08f, p.length - 0.35f},
                 p.belt - p.sill, c.body);
    // Dark skirt between the wheels, so the body does not float.
    b.box({0, p.sill - 0.06f, 0}, {p.width - 0.25f, 0.14f, p.length - 0.6f}, kTrim);

    // The cabin: glass all round, a roof in the body colour on top.
    float footLen = p.cabinFront - p.cabinBack, topLen = p.roofFront - p.roofBack;
    float footMid = (p.cabinFront + p.cabinBack) * 0.5f, topMid = (p.roofFront + p.roofBack) * 0.5f;
    float glassH = p.roof - p.belt - 0.07f;
    // Its top lies under the roof, which is a little larger.
    b.taperedBox({0, p.belt, footMid}, {p.width - 0.14f, footLen}, {p.width - 0.42f, topLen},
                 glassH, kGlass, {0, topMid - footMid}, kBoxAll & ~kBoxTop);
    b.box({0, p.roof - 0.035f, topMid}, {p.width - 0.38f, 0.07f, topLen + 0.04f}, c.body);
    // Pillars at the four corners of the glass, in the body colour.
    for (float side : {-1.0f, 1.0f}) {
        float xFoot = side * (hw - 0.09f), xTop = side * (hw - 0.23f);
        for (auto [zf, zt] :
             {std::pair{p.cabinFront, p.roofFront}, std::pair{p.cabinBack, p.roofBack}}) {
            float dz = zf > footMid ? -0.06f : 0.06f;
            Vec3 f0{xFoot - side * 0.05f, p.belt, zf + dz},
                f1{xFoot + side * 0.05f, p.belt, zf + dz};
            Vec3 t0{xTop - side * 0.05f, p.roof - 0.05f, zt + dz},
                t1{xTop + side * 0.05f, p.roof - 0.05f, zt + dz};
            // A thin slanted plate, seen from both sides.
            b.quad(f0, f1, t1, t0, c.body);
            b.quad(f1, f0, t0, t1, c.body);
        }
        // A B pillar in the middle of long cabins.
        if (footLen > 1.6f) {
            float zm = (footMid + topMid) * 0.5f;
            b.box({side * (hw - 0.17f), (p.belt + p.roof) * 0.5f, zm}, {0.05f, glassH, 0.1f},
                  c.body);
        }
    }

    // Bumpers and lights.
    b.box({0, p.sill + 0.12f, hl - 0.07f}, {p.width - 0.1f, 0.2f, 0.14f}, kTrim);
    b.box({0, p.sill + 0.12f, -hl + 0.07f}, {p.width - 0.1f, 0.2f, 0.14f}, kTrim);
    float lightY = p.belt - 0.14f;
    for (float side : {-1.0f, 1.0f}) {
        b.box({side * (hw - 0.3f), lightY, hl - 0.13f}, {0.36f, 0.14f, 0.08f}, kHeadlight);
        b.box({side * (hw - 0.28f), lightY, -hl + 0.13f}, {0.32f, 0.14f, 0.08f}, kTaillight);
        // Mirrors.
        b.box({side * std::min(hw + 0.02f, 0.95f), p.belt + 0.1f, p.cabinFront - 0.2f},
              {0.08f, 0.1f, 0.14f}, c.body);
    }
    // Front grille.
    b.box({0, p.sill + 0.3f, hl - 0.11f}, {0.7f, 0.16f, 0.06f}, kTrim);
}

void stripes(MeshBuilder& b, const Profile& p, Color colour) {
    float hl = p.length * 0.5f;
    for (float x : {-0.22f, 0.22f}) {
        // Along the hood, roof and boot.
        b.box({x, p.belt + 0.005f, (hl - 0.2f + p.cabinFront) * 0.5f},
              {0.2f, 0.02f, hl - 0.2f - p.cabinFront}, colour);
        b.box({x, p.roof + 0.005f, (p.roofFront + p.roofBack) * 0.5f},
              {0.2f, 0.02f, p.roofFront - p.roofBack}, colour);
        if (p.cabinBack > -hl + 0.4f)
            b.box({x, p.belt + 0.005f, (-hl + 0.2f + p.cabinBack) * 0.5f},
                  {0.2f, 0.02f, p.cabinBack + hl - 0.2f}, colour);
    }
}

void details(MeshBuilder& b, Type t, const Profile& p, const Colouring& c, int variant) {
    float hl = p.length * 0.5f, hw = p.width * 0.5f;
    switch (t) {
        case Type::Taxi: {
            // Roof sign and a chequered band along each side.
            b.box({0, p.roof + 0.1f, (p.roofFront + p.roofBack) * 0.5f}, {0.7f, 0.2f, 0.3f},
                  Color::hex(0xFFF3B0));
            b.box({0, p.roof + 0.1f, (p.roofFront + p.roofBack) * 0.5f + 0.155f},
                  {0.5f, 0.1f, 0.01f}, c.accent);
            for (float side : {-1.0f, 1.0f})
                for (int i = 0; i < 12; ++i) {
                    float z = -1.5f + 0.25f * static_cast<float>(i);
                    Color sq = i % 2 ? c.accent : Color::white();
                    b.box({side * (hw - 0.015f), p.belt - 0.1f, z + 0.125f}, {0.04f, 0.12f, 0.25f},
                          sq);
                }
            break;
        }
        case Type::Police: {
            // Light bar and contrasting doors.
            float mid = (p.roofFront + p.roofBack) * 0.5f;
            b.box({0, p.roof + 0.02f, mid}, {1.1f, 0.06f, 0.28f}, kTrim);
            b.box({-0.3f, p.roof + 0.11f, mid}, {0.46f, 0.13f, 0.24f}, Color::hex(0xFF2D3C));
            b.box({0.3f, p.roof + 0.11f, mid}, {0.46f, 0.13f, 0.24f}, Color::hex(0x2D7BFF));
            for (float side : {-1.0f, 1.0f})
                b.box({side * (hw - 0.02f), (p.sill + p.belt) * 0.5f + 0.03f, 0},
                      {0.05f, p.belt - p.sill - 0.12f, 2.0f}, c.accent);
            break;
        }
        case Type::Sports: {
            // Rear wing on two posts, side intakes.
            for (float x : {-0.6f, 0.6f})
                b.box({x, p.belt + 0.1f, -hl + 0.3f}, {0.08f, 0.22f, 0.12f}, kTrim);
            b.taperedBox({0, p.belt + 0.2f, -hl + 0.3f}, {p.width - 0.2f, 0.34f},
                         {p.width - 0.2f, 0.26f}, 0.05f, variant == 0 ? kTrim : c.accent);
            for (float side : {-1.0f, 1.0f})
                b.box({side * (hw - 0.01f), p.sill + 0.22f, -0.6f}, {0.03f, 0.16f, 0.6f}, kTrim);
            if (variant != 0) stripes(b, p, c.accent);
            break;
        }
        case Type::Muscle:
            stripes(b, p, c.accent);
            // Hood scoop.
            b.taperedBox({0, p.belt, 1.25f}, {0.55f, 0.7f}, {0.45f, 0.4f}, 0.1f, kTrim, {0, -0.1f});
            break;
        case Type::Pickup: {
            // An open bed behind the cab: floor, two side walls and a tailgate.
            float bedBack = -hl + 0.08f, bedFront = p.cabinBack - 0.05f;
            float bedLen = bedFront - bedBack, bedMid = (bedFront + bedBack) * 0.5f;
            b.box({0, p.belt - 0.28f, bedMid}, {p.width - 0.3f, 0.04f, bedLen - 0.1f}, kTrim);
            for (float side : {-1.0f, 1.0f})
                b.box({side * (hw - 0.06f), p.belt + 0.12f, bedMid}, {0.12f, 0.24f, bedLen},
                      c.body);
            b.box({0, p.belt + 0.12f, bedBack + 0.06f}, {p.width - 0.1f, 0.24f, 0.12f}, c.body);
            b.box({0, p.belt + 0.12f, bedFront - 0.05f}, {p.width - 0.1f, 0.24f, 0.1f}, c.body);
            // Roll bar.
            b.box({0, p.roof - 0.08f, bedFront - 0.2f}, {p.width - 0.4f, 0.08f, 0.08f}, kChrome);
            break;
        }
        case Type::Jeep: {
            // Spare wheel on the tailgate, roof rack, chunky fenders.
            b.cylinder({0, (p.sill + p.belt) * 0.5f + 0.15f, -hl - 0.04f}, 0.36f, 0.18f, Axis::Z,
                       kTyre, c.accent, 12);
            for (float x : {-0.55f, 0.55f})
                b.box({x, p.roof + 0.04f, (p.roofFront + p.roofBack) * 0.5f},
                      {0.06f, 0.06f, p.roofFront - p.roofBack - 0.1f}, kTrim);
            for (float side : {-1.0f, 1.0f})
                for (float z : {-p.axle, p.axle})
                    b.box({side * (hw - 0.1f), p.sill + p.wheelRadius * 0.55f, z},
                          {0.22f, 0.08f, p.wheelRadius * 2.4f}, c.accent);
            break;
        }
        case Type::Van:
            // A sliding-door line and a stripe along the side.
            for (float side : {-1.0f, 1.0f})
                b.box({side * (hw - 0.02f), p.belt - 0.22f, -0.3f}, {0.05f, 0.1f, 3.4f}, c.accent);
            break;
        case Type::Wagon:
            // Roof rails.
            for (float x : {-0.6f, 0.6f})
                b.box({x, p.roof + 0.03f, (p.roofFront + p.roofBack) * 0.5f},
                      {0.05f, 0.05f, p.roofFront - p.roofBack - 0.2f}, kChrome);
            break;
        case Type::Mini:
            // A contrasting roof.
            b.box({0, p.roof + 0.01f, (p.roofFront + p.roofBack) * 0.5f},
                  {p.width - 0.34f, 0.04f, p.roofFront - p.roofBack + 0.1f}, c.accent);
            break;
        case Type::Hatchback:
        case Type::Coupe:
        case Type::Sedan:
            if (variant == 2) stripes(b, p, c.accent);
            break;
    }
}

std::shared_ptr<Mesh> buildCar(int number) {
    Type type = static_cast<Type>((number - 1) % kTypeCount);
    int variant = (number - 1) / kTypeCount;
    Profile p = profileOf(type);
    Colouring c = colouringOf(type, variant);
    auto mesh = std::make_shared<Mesh>();
    MeshBuilder b(*mesh);
    baseBody(b, p, c);
    wheels(b, p, shapes::kCarSize.x * 0.5f - 0.02f);
    details(b, type, p, c, variant);
    return mesh;
}

}  // namespace

engine::Color carPaint(int number) {
    if (number < 1 || number > kCarModelCount) return engine::Color::white();
    return colouringOf(static_cast<Type>((number - 1) % kTypeCount), (number - 1) / kTypeCount)
        .body;
}

MeshPtr carMesh(int number) {
    if (number < 1 || number > kCarModelCount) return nullptr;
    static std::array<MeshPtr, kCarModelCount> cache;
    MeshPtr& slot = cache[static_cast<size_t>(number - 1)];
    if (!slot) slot = buildCar(number);
    return slot;
}

MeshPtr carStandMesh(float radius) {
    static std::map<float, MeshPtr> cache;
    MeshPtr& slot = cache[radius];
    if (slot) return slot;
    auto mesh = std::make_shared<Mesh>();
    MeshBuilder b(*mesh);
    b.cylinder({0, 0.08f, 0}, radius, 0.16f, Axis::Y, Color::hex(0xE9EEF6), Color::hex(0xF7F9FC),
               32);
    b.cylinder({0, 0.17f, 0}, radius - 0.2f, 0.02f, Axis::Y, palette::kButtonBlue, 32);
    slot = mesh;
    return slot;
}

}  // namespace content
