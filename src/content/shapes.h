#pragma once
// Sizes of the things on the road, shared by their colliders and (later) their models.

#include "engine/math/vec.h"

namespace content::shapes {

/// A player's car: 2 wide, 1.5 high, 4.5 long, standing on its origin.
inline constexpr engine::Vec3 kCarSize{2.0f, 1.5f, 4.5f};

enum class VehicleKind { Sedan, Bus, Truck, DeliveryVan };
inline constexpr int kVehicleKindCount = 4;

struct VehicleShape {
    const char* name;
    engine::Vec3 size;
};

inline constexpr VehicleShape kVehicles[kVehicleKindCount] = {
    {"sedan", {2.0f, 1.5f, 4.6f}},
    {"bus", {2.4f, 3.2f, 10.0f}},
    {"truck", {2.4f, 3.0f, 8.0f}},
    {"deliveryVan", {2.2f, 2.4f, 5.4f}},
};

/// The money pickup's trigger: a cube trailing just behind its vehicle at car height.
inline constexpr engine::Vec3 kPickupSize{2.0f, 2.0f, 2.0f};
inline constexpr float kPickupGap = 1.5f;

/// Width of the ground under a city tile: the road and the side roads with their queues.
inline constexpr float kGroundWidth = 140.0f;

}  // namespace content::shapes
