#pragma once
// The static scenery of a city tile (road, sidewalks, side roads, buildings, trees, lamps),
// merged into a few meshes per tile, built on first use and shared by every copy.

#include <vector>

#include "engine/render/mesh.h"

namespace content {

/// A side road leaving the main road at `z` along the tile, toward +x (side 1) or −x (−1).
struct SideRoad {
    float z;
    int side;
};

enum class CityLayer { Ground, Buildings, Props };
constexpr int kCityLayerCount = 3;

/// One layer of tile `tile`'s scenery; the tile's side roads shape all of them.
engine::MeshPtr cityMesh(int tile, CityLayer layer, const std::vector<SideRoad>& sideRoads);

/// One layer of the plain stretch of city the camera sees behind the first tile at a
/// level's start: tile 1's look without side roads, built once.
engine::MeshPtr approachMesh(CityLayer layer);

/// Half the main road's width, and where the sidewalks end and the buildings may start.
constexpr float kRoadHalfWidth = 3.6f;
constexpr float kSidewalkOuter = 7.2f;
/// Half the width of a side road.
constexpr float kSideRoadHalfWidth = 3.6f;

}  // namespace content
