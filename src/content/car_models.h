#pragma once
// The player's 36 cars as low-poly meshes: 2 wide, 1.5 high, 4.5 long, standing on the origin,
// front toward +z. Built on first use and shared by every copy (the queues and the garage).

#include "engine/math/color.h"
#include "engine/render/mesh.h"

namespace content {

constexpr int kCarModelCount = 36;

/// The mesh of car `number` (1..36); nullptr outside that range.
engine::MeshPtr carMesh(int number);
/// The body colour of car `number`, for pictures of it; white outside 1..36.
engine::Color carPaint(int number);
/// The round stand a car is shown on, `radius` across its rim, top at height 0.18; built once
/// per radius.
engine::MeshPtr carStandMesh(float radius);

}  // namespace content
