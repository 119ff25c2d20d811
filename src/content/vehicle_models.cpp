// Road traffic in everyday colours a shade duller than the player's cars and in blocky
// proportions, so the player's cars read as theirs at a glance.

#include "content/vehicle_models.h"

#include <array>
#include <memory>

#include "content/palette.h"
#include "engine/render/mesh_builder.h"

namespace content {

using namespace engine;

namespace {

const Color kGlass = Color::hex(0x2A3A52);
const Color kTyre = Color::hex(0x1C1C1F);
const Color kHub = Color::hex(0x9AA2AD);
const Color kTrim = Color::hex(0x33373E);
const Color kHeadlight = Color::hex(0xFFF6C8);
const Color kTaillight = Color::hex(0xC8202A);

Color shade(Color c, float k) {
    return {c.r * k, c.g * k, c.b * k, c.a};
}

void axle(MeshBuilder& b, float z, float radius, float halfWidth) {
    const float w = 0.34f;
    for (float side : {-1.0f, 1.0f}) {
        Vec3 c{side * (halfWidth - w * 0.5f), radius, z};
        b.cylinder(c, radius, w, Axis::X, kTyre, 12);
        b.cylinder(c + Vec3{side * (w * 0.5f + 0.005f), 0, 0}, radius * 0.5f, 0.02f, Axis::X, kHub,
                   10);
    }
}

void lights(MeshBuilder& b, float halfWidth, float y, float front, float back) {
    for (float side : {-1.0f, 1.0f}) {
        b.box({side * (halfWidth - 0.3f), y, front - 0.04f}, {0.34f, 0.16f, 0.08f}, kHeadlight);
        b.box({side * (halfWidth - 0.3f), y, back + 0.04f}, {0.3f, 0.16f, 0.08f}, kTaillight);
    }
}

void sedan(MeshBuilder& b, Vec3 size, const Livery& l) {
    const Color body = l.body, roof = l.roof;
    float hw = size.x * 0.5f, hl = size.z * 0.5f;
    b.box({0, 0.55f, 0}, {size.x - 0.04f, 0.5f, size.z - 0.12f}, body);
    // The cabin's top lies under the roof, which is a little larger.
    b.taperedBox({0, 0.8f, -0.2f}, {size.x - 0.16f, 2.3f}, {size.x - 0.4f, 1.6f}, 0.6f, kGlass, {},
                 kBoxAll & ~kBoxTop);
    b.box({0, 1.44f, -0.2f}, {size.x - 0.36f, 0.08f, 1.64f}, roof);
    b.box({0, 0.32f, hl - 0.08f}, {size.x - 0.1f, 0.2f, 0.16f}, kTrim);
    b.box({0, 0.32f, -hl + 0.08f}, {size.x - 0.1f, 0.2f, 0.16f}, kTrim);
    lights(b, hw, 0.66f, hl, -hl);
    axle(b, 1.45f, 0.34f, hw - 0.02f);
    axle(b, -1.45f, 0.34f, hw - 0.02f);
}

void bus(MeshBuilder& b, Vec3 size, const Livery& l) {
    const Color body = l.body, band = l.accent, roofC = l.roof;
    float hw = size.x * 0.5f, hl = size.z * 0.5f;
    b.box({0, 1.75f, 0}, {size.x - 0.1f, 2.7f, size.z - 0.1f}, body);
    b.box({0, 3.12f, 0}, {size.x - 0.3f, 0.06f, size.z - 0.4f}, roofC);
    b.box({0, 3.14f, -1.5f}, {1.3f, 0.1f, 2.2f}, Color::hex(0xB5BCC3));  // air conditioning
    b.box({0, 3.16f, 2.6f}, {1.0f, 0.08f, 1.0f}, Color::hex(0x8E979F));  // roof hatch
    // Seen from above: a stripe down the roof in the band's colour.
    for (float side : {-1.0f, 1.0f})
        b.box({side * (hw - 0.3f), 3.15f, 0}, {0.18f, 0.02f, size.z - 0.9f}, band);
    // A row of side windows over a coloured band.
    for (float side : {-1.0f, 1.0f}) {
        b.box({side * (hw - 0.04f), 2.2f, -0.4f}, {0.04f, 1.0f, size.z - 2.2f}, kGlass);
        b.box({side * (hw - 0.04f), 1.25f, 0}, {0.04f, 0.3f, size.z - 0.4f}, band);
        for (int i = 0; i < 7; ++i)
            b.box({side * (hw - 0.02f), 2.2f, -hl + 1.4f + 1.15f * static_cast<float>(i)},
                  {0.04f, 1.02f, 0.1f}, body);
    }
    b.box({0, 2.05f, hl - 0.04f}, {size.x - 0.3f, 1.5f, 0.04f}, kGlass);        // windscreen
    b.box({0, 2.95f, hl - 0.04f}, {1.4f, 0.22f, 0.06f}, Color::hex(0xFFB000));  // route sign
    b.box({0, 2.4f, -hl + 0.04f}, {size.x - 0.6f, 0.7f, 0.04f}, kGlass);
    b.box({0, 0.45f, hl - 0.08f}, {size.x - 0.1f, 0.3f, 0.16f}, kTrim);
    b.box({0, 0.45f, -hl + 0.08f}, {size.x - 0.1f, 0.3f, 0.16f}, kTrim);
    lights(b, hw, 0.8f, hl, -hl);
    axle(b, hl - 2.2f, 0.5f, hw - 0.02f);
    axle(b, -hl + 2.4f, 0.5f, hw - 0.02f);
}

void truck(MeshBuilder& b, Vec3 size, const Livery& l) {
    const Color cab = l.body, cargo = l.roof, chassis = Color::hex(0x3B3F46);
    float hw = size.x * 0.5f, hl = size.z * 0.5f;
    float cabBack = hl - 1.9f;
    b.box({0, 0.6f, 0}, {size.x - 0.5f, 0.3f, size.z - 0.2f}, chassis);
    // The cab with its windscreen and a sun visor.
    b.box({0, 1.55f, (hl + cabBack) * 0.5f}, {size.x - 0.1f, 2.0f, hl - cabBack - 0.1f}, cab);
    b.box({0, 2.0f, hl - 0.08f}, {size.x - 0.4f, 0.8f, 0.04f}, kGlass);
    for (float side : {-1.0f, 1.0f})
        b.box({side * (hw - 0.06f), 2.0f, hl - 0.7f}, {0.04f, 0.7f, 0.8f}, kGlass);
    b.box({0, 2.62f, hl - 0.9f}, {size.x - 0.3f, 0.12f, 1.2f}, shade(l.body, 0.8f));
    // The cargo box.
    float boxFront = cabBack - 0.15f, boxBack = -hl + 0.05f;
    // Its top a little under the collider's, so the roof's ribs stay inside.
    const float boxTop = size.y - 0.03f;
    b.box({0, boxTop - 1.15f, (boxFront + boxBack) * 0.5f},
          {size.x - 0.04f, 2.3f, boxFront - boxBack}, cargo);
    for (float side : {-1.0f, 1.0f})
        b.box({side * (hw - 0.01f), 2.2f, (boxFront + boxBack) * 0.5f}, {0.02f, 0.5f, 4.6f},
              l.accent);
    // The cargo roof: ribs across it and the firm's colour along its middle.
    b.box({0, boxTop + 0.01f, (boxFront + boxBack) * 0.5f},
          {0.9f, 0.02f, boxFront - boxBack - 0.6f}, l.accent);
    for (int i = 0; i < 5; ++i)
        b.box({0, boxTop + 0.015f, boxBack + 0.5f + 1.2f * static_cast<float>(i)},
              {size.x - 0.2f, 0.03f, 0.08f}, shade(cargo, 0.85f));
    b.box({0, 0.5f, hl - 0.1f}, {size.x - 0.1f, 0.3f, 0.16f}, kTrim);
    lights(b, hw, 0.85f, hl, -hl + 0.05f);
    axle(b, hl - 1.1f, 0.48f, hw - 0.04f);
    axle(b, -hl + 1.0f, 0.48f, hw - 0.04f);
    axle(b, -hl + 2.1f, 0.48f, hw - 0.04f);
}

void deliveryVan(MeshBuilder& b, Vec3 size, const Livery& l) {
    const Color body = l.body, brand = l.accent;
    float hw = size.x * 0.5f, hl = size.z * 0.5f;
    // Low nose, tall box behind it.
    b.box({0, 0.75f, 0}, {size.x - 0.04f, 0.8f, size.z - 0.1f}, body);
    b.taperedBox({0, 1.15f, 0.3f}, {size.x - 0.06f, size.z - 0.7f}, {size.x - 0.1f, size.z - 1.5f},
                 1.2f, body, {0, -0.4f});
    // The windscreen lies on the sloping front, just proud of it.
    {
        const float y0 = 1.15f, y1 = 2.35f, z0 = hl - 0.05f, z1 = hl - 0.85f;
        auto slopeZ = [&](float y) { return z0 + (z1 - z0) * (y - y0) / (y1 - y0); };
        Vec3 n = Vec3{0, z0 - z1, y1 - y0}.normalized() * 0.02f;
        float x = hw - 0.25f, lo = 1.28f, hi = 2.05f;
        b.quad(Vec3{-x, lo, slopeZ(lo)} + n, Vec3{x, lo, slopeZ(lo)} + n,
               Vec3{x, hi, slopeZ(hi)} + n, Vec3{-x, hi, slopeZ(hi)} + n, kGlass);
    }
    for (float side : {-1.0f, 1.0f}) {
        b.box({side * (hw - 0.02f), 1.6f, -0.6f}, {0.04f, 0.7f, 2.4f}, brand);
        b.box({side * (hw - 0.02f), 0.9f, 0}, {0.04f, 0.12f, size.z - 0.6f}, brand);
    }
    // The roof in the firm's colour, as seen from above.
    b.box({0, 2.36f, -0.1f}, {size.x - 0.5f, 0.02f, size.z - 2.3f}, l.roof);
    b.box({0, 0.35f, hl - 0.08f}, {size.x - 0.1f, 0.2f, 0.16f}, kTrim);
    b.box({0, 0.35f, -hl + 0.08f}, {size.x - 0.1f, 0.2f, 0.16f}, kTrim);
    lights(b, hw, 0.85f, hl, -hl);
    axle(b, hl - 1.0f, 0.38f, hw - 0.02f);
    axle(b, -hl + 1.1f, 0.38f, hw - 0.02f);
}

std::shared_ptr<Mesh> buildVehicle(const VehicleLook& look) {
    auto mesh = std::make_shared<Mesh>();
    MeshBuilder b(*mesh);
    Vec3 size = shapes::kVehicles[static_cast<int>(look.kind)].size;
    switch (look.kind) {
        case shapes::VehicleKind::Sedan:
            sedan(b, size, look.livery);
            break;
        case shapes::VehicleKind::Bus:
            bus(b, size, look.livery);
            break;
        case shapes::VehicleKind::Truck:
            truck(b, size, look.livery);
            break;
        case shapes::VehicleKind::DeliveryVan:
            deliveryVan(b, size, look.livery);
            break;
    }
    return mesh;
}

// A "$" in small bars on one face of the coin, at depth z; `left` is the x that the viewer
// of that face sees on the left.
void dollarSign(MeshBuilder& b, float z, float left, Color c) {
    const float t = 0.07f, h = 0.2f, d = 0.03f;
    const float w = 0.34f * left;
    b.box({0, h, z}, {0.34f, t, d}, c);
    b.box({0, 0, z}, {0.34f, t, d}, c);
    b.box({0, -h, z}, {0.34f, t, d}, c);
    b.box({(w - t * left) * 0.5f, h * 0.5f, z}, {t, h, d}, c);
    b.box({(-w + t * left) * 0.5f, -h * 0.5f, z}, {t, h, d}, c);
    b.box({0, 0, z}, {0.05f, 2 * h + 0.2f, d}, c);
}

std::shared_ptr<Mesh> buildCoin() {
    auto mesh = std::make_shared<Mesh>();
    MeshBuilder b(*mesh);
    const Color gold = palette::kCoinGold, rim = Color::hex(0xE0A800), face = Color::hex(0xFFE27A);
    const float thick = 0.14f;
    b.cylinder({}, kCoinRadius, thick, Axis::Z, rim, face, 20);
    b.cylinder({}, kCoinRadius * 0.82f, thick + 0.02f, Axis::Z, gold, gold, 20);
    for (float side : {-1.0f, 1.0f}) dollarSign(b, side * (thick * 0.5f + 0.02f), side, rim);
    return mesh;
}

}  // namespace

MeshPtr vehicleMesh(int look) {
    static std::array<MeshPtr, kVehicleLookCount> cache;
    if (look < 0 || look >= kVehicleLookCount) return nullptr;
    MeshPtr& slot = cache[static_cast<size_t>(look)];
    if (!slot) slot = buildVehicle(kVehicleLooks[look]);
    return slot;
}

MeshPtr coinMesh() {
    static MeshPtr cache;
    if (!cache) cache = buildCoin();
    return cache;
}

}  // namespace content
