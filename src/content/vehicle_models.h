#pragma once
// Road vehicles and the money pickup as low-poly meshes, built on first use and shared.
// Vehicles face +z and fill their collider's footprint from the ground up.

#include <iterator>

#include "content/shapes.h"
#include "engine/math/color.h"
#include "engine/render/mesh.h"

namespace content {

/// The colours of one road vehicle: body, roof (or cargo box) and the firm's accent.
struct Livery {
    engine::Color body, roof, accent;
};

/// One look of the road traffic: a kind in a livery, shown by the template "vehicles/<name>".
struct VehicleLook {
    const char* name;
    shapes::VehicleKind kind;
    Livery livery;
};

inline constexpr VehicleLook kVehicleLooks[] = {
    {"sedan",
     shapes::VehicleKind::Sedan,
     {engine::Color::hex(0x5B7BA6), engine::Color::hex(0x4A678F), {}}},
    {"sedanSand",
     shapes::VehicleKind::Sedan,
     {engine::Color::hex(0xD3BE94), engine::Color::hex(0xB9A37A), {}}},
    {"sedanSilver",
     shapes::VehicleKind::Sedan,
     {engine::Color::hex(0xB4BAC2), engine::Color::hex(0x9AA1AA), {}}},
    {"sedanGreen",
     shapes::VehicleKind::Sedan,
     {engine::Color::hex(0x5E8C6E), engine::Color::hex(0x4C765B), {}}},
    {"bus",
     shapes::VehicleKind::Bus,
     {engine::Color::hex(0xF2B63D), engine::Color::hex(0xE6E9EC), engine::Color::hex(0x2E6FB0)}},
    {"busCity",
     shapes::VehicleKind::Bus,
     {engine::Color::hex(0xE9EDF0), engine::Color::hex(0xD6DCE1), engine::Color::hex(0x2FA37A)}},
    {"truck",
     shapes::VehicleKind::Truck,
     {engine::Color::hex(0xC0392B), engine::Color::hex(0xDADFE3), engine::Color::hex(0x2E86C1)}},
    {"truckBlue",
     shapes::VehicleKind::Truck,
     {engine::Color::hex(0x2F5F9E), engine::Color::hex(0xE8E2D4), engine::Color::hex(0xE0892A)}},
    {"deliveryVan",
     shapes::VehicleKind::DeliveryVan,
     {engine::Color::hex(0xF2F2EE), engine::Color::hex(0xE67E22), engine::Color::hex(0xE67E22)}},
    {"deliveryVanBrown",
     shapes::VehicleKind::DeliveryVan,
     {engine::Color::hex(0x7A5236), engine::Color::hex(0xE9B949), engine::Color::hex(0xE9B949)}},
};
inline constexpr int kVehicleLookCount = static_cast<int>(std::size(kVehicleLooks));

/// The mesh of a road vehicle look (an index into kVehicleLooks); nullptr out of range.
engine::MeshPtr vehicleMesh(int look);
/// A gold dollar coin standing upright, facing ±z, centred on the origin.
engine::MeshPtr coinMesh();
/// Radius of the coin, for placing it.
constexpr float kCoinRadius = 0.6f;

}  // namespace content
